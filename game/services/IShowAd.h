#pragma once

namespace game {

// A feature that asks for a rewarded advertisement and grants something once it has been watched.
class IShowAd {
public:
    virtual ~IShowAd() = default;
    virtual void ShowAd() = 0;     // asks the ads manager (AdsManager::ShowRewardedVideo(*this))
    virtual void OnAdShown() = 0;  // the reward has been earned; grant it
};

}  // namespace game

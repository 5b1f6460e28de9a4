#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace platform {

// What the game asks of an advertising mediation service: rewarded videos and interstitials, the
// consent flag and the pause notice. Every callback is raised on the frame thread.
class IAdService {
public:
    virtual ~IAdService() = default;

    virtual void SetConsent(bool consent) = 0;
    // Units are loaded in the order given; nothing plays before this call.
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void SetPaused(bool paused) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void LoadInterstitial() = 0;  // answered by ready or by InterstitialAdLoadFailedEvent
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;  // uses up the loaded interstitial

    engine::Event<const std::string&> RewardedVideoAdRewardedEvent;  // the placement's name
    engine::Event<> RewardedVideoAdClosedEvent;
    engine::Event<const std::string&> InterstitialAdLoadFailedEvent;  // the failure's text
    engine::Event<> InterstitialAdClosedEvent;
};

}  // namespace platform

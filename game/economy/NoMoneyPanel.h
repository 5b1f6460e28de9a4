#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/services/IShowAd.h"

namespace engine {
class Text;
}

namespace game {

// The overlay's offer of money for a rewarded advertisement, shown when money is lacking: a fifth of
// the money held, cut to a multiple of ten, at least MinimalRewardAmount; doubled under the coins
// boost. The reward is fixed when the panel opens.
class NoMoneyPanel : public engine::Component, public IShowAd {
public:
    static constexpr int MinimalRewardAmount = 100;

    static int RewardFor(int money);

    void OnWatchButtonClicked() { ShowAd(); }
    void ShowAd() override;
    void OnAdShown() override;
    void OnCloseButtonClicked() { Object().SetActive(false); }

    int Reward() const { return _reward; }

    // "rewardAmountText", "watchButton", "closeButton": paths below the panel.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::string _rewardAmountTextPath = "RewardText";
    std::string _watchButtonPath = "WatchButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Text* _rewardAmountTextField = nullptr;
    int _reward = MinimalRewardAmount;
};

}  // namespace game

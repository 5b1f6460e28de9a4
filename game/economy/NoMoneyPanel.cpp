/*
 * Works out the reward when the panel is enabled, shows it, and pays it when the ad service calls
 * back through OnAdShown. Closing the panel or having no ad service pays nothing.
 */
#include "game/economy/NoMoneyPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/StatusController.h"
#include "game/services/AdsManager.h"
#include "game/ui/UiLinks.h"

namespace game {

int NoMoneyPanel::RewardFor(int money) {
    // Both casts and the integer division round down: 1234 held gives 246, then 24 tens, so 240.
    // With 300 held the fifth is only 60 and the minimum of 100 applies.
    const int fifth = static_cast<int>(static_cast<double>(money) * 0.2);
    return std::max(MinimalRewardAmount, 10 * (fifth / 10));
}

void NoMoneyPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"rewardAmountText", _rewardAmountTextPath},
                               {"watchButton", _watchButtonPath},
                               {"closeButton", _closeButtonPath}});
}

void NoMoneyPanel::Awake() {
    _rewardAmountTextField = FindLinkedComponent<engine::Text>(*this, _rewardAmountTextPath);
    BindButton(*this, _watchButtonPath, [this] { OnWatchButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClicked(); });
}

void NoMoneyPanel::OnEnable() {
    _reward = RewardFor(PlayerData::Of(App()).Money());
    if (_rewardAmountTextField) {
        _rewardAmountTextField->text = std::to_string(_reward);
    }
}

void NoMoneyPanel::ShowAd() {
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->ShowRewardedVideo(*this);
    }
}

void NoMoneyPanel::OnAdShown() {
    PlayerData& profile = PlayerData::Of(App());
    // The boost is looked up at payment, not at opening, so the text shows the amount before
    // doubling.
    const int paid = StatusController::HasCoinsBoost(App()) ? _reward * 2 : _reward;
    profile.SetMoney(profile.Money() + paid);
    Object().SetActive(false);
}

}  // namespace game

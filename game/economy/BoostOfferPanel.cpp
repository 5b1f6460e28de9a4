/*
 * Runs the offer from button to boost: the watch button asks AdsManager for a rewarded video, and
 * OnAdShown then starts the boost and hides the panel. What differs between the panels is
 * StartBoost, which stamps the current clock time as the boost's start in StatusController.
 */
#include "game/economy/BoostOfferPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/economy/StatusController.h"
#include "game/services/AdsManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void BoostOfferPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"watchButton", _watchButtonPath}, {"closeButton", _closeButtonPath}});
}

void BoostOfferPanel::Awake() {
    BindButton(*this, _watchButtonPath, [this] { OnWatchButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClicked(); });
}

void BoostOfferPanel::ShowAd() {
    // Without an ads manager the click does nothing: no boost starts and the panel stays open.
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->ShowRewardedVideo(*this);
    }
}

void BoostOfferPanel::OnAdShown() {
    StartBoost();
    Hide();
}

void ExpBoostPanel::StartBoost() {
    StatusController::SetExpBoostTime(App(), App().Clock().Now());
    // The time is stored first, so it is already in place when the boost is announced.
    StatusController::OnExpBoostSet(App());
}

void CoinsBoostPanel::StartBoost() {
    StatusController::SetCoinsBoostTime(App(), App().Clock().Now());
    StatusController::OnCoinsBoostSet(App());
}

}  // namespace game

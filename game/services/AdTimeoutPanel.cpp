/*
 * Shows a countdown while the ads manager's timeout runs, then swaps the OK button for the watch
 * button. Show stores the requester and resets the buttons, Update polls the manager until
 * OnAdReady latches the swap, and a press on the watch button hides the panel and calls back into
 * the requester.
 */
#include "game/services/AdTimeoutPanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/services/AdsManager.h"
#include "game/services/IShowAd.h"
#include "game/ui/UiLinks.h"

namespace game {

void AdTimeoutPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"okButton", _okButtonPath}, {"watchButton", _watchButtonPath}, {"timerText", _timerTextPath}});
}

void AdTimeoutPanel::Awake() {
    _okButton = FindLinked(*this, _okButtonPath);
    _watchButton = FindLinked(*this, _watchButtonPath);
    _timerTextField = FindLinkedComponent<engine::Text>(*this, _timerTextPath);
    BindButton(*this, _okButtonPath, [this] { Hide(); });
    BindButton(*this, _watchButtonPath, [this] { OnWatchButtonClicked(); });
}

void AdTimeoutPanel::Show(IShowAd& requester) {
    Object().SetActive(true);
    _requester = &requester;
    // The requester is held as a raw pointer, so a component's life token is kept to tell later
    // whether its object still exists.
    auto* component = dynamic_cast<engine::Component*>(&requester);
    _requesterIsComponent = component != nullptr;
    _requesterLife = component ? component->Object().LifeToken() : std::weak_ptr<const void>();
    SetShown(_okButton, true);
    SetShown(_watchButton, false);
    _isWatchButtonShown = false;
}

void AdTimeoutPanel::Update(float) {
    if (_isWatchButtonShown) {
        return;
    }
    AdsManager* ads = AdsManager::Instance(App());
    // A missing manager counts as a finished timeout, so the panel does not wait for a countdown
    // nobody runs.
    if (!ads || !ads->IsAdsTimeout()) {
        OnAdReady();
        return;
    }
    if (_timerTextField) {
        _timerTextField->text = std::to_string(std::lround(ads->TimeoutTimer()));
    }
}

void AdTimeoutPanel::OnAdReady() {
    _isWatchButtonShown = true;
    if (_timerTextField) {
        _timerTextField->text = std::to_string(0);  // a literal here trips GCC 12's -Wrestrict at -O2
    }
    SetShown(_okButton, false);
    SetShown(_watchButton, true);
}

void AdTimeoutPanel::OnWatchButtonClicked() {
    IShowAd* requester = _requester;
    // The flag is needed beside the token: a requester that is no component leaves an empty token,
    // which also reads as expired.
    const bool gone = _requesterIsComponent && _requesterLife.expired();
    // Hidden before the callback, so that a panel shown again from within ShowAd stays visible.
    Hide();
    if (requester && !gone) {
        requester->ShowAd();
    }
}

void AdTimeoutPanel::Hide() {
    Object().SetActive(false);
}

void AdTimeoutPanel::SetShown(const engine::Ref<engine::GameObject>& object, bool show) {
    if (object) {
        object->SetActive(show);
    }
}

}  // namespace game

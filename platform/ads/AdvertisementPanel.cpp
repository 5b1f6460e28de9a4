/*
 * Copies the state of the ad service onto a few UI objects by polling it every frame. Awake finds
 * the service and the objects and wires the close button; from then on Refresh compares what is
 * playing with what is shown and changes only what differs. The service owns the countdown and
 * decides when closing is allowed, while the panel reads both and passes the click on.
 */
#include "platform/ads/AdvertisementPanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "platform/ads/DesktopAdService.h"

namespace platform {

void AdvertisementPanel::Configure(const nlohmann::json& p) {
    // A property left out keeps its current path. Awake resolves the paths once, so this has to
    // run before it.
    _screenPath = p.value("screen", _screenPath);
    _kindTextPath = p.value("kindText", _kindTextPath);
    _countdownTextPath = p.value("countdownText", _countdownTextPath);
    _closeButtonPath = p.value("closeButton", _closeButtonPath);
}

// A missing object is logged and returned as null; the rest of the panel checks for that and works
// without it.
engine::GameObject* AdvertisementPanel::Child(const std::string& path) {
    engine::GameObject* found = engine::FindUiObject(Object(), path);
    if (!found) {
        App().GetLog().Error(Object().Name() + " has no object " + path + ".");
    }
    return found;
}

void AdvertisementPanel::Awake() {
    if (Object().IsDestroyPending()) {
        return;  // a later copy of the ads manager, going away
    }
    _service = App().Services().FindOwned<DesktopAdService>();
    _screen = Child(_screenPath);
    if (engine::GameObject* kind = Child(_kindTextPath)) {
        _kindText = kind->GetComponent<engine::Text>();
    }
    if (engine::GameObject* countdown = Child(_countdownTextPath)) {
        _countdownText = countdown->GetComponent<engine::Text>();
    }
    _closeButton = Child(_closeButtonPath);
    if (auto* button = _closeButton ? _closeButton->GetComponent<engine::Button>() : nullptr) {
        button->onClick.AddListener(this, [this] {
            if (_service) {
                _service->Close();
            }
            // Hides the screen right away instead of at the next Update.
            Refresh();
        });
    }
    Refresh();
}

void AdvertisementPanel::Update(float) {
    Refresh();
}

void AdvertisementPanel::Refresh() {
    // Points into the service's own optional, so it is fetched anew on each refresh and not kept:
    // closing the advertisement ends its life.
    const auto* playing = _service && _service->Playing() ? &*_service->Playing() : nullptr;
    if (_screen && _screen->ActiveSelf() != (playing != nullptr)) {
        _screen->SetActive(playing != nullptr);
        // No countdown value equals -1, so the next advertisement redraws its texts even if it
        // starts at the number last shown.
        _shownSeconds = -1;
    }
    if (!playing) {
        return;
    }
    const bool rewarded = playing->kind == AdKind::RewardedVideo;
    // Rounding up shows 4.2 as 5 and 0.3 as 1, so 0 is reached only when the countdown is over,
    // just as the close button appears.
    const int seconds = static_cast<int>(std::ceil(playing->secondsLeft));
    if (seconds != _shownSeconds) {
        _shownSeconds = seconds;
        if (_kindText) {
            _kindText->text = rewarded ? "Rewarded video" : "Advertisement";
        }
        if (_countdownText) {
            const std::string what = rewarded ? "Reward in " : "Close in ";
            _countdownText->text = seconds > 0 ? what + std::to_string(seconds) : std::string();
        }
    }
    if (_closeButton && _closeButton->ActiveSelf() != _service->CanClose()) {
        _closeButton->SetActive(_service->CanClose());
    }
}

}  // namespace platform

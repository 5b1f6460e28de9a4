/*
 * Downloads a promotion picture ahead of time and shows it in a panel on request. The addresses
 * come first from ServiceSettings; once the remote settings are ready, Update lets them replace
 * those and starts the download. ShowPromo opens the panel only when a picture has arrived, and
 * otherwise just tries the download again. While the panel is open, Update counts down to the
 * close button, and both a tap on the picture and a close end in ClosePromo.
 */
#include "game/services/PromoManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/services/LinkOpener.h"
#include "game/services/LocalizationManager.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/UiLinks.h"
#include "platform/http/HttpClient.h"
#include "platform/image/DecodePicture.h"

namespace game {

PromoManager* PromoManager::Instance(engine::Application& app) {
    return app.Services().Get<PromoManager>();
}

void PromoManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p,
                           {{"promoPanel", _promoPanelPath},
                            {"promoImage", _promoImagePath},
                            {"closeButton", _closeButtonPath},
                            {"closeButtonAppearanceTime", _closeButtonAppearanceTime, engine::NonNegative}});
}

void PromoManager::Awake() {
    // A later copy stops here with _isInstance false, so it binds no buttons and its Update and
    // OnDestroy do nothing. It therefore cannot unregister the first one.
    if (Instance(App()) || Object().IsDestroyPending()) {
        return;
    }
    _isInstance = true;
    App().Services().Set<PromoManager>(this);
    if (const ServiceSettings* settings = App().Services().Get<ServiceSettings>()) {
        _clickUrl = settings->promo.promoClickUrl;
        _imgRuUrl = settings->promo.promoImageRuUrl;
        _imgUrl = settings->promo.promoImageUrl;
    }
    _promoPanel = FindLinked(*this, _promoPanelPath);
    _promoImage = FindLinkedComponent<engine::Image>(*this, _promoImagePath);
    _closeButton = FindLinked(*this, _closeButtonPath);
    BindButton(*this, _promoImagePath, [this] { OnPromoClicked(); });
    BindButton(*this, _closeButtonPath, [this] { ClosePromo(); });
}

void PromoManager::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    if (_download != 0) {
        platform::HttpClientOf(App()).Cancel(_download);
    }
    App().Services().Clear<PromoManager>(this);
}

void PromoManager::Update(float dt) {
    if (!_isInstance) {
        return;
    }
    // With a delay of 3 and frames of 0.5 seconds, the button appears on the sixth update. The
    // shown flag then stops the countdown.
    if (_isPromoActive && !_isCloseBtnShown) {
        _closeButtonTimer -= dt;
        if (_closeButtonTimer <= 0) {
            ShowCloseButton(true);
        }
    }
    if (!_isConfigsApplied && RemoteSettingsManager::Of(App()).IsConfigsReady()) {
        GetConfigs();
    }
}

void PromoManager::GetConfigs() {
    // Keeps Update from applying the settings and starting the download again in every later
    // frame.
    _isConfigsApplied = true;
    ApplyConfig("Crosspromo_click_url", _clickUrl);
    ApplyConfig("Crosspromo_image_ru_url", _imgRuUrl);
    ApplyConfig("Crosspromo_image_url", _imgUrl);
    TryLoadImg();
}

void PromoManager::ApplyConfig(const char* configName, std::string& variable) {
    std::string value;
    // An address the remote settings do not supply keeps its value from ServiceSettings.
    if (RemoteSettingsManager::Of(App()).GetStringConfig(configName, value)) {
        variable = value;
    }
}

void PromoManager::TryLoadImg() {
    // One download runs at a time, and a new attempt replaces the old. The number is cleared
    // before the network check, so an early return leaves no cancelled request behind in
    // _download.
    if (_download != 0) {
        platform::HttpClientOf(App()).Cancel(_download);
        _download = 0;
    }
    if (!App().Device().IsNetworkReachable()) {
        return;
    }
    // The language the player reads the texts in: the settings' choice, else the device's.
    const bool russian = LocalizationManager::Of(App()).Language() == engine::SystemLanguage::Russian;
    DownloadImage(russian ? _imgRuUrl : _imgUrl);
}

// An empty link (absent from the fetched settings) fails quietly: there is nothing to download.
void PromoManager::DownloadImage(const std::string& imageUrl) {
    if (imageUrl.empty()) {
        return;
    }
    _download = platform::HttpClientOf(App()).Send(
        platform::HttpRequest::Get(imageUrl),
        [this, life = Object().LifeToken()](const platform::HttpResponse& r) {
            // The answer may come after the object is gone, so the token is tested before any
            // member is touched.
            if (life.expired()) {
                return;
            }
            // Cleared for success and failure alike, so that a finished request is not cancelled
            // later.
            _download = 0;
            auto picture = r.Ok() ? platform::DecodePicture(r.body) : std::nullopt;
            if (!picture) {
                // The logged reason is one of three: the answer was good but could not be decoded,
                // the server gave a status such as 404 without an error text, or the request
                // itself reported an error.
                App().GetLog().Info("The promotion picture did not come: " +
                                    (r.Ok()            ? std::string("not a picture")
                                     : r.error.empty() ? "status " + std::to_string(r.status)
                                                       : r.error) +
                                    ".");
                return;
            }
            if (_promoImage) {
                _promoImage->picture = std::make_shared<const engine::Picture>(std::move(*picture));
            }
            // Never set back to false, so if a later download fails, the earlier picture can still
            // be shown.
            _isPromoReady = true;
        });
}

void PromoManager::ShowPromo() {
    // The request to show is not remembered: when the picture arrives nothing opens by itself, and
    // the caller has to ask again. PromoCloseEvent is not raised in this case.
    if (!_isPromoReady) {
        TryLoadImg();
        return;
    }
    if (_promoPanel) {
        _promoPanel->SetActive(true);
    }
    _isPromoActive = true;
    // Each showing gets the full delay. Hiding the button also clears the flag that Update checks,
    // which starts the countdown.
    _closeButtonTimer = _closeButtonAppearanceTime;
    ShowCloseButton(false);
}

void PromoManager::OnPromoClicked() {
    // A tap closes the promotion too, so listeners of PromoCloseEvent hear the same event whether
    // the player followed the link or dismissed it.
    LinkOpener::Of(App()).Open(_clickUrl);
    ClosePromo();
}

void PromoManager::ClosePromo() {
    _isPromoActive = false;
    ShowCloseButton(false);
    if (_promoPanel) {
        _promoPanel->SetActive(false);
    }
    // Comes last, so a handler sees the promotion already closed and may call ShowPromo without
    // its work being undone here.
    PromoCloseEvent.Invoke();
}

void PromoManager::ShowCloseButton(bool show) {
    if (_closeButton) {
        _closeButton->SetActive(show);
    }
    // Recorded even when there is no button object, so Update stops counting either way.
    _isCloseBtnShown = show;
}

}  // namespace game

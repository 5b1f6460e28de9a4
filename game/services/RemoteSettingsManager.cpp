/*
 * Holds a small set of remotely tuned values and keeps them within usable bounds. Of() builds the
 * store on first use, seeds the promotion links from the service settings and starts the fetch;
 * OnConfigsReady then takes the answer, applies the bounds and marks the values ready. The getters
 * look values up by the same key strings that the fetched object uses, so a key has to be changed
 * in both places.
 */
#include "game/services/RemoteSettingsManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/services/ServiceSettings.h"

namespace game {

namespace {
constexpr int MinAdTimerSec = 30;
constexpr int FallbackAdTimerSec = 210;
// The smallest limit OnConfigsReady lets through; an answer without the key reads as 0 and so ends
// up as 2.
constexpr int MinInstantAdsLimit = 2;

// Turns a missing key and a value of the wrong type into the same fallback, so one bad entry
// doesn't discard the rest. With a fallback of 0, the string "45" read as an int throws inside get
// and gives 0.
template <typename T>
T ValueOr(const nlohmann::json& values, const char* key, T absent) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return absent;
    }
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        return absent;
    }
}
}  // namespace

RemoteSettingsManager::RemoteSettingsManager(engine::Log& log, Defaults defaults)
    : _log(log),
      _promoClickUrl(std::move(defaults.promoClickUrl)),
      _promoImageRuUrl(std::move(defaults.promoImageRuUrl)),
      _promoImageUrl(std::move(defaults.promoImageUrl)) {}

RemoteSettingsManager& RemoteSettingsManager::Of(engine::Application& app) {
    bool created = false;
    auto& store = app.Services().Owned<RemoteSettingsManager>([&] {
        // The factory runs just when the store has to be built, so this flag tells a first call
        // from a later one.
        created = true;
        const ServiceSettings* settings = app.Services().Get<ServiceSettings>();
        return std::make_unique<RemoteSettingsManager>(app.GetLog(), settings ? settings->promo : Defaults{});
    });
    // Fetching starts after the store is registered and fully built, because the answer is written
    // into this object through a captured pointer.
    if (created) {
        store.Initialize(app.Services().Get<platform::IRemoteConfigSource>());
    }
    return store;
}

void RemoteSettingsManager::Initialize(platform::IRemoteConfigSource* source) {
    // A repeated call neither starts a second fetch nor replaces values that have already been
    // settled.
    if (_isFetching || _isConfigsReady) {
        return;
    }
    if (!source) {
        OnConfigsReady(std::nullopt);
        return;
    }
    // Set before Fetch, so an answer delivered inside that call still leaves the flag false.
    _isFetching = true;
    source->Fetch([this](std::optional<nlohmann::json> values) { OnConfigsReady(values); });
}

void RemoteSettingsManager::OnConfigsReady(const std::optional<nlohmann::json>& values) {
    _isFetching = false;
    // Without an object the members keep their starting values, including the seeded links. With
    // one, all six are overwritten, so an absent link key clears the seeded link.
    if (values && values->is_object()) {
        _adTimerSec = ValueOr(*values, "Ad_timer_sec_int", 0);
        _adOnLocStart = ValueOr(*values, "Ad_on_location_start", false);
        _instantAdsLimit = ValueOr(*values, "Instant_ads_limit", 0);
        _promoClickUrl = ValueOr(*values, "Crosspromo_click_url", std::string());
        _promoImageRuUrl = ValueOr(*values, "Crosspromo_image_ru_url", std::string());
        _promoImageUrl = ValueOr(*values, "Crosspromo_image_url", std::string());
    }
    // A value that is too small jumps to the fallback and isn't raised to the minimum: 29 becomes
    // 210, while 30 stays 30.
    if (_adTimerSec < MinAdTimerSec) {
        _adTimerSec = FallbackAdTimerSec;
    }
    if (_instantAdsLimit < MinInstantAdsLimit) {
        _instantAdsLimit = MinInstantAdsLimit;
    }
    _isConfigsReady = true;
}

void RemoteSettingsManager::NoConfig(const std::string& configName) const {
    _log.Error("No config named " + configName + " found!");
}

bool RemoteSettingsManager::GetIntConfig(const std::string& configName, int& config) const {
    if (configName == "Ad_timer_sec_int") {
        config = _adTimerSec;
        return true;
    }
    if (configName == "Instant_ads_limit") {
        config = _instantAdsLimit;
        return true;
    }
    NoConfig(configName);
    // An unknown name still gets a defined result, -1 here, so a caller that ignores the return
    // value doesn't read an unset variable.
    config = -1;
    return false;
}

bool RemoteSettingsManager::GetBoolConfig(const std::string& configName, bool& config) const {
    if (configName == "Ad_on_location_start") {
        config = _adOnLocStart;
        return true;
    }
    NoConfig(configName);
    config = false;
    return false;
}

bool RemoteSettingsManager::GetStringConfig(const std::string& configName, std::string& config) const {
    // Picks the member by address, so the copy and the unknown-name handling are each written
    // once.
    const std::string* field = configName == "Crosspromo_click_url"      ? &_promoClickUrl
                               : configName == "Crosspromo_image_ru_url" ? &_promoImageRuUrl
                               : configName == "Crosspromo_image_url"    ? &_promoImageUrl
                                                                         : nullptr;
    if (!field) {
        NoConfig(configName);
        config.clear();
        return false;
    }
    config = *field;
    return true;
}

}  // namespace game

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/remote/RemoteConfigSource.h"

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace game {

// The few tuning values fetched once per process: the interstitial period, the location-start
// interstitial, the rewarded limit and the cross-promotion links. The getters answer from the
// current values at any time; callers wait for IsConfigsReady first.
class RemoteSettingsManager {
public:
    struct Defaults {
        std::string promoClickUrl;
        std::string promoImageRuUrl;
        std::string promoImageUrl;
    };

    RemoteSettingsManager(engine::Log& log, Defaults defaults);

    // The application's store, created and fetching on first use.
    static RemoteSettingsManager& Of(engine::Application& app);

    // Asks the source once; without a source the built-in values are ready at once.
    void Initialize(platform::IRemoteConfigSource* source);
    // Takes a fetch's answer: the values it carries (absent keys give 0, false or ""), then bounds.
    void OnConfigsReady(const std::optional<nlohmann::json>& values);

    bool GetIntConfig(const std::string& configName, int& config) const;
    bool GetBoolConfig(const std::string& configName, bool& config) const;
    bool GetStringConfig(const std::string& configName, std::string& config) const;

    bool IsConfigsReady() const { return _isConfigsReady; }

private:
    void NoConfig(const std::string& configName) const;

    engine::Log& _log;
    int _adTimerSec = 210;  // seconds between timer interstitials, never below 30
    bool _adOnLocStart = false;
    int _instantAdsLimit = 4;  // rewarded advertisements before a timeout, at least 2
    std::string _promoClickUrl;
    std::string _promoImageRuUrl;
    std::string _promoImageUrl;
    bool _isConfigsReady = false;
    bool _isFetching = false;
};

}  // namespace game

#pragma once

#include <filesystem>
#include <string>

#include "game/services/RemoteSettingsManager.h"
#include "platform/ads/AdSettings.h"

namespace game {

// The settings of the outside services, given when the client starts (command line, tests).
struct ServiceSettings {
    platform::AdSettings ads;
    std::string adsAppKey;                  // the ad service's application key; never logged
    RemoteSettingsManager::Defaults promo;  // the banner's links until the remote settings answer
    std::string remoteConfigUrl;            // where the remote settings are fetched; empty: none
    std::string analyticsCollectorUrl;      // where analytics events are posted; empty: file only
    std::string rateUrl;                    // the store page of the rate-us prompt
};

}  // namespace game

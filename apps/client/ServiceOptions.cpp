/*
 * Ties the command line and the environment to one game::ServiceSettings. CLI11 keeps references
 * to the fields, so the settings must stay in place until parsing is over; parsing then writes the
 * given values straight into them. The environment is read by a separate call, which does not
 * depend on the parse.
 */
#include "ServiceOptions.h"

#include <cstdlib>

namespace client {

void AddServiceOptions(CLI::App& cli, game::ServiceSettings& s) {
    const std::string group = "Services";
    cli.add_option("--remote-config", s.remoteConfigUrl,
                   "fetch the remote settings (JSON) from this http(s) address")
        ->group(group);
    cli.add_option(
           "--analytics-url", s.analyticsCollectorUrl,
           "post analytics events in batches to this http(s) address (they always go to the data folder)")
        ->group(group);
    cli.add_option("--promo-click-url", s.promo.promoClickUrl, "store link of the cross-promotion banner")
        ->group(group);
    cli.add_option("--promo-image-url", s.promo.promoImageUrl, "picture of the banner")->group(group);
    cli.add_option("--promo-image-ru-url", s.promo.promoImageRuUrl, "picture of the banner in Russian")
        ->group(group);
    cli.add_option("--rate-url", s.rateUrl, "the store page the rate-us prompt opens")->group(group);
    auto& ads = s.ads;
    // The help shows the value the field holds at this moment, so a different default has to be
    // set before the options are added.
    cli.add_option("--ads-rewarded", ads.rewardedAvailable, "a rewarded video is available (true/false)")
        ->group(group)
        ->capture_default_str();
    cli.add_option("--ads-rewarded-pays", ads.rewardedPays, "a watched video pays its reward (true/false)")
        ->group(group)
        ->capture_default_str();
    cli.add_option("--ads-fill", ads.interstitialFill, "interstitials are filled (true/false)")
        ->group(group)
        ->capture_default_str();
    cli.add_option("--ads-load-failures", ads.interstitialLoadFailures, "the first N interstitial loads fail")
        ->group(group)
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    // The check refuses a value outside 0 to 120 while parsing, so 121 ends the start with a usage
    // error.
    cli.add_option("--ad-seconds", ads.adSeconds, "seconds an advertisement runs before it may be closed")
        ->group(group)
        ->check(CLI::Range(0.0f, 120.0f))
        ->capture_default_str();
}

// An unset variable leaves adsAppKey as it was.
void ReadServiceEnvironment(game::ServiceSettings& services) {
    if (const char* key = std::getenv("GAME_ADS_APP_KEY"); key != nullptr) {
        services.adsAppKey = key;
    }
}

}  // namespace client

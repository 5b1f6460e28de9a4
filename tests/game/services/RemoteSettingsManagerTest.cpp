/*
 * Checks how the remote settings store combines fetched values with its built-in ones. Each test
 * hands the store an answer directly, as JSON or as nothing for a failed fetch, and reads the
 * values back by name. Numbers outside their range are replaced, and unknown names give a fixed
 * fallback and an error in the log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/services/RemoteSettingsManager.h"

namespace game {
namespace {

// The values read back from a store. No case expects a zero, so a number that was never filled in
// is noticed.
struct Settings {
    int adTimerSec = 0;
    bool adOnLocStart = false;
    int instantAdsLimit = 0;
};

// Makes a new store for each answer, so no case sees the values of another. The store must count
// as ready after a failed fetch too.
Settings Answered(const std::optional<nlohmann::json>& values, engine::Log& log) {
    RemoteSettingsManager store(log, {});
    store.OnConfigsReady(values);
    Settings s;
    EXPECT_TRUE(store.IsConfigsReady());
    EXPECT_TRUE(store.GetIntConfig("Ad_timer_sec_int", s.adTimerSec));
    EXPECT_TRUE(store.GetBoolConfig("Ad_on_location_start", s.adOnLocStart));
    EXPECT_TRUE(store.GetIntConfig("Instant_ads_limit", s.instantAdsLimit));
    return s;
}

TEST(RemoteSettingsManager, FetchedValuesAreBoundedAndAFailedFetchKeepsTheBuiltInOnes) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> values;
        int adTimerSec;
        bool adOnLocStart;
        int instantAdsLimit;
    };
    // A period below 30 falls back to 210, and a limit of 1 is raised to 2. An answer without the
    // limit gives 2, while a failed fetch keeps the built-in 4, so an empty answer and no answer
    // are different cases.
    const Case cases[] = {
        {"period 29 is too short", nlohmann::json{{"Ad_timer_sec_int", 29}, {"Instant_ads_limit", 3}}, 210,
         false, 3},
        {"period 30 stays", nlohmann::json{{"Ad_timer_sec_int", 30}, {"Instant_ads_limit", 1}}, 30, false, 2},
        {"absent keys", nlohmann::json::object(), 210, false, 2},
        {"all given",
         nlohmann::json{{"Ad_timer_sec_int", 90}, {"Ad_on_location_start", true}, {"Instant_ads_limit", 5}},
         90, true, 5},
        {"a value of the wrong type counts as absent", nlohmann::json{{"Ad_timer_sec_int", "often"}}, 210,
         false, 2},
        {"failed fetch, no cache", std::nullopt, 210, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log log;
        const Settings s = Answered(c.values, log);
        EXPECT_EQ(s.adTimerSec, c.adTimerSec);
        EXPECT_EQ(s.adOnLocStart, c.adOnLocStart);
        EXPECT_EQ(s.instantAdsLimit, c.instantAdsLimit);
    }
}

TEST(RemoteSettingsManager, LinksComeFromTheFetchOrStayTheAuthoredOnesAndUnknownNamesAreLogged) {
    engine::Log log;
    // The links are given in the order click, Russian picture, other picture. The lookup below
    // reads the third one back before any fetch has arrived.
    RemoteSettingsManager store(log, {"https://store/click", "https://img/ru.png", "https://img/en.png"});
    std::string link;
    ASSERT_TRUE(store.GetStringConfig("Crosspromo_image_url", link));
    EXPECT_EQ(link, "https://img/en.png");
    store.OnConfigsReady(nlohmann::json{{"Crosspromo_click_url", "https://other/click"}});
    ASSERT_TRUE(store.GetStringConfig("Crosspromo_click_url", link));
    EXPECT_EQ(link, "https://other/click");
    ASSERT_TRUE(store.GetStringConfig("Crosspromo_image_ru_url", link));
    EXPECT_EQ(link, "") << "a link absent from a fetched answer becomes empty";

    // The number and the flag start with values other than the fallbacks, so the checks prove that
    // a failed lookup overwrites them, with -1 and false.
    int number = 7;
    EXPECT_FALSE(store.GetIntConfig("Ad_timer", number));
    EXPECT_EQ(number, -1);
    bool flag = true;
    EXPECT_FALSE(store.GetBoolConfig("Ad_timer", flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(store.GetStringConfig("Nothing", link));
    EXPECT_EQ(link, "");
    // The number and the flag were both looked up as "Ad_timer", and each failed lookup is logged,
    // even for the same name.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No config named Ad_timer found!"), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No config named Nothing found!"), 1u);
}

}  // namespace
}  // namespace game

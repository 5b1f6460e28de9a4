/*
 * Checks the labels for session lengths, the events a harness client writes while it plays, and
 * the rotation of the event file. The play test reads the client's file from its data directory as
 * one JSON object per line. It reads it twice, once inside the location and again after the client
 * is removed, because the session length comes as the last entry of the run. The rotation test
 * needs no game and writes straight to a file object with a small size limit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/services/AnalyticManager.h"
#include "harness/GameHarness.h"
#include "platform/analytics/AnalyticsFile.h"

namespace game {
namespace {

using namespace testing;

// A missing file gives an empty list, so callers check the size before they index. A line that is
// not valid JSON makes parse throw, which fails the test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(AnalyticManager, SessionTimeBucketsUseTheirUpperBoundsInclusively) {
    struct Case {
        double seconds;
        const char* label;
    };
    // The values sit on both sides of the bounds: 9 is still "1-9" while 9.5 is already "10-29". A
    // negative time counts as zero, and half a second falls in "1-9".
    const Case cases[] = {{-1, "0"},         {0, "0"},           {0.5, "1-9"},    {9, "1-9"},
                          {9.5, "10-29"},    {29.0, "10-29"},    {29.1, "30-59"}, {60, "30-59"},
                          {60.5, "1m-5m"},   {300, "1m-5m"},     {600, "5m-10m"}, {1800, "10m-30m"},
                          {3600, "30m-60m"}, {7200, "60m-120m"}, {7201, ">120m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_STREQ(AnalyticManager::TimeBucket(c.seconds), c.label);
    }
}

TEST(AnalyticManager, EnteringALocationSendsTheGameStartThenTheLevelAndTheRunEndsWithItsLength) {
    GameHarness h;
    auto& c = h.AddClient("c");
    const auto file = c.dataDir / platform::AnalyticsFile::FileName;
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(c, 1));
    h.Step(2);
    auto lines = Lines(file);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "First scene loaded");
    EXPECT_FALSE(lines[0].contains("params"));
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const auto& l) { return l["event"] == "Game scene loaded"; });
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ((at + 1)->at("event"), "Enter game scene");
    EXPECT_EQ((at + 1)->at("params"), (nlohmann::json{{"Level", 0}}));
    // The event name is tested first because the lookup is on a const object, where a missing key
    // is undefined behaviour, and the first entry has no "params".
    const auto character = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
        return l["event"] == "Enter game scene" && l["params"].contains("Character selected");
    });
    ASSERT_NE(character, lines.end()) << "the avatar's announcement sends a second entry";
    EXPECT_FALSE(character->at("params")["Character selected"].get<std::string>().empty());

    // 100 seconds lie above 60 and within 300, which gives "1m-5m". The reload below replaces the
    // vector, so the iterators found above must not be used after it.
    c.clock->Advance(100);
    h.RemoveClient(c);
    lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "Game session time");
    EXPECT_EQ(lines.back()["params"]["Ingame time"], "1m-5m")
        << "over a minute of play, counted on the clock";
}

TEST(AnalyticsFile, KeepsParameterOrderAndRotatesPastItsSize) {
    // The process id keeps parallel runs apart, and clearing the folder first removes what an
    // earlier run with the same id left.
    const auto folder =
        std::filesystem::temp_directory_path() / ("analytics-rotation-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::ManualClock clock;
    engine::Log log;
    platform::AnalyticsFile file(folder, clock, log, 300, 2);
    for (int i = 0; i < 12; ++i) {
        file.SendEvent("Location purchase", platform::AnalyticParams{{"Shop", "Shop"}, {"LocationId", i}});
    }
    std::ifstream first(file.Path());
    std::string line;
    std::getline(first, line);
    // The raw line is searched because a parsed nlohmann::json object sorts its keys, which would
    // put "LocationId" before "Shop" whatever the file holds.
    EXPECT_LT(line.find("\"Shop\""), line.find("\"LocationId\"")) << line;
    EXPECT_LE(std::filesystem::file_size(file.Path()), 300u);
    EXPECT_TRUE(std::filesystem::exists(file.RotatedPath(1)));
    EXPECT_TRUE(std::filesystem::exists(file.RotatedPath(2)));
    EXPECT_FALSE(std::filesystem::exists(file.RotatedPath(3))) << "only two old files are kept";
    const auto newest = Lines(file.Path());
    ASSERT_FALSE(newest.empty());
    // The loop ends at 11, so the newest entry must be in the current file and not in a rotated
    // one.
    EXPECT_EQ(newest.back()["params"]["LocationId"], 11);
    EXPECT_TRUE(log.Errors().empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game

/*
 * Checks the rating panel from the moment it appears in a location to the events it reports. The
 * fixture marks the prompt as pending before the client enters, since the panel opens at the
 * location start. The tests then press the stars and buttons by their widget paths, and read the
 * client's analytics file to see what was sent.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/core/PlayerData.h"
#include "game/services/RateUsPanel.h"
#include "platform/analytics/AnalyticsFile.h"
#include "ui/MenuTestSteps.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using namespace testing;

constexpr const char* Rate = "Game menu/Rate";

std::vector<nlohmann::json> RateEvents(HarnessClient& c) {
    std::vector<nlohmann::json> events;
    std::ifstream in(c.dataDir / platform::AnalyticsFile::FileName);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line);
        const std::string name = event["event"];
        // The prefix matches both "Rating selected" and "Rate button clicked". The name is copied
        // out of the event first, so it stays valid when the event is moved into the list.
        if (name.starts_with("Rat") || name == "Close button clicked") {
            events.push_back(std::move(event));
        }
    }
    return events;
}

// A player whose first level-up left the prompt pending, in a location.
struct RateFixture {
    GameHarness h;
    HarnessClient* c = nullptr;
    RateUsPanel* panel = nullptr;

    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow. A failed setup can therefore leave the panel null, and the tests check it before use.
    RateFixture() {
        c = &h.AddClient("c");
        PlayerData::Of(c->App()).SetIsWaitingForRatePanel(true);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(*c, 1));
        h.Step(2);
        panel = engine::FindWidget<RateUsPanel>(c->App(), Rate);
    }
    // Stars are numbered from 1 in the widget names but from 0 in the panel's Star().
    void Pick(int stars) {
        EXPECT_TRUE(Press(*c, std::string(Rate) + "/Stars/Star" + std::to_string(stars)));
    }
};

TEST(RateUsPanel, APendingPromptShowsAtTheLocationStartOnceAndItsStarsBrightenLeftToRight) {
    RateFixture f;
    ASSERT_TRUE(ObjectShown(*f.c, Rate));
    ASSERT_NE(f.panel, nullptr);
    EXPECT_FALSE(PlayerData::Of(f.c->App()).IsWaitingForRatePanel()) << "showing it clears the flag";
    EXPECT_FALSE(ObjectShown(*f.c, std::string(Rate) + "/RateButton"));

    f.h.Step(60);  // the attract animation, one star per 0.25 s
    std::vector<float> alphas;
    for (std::size_t i = 0; i < 5; ++i) {
        alphas.push_back(f.panel->Star(i)->color.a);
    }
    EXPECT_FLOAT_EQ(f.panel->Star(0)->color.a, 0.3f) << "the first animated star at the start opacity";
    EXPECT_FLOAT_EQ(f.panel->Star(4)->color.a, 1.0f) << "the last at full opacity";
    // Only the two ends have fixed opacities; between them each star just has to be brighter than
    // the one to its left.
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_GT(alphas[i], alphas[i - 1]);
    }
    ASSERT_TRUE(Press(*f.c, std::string(Rate) + "/CloseButton"));
    EXPECT_FALSE(ObjectShown(*f.c, Rate));
    EXPECT_EQ(RateEvents(*f.c).back()["event"], "Close button clicked");
}

TEST(RateUsPanel, FourStarsOrMoreOpenTheStorePageAndThePickIsReportedOnce) {
    struct Case {
        std::vector<int> picks;
        bool opensStore;
    };
    // The last pick decides: 2 then 5 opens the store, while 5 then 1 does not.
    const Case cases[] = {{{3}, false}, {{4}, true}, {{5}, true}, {{2, 5}, true}, {{5, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.picks));
        RateFixture f;
        ASSERT_NE(f.panel, nullptr);
        for (int stars : c.picks) {
            f.Pick(stars);
        }
        EXPECT_FALSE(f.panel->IsAnimation());
        // After picking 3, Star(2) is the last lit star and Star(3) the first unlit one. Five
        // stars have no next one, hence the condition below.
        EXPECT_EQ(f.panel->Star(c.picks.back() - 1)->sprite, "Star_On");
        if (c.picks.back() < 5) {
            EXPECT_EQ(f.panel->Star(c.picks.back())->sprite, "Star_Off");
        }
        ASSERT_TRUE(Press(*f.c, std::string(Rate) + "/RateButton"));
        EXPECT_FALSE(ObjectShown(*f.c, Rate));
        EXPECT_EQ(!f.c->device->lastOpenedUrl.empty(), c.opensStore);
        const auto events = RateEvents(*f.c);
        // There are two events however many stars were pressed. For the picks 2 and 5, the
        // selection reports 2 and the rate button reports 5.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0]["event"], "Rating selected");
        EXPECT_EQ(events[0]["params"]["Starts count"], c.picks.front()) << "only the first pick is reported";
        EXPECT_EQ(events[1]["event"], "Rate button clicked");
        EXPECT_EQ(events[1]["params"]["Starts count"], c.picks.back());
    }
}

}  // namespace
}  // namespace game

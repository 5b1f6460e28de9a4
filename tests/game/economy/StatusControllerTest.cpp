/*
 * Follows timed benefits from their stored start times to what players see. Validity is counted
 * from a saved date-time, so single-application tests move a manual clock or restart to reach an
 * exact second. Further tests build an avatar or an icon row from JSON and step the application to
 * watch effects and countdowns end. The last one runs several networked clients and checks that a
 * late joiner receives the effects already running. Throughout, the start time is stored before
 * the matching boost-set call is made.
 */
#include "game/economy/StatusController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/StoreTestApp.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameClient.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/economy/StatusIconEntry.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;
using testing::StoreTestApp;

// The cast is to a reference, so an application without a manual clock throws std::bad_cast here
// instead of handing back a null pointer.
engine::ManualClock& ClockOf(engine::Application& app) {
    return dynamic_cast<engine::ManualClock&>(app.Clock());
}

// An application with the game's component types over a data folder of its own.
struct StatusApp : StoreTestApp {
    // The component types are registered per application, so Restart has to be followed by
    // Register before any object is built from JSON.
    StatusApp() { Register(); }
    void Register() { RegisterGameComponents(app->ComponentTypes()); }
    // The time is read before Restart and put back with the pause added, so the new run continues
    // from the old one's clock. UTC is used for both the reading and the setting, so no local
    // offset comes in between.
    void RestartAfter(double seconds) {
        const engine::DateTime before = ClockOf(*app).UtcNow();
        Restart();
        Register();
        ClockOf(*app).SetUtcNow(before.AddSeconds(seconds));
    }
    engine::DateTime Now() { return app->Clock().Now(); }
};

TEST(StatusController, EachBenefitIsValidUpToItsLastSecondAndGoneAtItsLength) {
    // Function pointers let the three benefits share one sequence of checks; they differ only in
    // their functions and their length in seconds.
    struct Case {
        const char* name;
        void (*set)(engine::Application&, const engine::DateTime&);
        bool (*has)(engine::Application&);
        float (*left)(engine::Application&);
        double length;
    };
    const Case cases[] = {
        {"ticket", StatusController::SetCinemaTicketTime, StatusController::HasCinemaTicket,
         StatusController::TicketTimeLeft, 300},
        {"experience", StatusController::SetExpBoostTime, StatusController::HasExpBoost,
         StatusController::ExpBoostTimeLeft, 1800},
        {"coins", StatusController::SetCoinsBoostTime, StatusController::HasCoinsBoost,
         StatusController::CoinsBoostTimeLeft, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application for each case, so no start time is carried over from the case before.
        StatusApp app;
        EXPECT_FALSE(c.has(*app)) << "never started: counted from the earliest date-time";
        c.set(*app, app.Now());
        // The end is exclusive: a ticket of 300 seconds is still valid at 299 with 1 second left,
        // and gone at exactly 300.
        ClockOf(*app).Advance(c.length - 1);
        EXPECT_TRUE(c.has(*app));
        EXPECT_NEAR(c.left(*app), 1.0f, 1e-3);
        ClockOf(*app).Advance(1);
        EXPECT_FALSE(c.has(*app));
    }
}

TEST(StatusController, StoresItsTimesInOneFixedFormAndReadsAnythingElseAsNoBenefit) {
    StatusApp app;
    ClockOf(*app).SetUtcNow(engine::DateTime::FromCivil(2026, 12, 24, 9, 5, 7, engine::DateTime::Kind::Utc));
    ClockOf(*app).SetUtcOffsetHours(3);
    StatusController::SetExpBoostTime(*app, app.Now());
    // The local time is what is stored: 09:05:07 UTC plus 3 hours is 12:05:07. Digits are padded
    // to two places and the offset is not written.
    EXPECT_EQ(app->Prefs().GetString("ExpBoostTime"), "2026-12-24T12:05:07");
    EXPECT_TRUE(StatusController::HasExpBoost(*app));

    // The text of one culture is unreadable here, as any other text: no boost, no crash.
    app->Prefs().SetString("CoinsBoostTime", "24.12.2026 12:05:07");
    EXPECT_FALSE(StatusController::HasCoinsBoost(*app));
    // Unreadable text gives tick 0, the earliest date-time, so the boost counts as long over and
    // HasCoinsBoost needs no case of its own.
    EXPECT_EQ(StatusController::CoinsBoostTime(*app).ticks, 0);
}

TEST(StatusController, ColoursAreStoredAsSixHexDigitsAndUnreadableOnesAreWhite) {
    // Each channel is scaled to 255 and written as two digits: 0.2 gives 51, or 33; 1.0 gives FF;
    // 0.6 gives 153, or 99. Alpha is left out, and reading gives it back as 1.
    EXPECT_EQ(StatusController::ColorToText({0.2f, 1.0f, 0.6f, 1.0f}), "33FF99");
    // 0.5 scales to 127.5 and is rounded up to 128, or 80; cutting it off would give 7F.
    EXPECT_EQ(StatusController::ColorToText({-1.0f, 2.0f, 0.5f, 1.0f}), "00FF80") << "channels clamped";
    EXPECT_EQ(StatusController::ColorFromText("33FF99"), glm::vec4(0.2f, 1.0f, 0.6f, 1.0f));
    EXPECT_EQ(StatusController::ColorFromText("nonsense"), glm::vec4(1.0f));
    StatusApp app;
    EXPECT_EQ(StatusController::ExpFxColor(*app), glm::vec4(1.0f)) << "white when never stored";
}

TEST(StatusController, WinningABoostDrawsItsEffectAndTellsEveryListener) {
    StatusApp app;
    int expHeard = 0, coinsHeard = 0;
    auto a = StatusController::ExpBoostSetEvent(*app).Subscribe([&] { ++expHeard; });
    auto b = StatusController::CoinsBoostSetEvent(*app).Subscribe([&] { ++coinsHeard; });
    // The rounds repeat the draw, so the limits are tested on more than one result, and the totals
    // show one notice for each call.
    for (int i = 0; i < 20; ++i) {
        StatusController::OnExpBoostSet(*app);
        StatusController::OnCoinsBoostSet(*app);
        const glm::vec4 c = StatusController::ExpFxColor(*app);
        for (float channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 0.19f);
            EXPECT_LE(channel, 1.0f);
        }
        EXPECT_GE(StatusController::ExpFxIndex(*app), 0);
        // The index has to stay below ten because it picks from a list of ten effects, like the
        // one MakeOfflineAvatar builds.
        EXPECT_LT(StatusController::ExpFxIndex(*app), 10);
        EXPECT_GE(StatusController::CoinsFxIndex(*app), 0);
        EXPECT_LT(StatusController::CoinsFxIndex(*app), 10);
    }
    EXPECT_EQ(expHeard, 20);
    EXPECT_EQ(coinsHeard, 20);
}

// An avatar-like object offline: its view is unknown to any relay, so it counts as the player's own.
engine::GameObject* MakeOfflineAvatar(engine::Application& app) {
    nlohmann::json fx = nlohmann::json::array(), coins = nlohmann::json::array();
    // The number in each name equals its place in the list, so a test can work out the expected
    // object name from the stored index alone.
    for (int i = 0; i < 10; ++i) {
        fx.push_back("Exp boost fx " + std::to_string(i));
        coins.push_back("Coins boost fx " + std::to_string(i));
    }
    // The avatar stands at (4, 0, 2) with the experience holder one unit above it, which gives the
    // (4, 1, 2) expected later. In nlohmann::json a brace list of string-keyed pairs becomes an
    // object and other lists become arrays, so the extra braces around components and children
    // matter.
    return app.InstantiateJson(
        {{"name", "Avatar"},
         {"components",
          {{{"type", "NetworkView"}},
           {{"type", "StatusController"},
            {"expBoostFx", fx},
            {"coinsBoostFx", coins},
            {"expFxHolder", "ExpFxHolder"},
            {"coinsFxRoot", "CoinsFxRoot"},
            {"coinsFxHolder", "CoinsFxRoot/CoinsFxHolder"}}}},
         {"children",
          {{{"name", "ExpFxHolder"}, {"position", {0, 1, 0}}},
           {{"name", "CoinsFxRoot"}, {"active", false}, {"children", {{{"name", "CoinsFxHolder"}}}}}}}},
        "offline avatar", glm::vec3(4, 0, 2));
}

TEST(StatusController, ABoostSurvivesARestartAndItsEffectLastsTheTimeLeft) {
    StatusApp app;
    StatusController::SetExpBoostTime(*app, app.Now());
    StatusController::OnExpBoostSet(*app);
    // 20 minutes use up 1200 of the 1800 seconds, which leaves 600.
    app.RestartAfter(20 * 60);
    EXPECT_NEAR(StatusController::ExpBoostTimeLeft(*app), 600.0f, 1.0f);

    engine::GameObject* avatar = MakeOfflineAvatar(*app);
    ASSERT_NE(avatar, nullptr);
    // Lets the new avatar start and pick up the boost that is already running; the boost was
    // announced in the run before, when this avatar did not exist.
    app->Step(0.1f);
    auto* status = avatar->GetComponent<StatusController>();
    engine::GameObject* effect = status->ExpBoostObject();
    ASSERT_NE(effect, nullptr) << "offline, the effect shows locally";
    // The index is read from the restarted application, so this also shows that the drawn effect
    // was saved along with the time.
    EXPECT_EQ(effect->Name(), "Exp boost fx " + std::to_string(StatusController::ExpFxIndex(*app)));
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(4, 1, 2)) << "it follows the holder";
    EXPECT_EQ(status->CoinsBoostObject(), nullptr) << "no coins boost runs";

    // The first step took 0.1 seconds, so this brings the total to 598.1 of the 600. The two steps
    // after the check make it 600.1, just past the end.
    for (int i = 0; i < 598; ++i) {
        app->Step(1.0f);
    }
    EXPECT_NE(status->ExpBoostObject(), nullptr) << "still inside its 600 seconds";
    app->Step(1.0f);
    app->Step(1.0f);
    EXPECT_EQ(status->ExpBoostObject(), nullptr) << "gone with the boost";
}

TEST(StatusController, CoinsEffectStaysWhereTheBoostStartedAndGoesWithTheAvatar) {
    StatusApp app;
    StatusController::SetCoinsBoostTime(*app, app.Now());
    // No avatar exists yet; the one created next finds the running boost in the stored data when
    // it starts.
    StatusController::OnCoinsBoostSet(*app);
    engine::GameObject* avatar = MakeOfflineAvatar(*app);
    app->Step(0.1f);
    auto* status = avatar->GetComponent<StatusController>();
    // Moving the holder does not move an effect already placed, which is why the boost is
    // announced a second time before the height is checked.
    status->ResetCoinsHolderPosition(1.8f);
    StatusController::OnCoinsBoostSet(*app);  // again, so the holder's new height shows
    app->Step(0.1f);
    engine::GameObject* effect = status->CoinsBoostObject();
    ASSERT_NE(effect, nullptr);
    engine::GameObject* root = avatar->FindChild("CoinsFxRoot");
    EXPECT_EQ(root, nullptr) << "the root has left the avatar";
    // The avatar stands at height 0, so the world height is the 1.8 just set plus 0.3, or 2.1.
    EXPECT_NEAR(effect->GetTransform().Position().y, 1.8f + 0.3f, 1e-4);

    avatar->GetTransform().SetPosition(glm::vec3(10, 0, 0));
    // The avatar has gone from x 4 to x 10, and an effect still attached to it would have moved
    // along.
    EXPECT_NEAR(effect->GetTransform().Position().x, 4.0f, 1e-4) << "world space, not on the avatar";
    // The root is no longer a child of the avatar, so it does not go with it by itself; it has to
    // be removed separately when the avatar is destroyed.
    app->Destroy(*avatar);
    app->Step(0.1f);
    EXPECT_EQ(app->Find("CoinsFxRoot"), nullptr);
    EXPECT_EQ(app->Find(effect->Name()), nullptr);
}

// A status icon row of three slots, as the menus build it.
engine::GameObject* MakeIconRow(engine::Application& app) {
    nlohmann::json slots = nlohmann::json::array(), paths = nlohmann::json::array();
    // The same name goes into the slot object and into the list of paths, because the block finds
    // its slots by these paths. The slots start inactive, which makes all three free.
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        paths.push_back(name);
        slots.push_back({{"name", name},
                         {"active", false},
                         {"components",
                          {{{"type", "StatusIconEntry"},
                            {"iconImage", "Icon"},
                            {"timerBlock", "Timer"},
                            {"timerText", "Timer/Text"}}}},
                         {"children",
                          {{{"name", "Icon"}, {"components", {{{"type", "Image"}}}}},
                           {{"name", "Timer"},
                            {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}}}}});
    }
    return app.InstantiateJson({{"name", "Icons"},
                                {"components",
                                 {{{"type", "PlayerStatusIconsBlock"},
                                   {"slots", paths},
                                   {"portalIcon", "PortalIcon"},
                                   {"expIcon", "Exp"},
                                   {"coinIcon", "Coin"}}}},
                                {"children", slots}},
                               "icon row");
}

// Slots are numbered from 1, as in their names, and i has to be from 1 to 3 because the result of
// the lookup is dereferenced.
StatusIconEntry& SlotOf(engine::GameObject& row, int i) {
    return *row.FindChild("Slot" + std::to_string(i))->GetComponent<StatusIconEntry>();
}

TEST(PlayerStatusIconsBlock, IconsTakeTheFirstFreeSlotAndCountDownInMinutesAndSeconds) {
    StatusApp app;
    engine::GameObject* row = MakeIconRow(*app);
    auto* icons = row->GetComponent<PlayerStatusIconsBlock>();
    icons->ShowStatusIcon("Exp", 1800);
    // The seconds are rounded up: 61.2 becomes 62 and shows as 01:02.
    icons->ShowStatusIcon("Portal", 61.2f);
    EXPECT_EQ(SlotOf(*row, 1).Id(), PlayerStatusIconsBlock::IconId("Exp"));
    EXPECT_EQ(row->FindChild("Slot1/Icon")->GetComponent<engine::Image>()->sprite, "Exp");
    EXPECT_EQ(row->FindChild("Slot1/Timer/Text")->GetComponent<engine::Text>()->text, "30:00");
    EXPECT_EQ(row->FindChild("Slot2/Timer/Text")->GetComponent<engine::Text>()->text, "01:02");

    // The id is already in slot 1, so no further slot is taken and its time is set to 1200, even
    // though that is shorter than before.
    icons->ShowStatusIcon("Exp", 1200);
    EXPECT_FALSE(SlotOf(*row, 3).IsShown()) << "a shown icon only has its countdown reset";
    EXPECT_FLOAT_EQ(SlotOf(*row, 1).TimeLeft(), 1200);

    // 62 seconds outlast the 61.2 of slot 2, while slot 1 still has 1138 of its 1200 left.
    for (int i = 0; i < 62; ++i) {
        app->Step(1.0f);
    }
    EXPECT_FALSE(SlotOf(*row, 2).IsShown()) << "the portal's countdown ran out";
    // A time of 0 means no time limit, not one that has already run out: the icon stays until
    // HideStatusIcon is called.
    icons->ShowStatusIcon("Coins", 0);
    EXPECT_TRUE(SlotOf(*row, 2).IsShown()) << "the freed slot is the first free one";
    EXPECT_FALSE(row->FindChild("Slot2/Timer")->ActiveSelf()) << "no countdown for a time of 0";
    app->Step(100.0f);
    EXPECT_TRUE(SlotOf(*row, 2).IsShown()) << "it stays until hidden";
    icons->HideStatusIcon("Coins");
    EXPECT_FALSE(SlotOf(*row, 2).IsShown());
    icons->HideStatusIcon("Cinema");  // never shown: nothing happens
    EXPECT_TRUE(SlotOf(*row, 1).IsShown());
    // 3659.5 rounds up to 3660 seconds, which is 61 minutes; the full hour is dropped and 01:00
    // remains.
    EXPECT_EQ(StatusIconEntry::FormatTime(3600 + 59.5f), "01:00") << "hours are not shown";
}

// Finds, in the scene of one client, the avatar owned by another, by matching the owner's actor
// number. Returns null while that avatar has not arrived there or has no view yet, so callers wait
// for it first.
StatusController* StatusOf(HarnessClient& on, HarnessClient& of) {
    const int actor = Net(of).LocalActorNumber();
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == actor) {
            return p->Object().GetComponent<StatusController>();
        }
    }
    return nullptr;
}

// Waits for the connection before entering the location. A fatal failure in here only leaves this
// function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the whole test.
void Enter(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); }));
    ASSERT_TRUE(h.EnterLocation(c, 1));
}

TEST(StatusController, AJoinerSeesEveryBoostedPlayersEffectWithItsTimeLeft) {
    GameHarness h;
    auto& exp = h.AddClient("exp");
    auto& coins = h.AddClient("coins");
    auto& plain = h.AddClient("plain");
    // The boosts are set before anyone enters a location, so each avatar has to find its owner's
    // running boost when it starts.
    StatusController::SetExpBoostTime(exp.App(), exp.clock->Now());
    StatusController::OnExpBoostSet(exp.App());
    StatusController::SetCoinsBoostTime(coins.App(), coins.clock->Now());
    StatusController::OnCoinsBoostSet(coins.App());
    for (auto* c : {&exp, &coins, &plain}) {
        ASSERT_NO_FATAL_FAILURE(Enter(h, *c));
    }
    // Gives the effects time to reach those present before the newcomer exists, so the newcomer
    // cannot have received that first sending.
    h.Step(120);
    auto& joiner = h.AddClient("joiner");
    ASSERT_NO_FATAL_FAILURE(Enter(h, joiner));
    ASSERT_TRUE(h.StepUntil([&] {
        StatusController* e = StatusOf(joiner, exp);
        StatusController* c = StatusOf(joiner, coins);
        // The pointers are tested first, because an avatar may still be on its way while the
        // condition is polled.
        return e && c && e->ExpBoostObject() && c->CoinsBoostObject();
    })) << "the boosted players resend their effects to the newcomer";
    // Checked only once both effects have arrived, so a missing effect on the others is not merely
    // a late one.
    EXPECT_EQ(StatusOf(joiner, plain)->ExpBoostObject(), nullptr);
    EXPECT_EQ(StatusOf(joiner, plain)->CoinsBoostObject(), nullptr);
    EXPECT_EQ(StatusOf(joiner, exp)->CoinsBoostObject(), nullptr);
    EXPECT_EQ(StatusOf(joiner, exp)->ExpBoostObject()->Name(),
              "Exp boost fx " + std::to_string(StatusController::ExpFxIndex(exp.App())));
    std::vector<engine::MeshRenderer*> beads;
    StatusOf(joiner, exp)->ExpBoostObject()->GetComponentsInChildren(beads, true);
    ASSERT_FALSE(beads.empty());
    // Sent through the text form and back, so the expected colour has the same rounding to 255
    // levels as a stored one; the raw channels could differ slightly and fail an exact comparison.
    const glm::vec4 owners = StatusController::ColorFromText(
        StatusController::ColorToText(StatusController::ExpFxColor(exp.App())));
    // Only red, green and blue are compared, because the text form does not carry alpha.
    EXPECT_EQ(glm::vec3(beads[0]->color), glm::vec3(owners)) << "in the owner's colour";
    EXPECT_NE(StatusOf(plain, exp)->ExpBoostObject(), nullptr) << "those present saw it too";
}

}  // namespace
}  // namespace game

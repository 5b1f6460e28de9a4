/*
 * Plays a whole flag match with four simulated clients and checks what they show and are paid.
 * FlagTestRoom moves avatars and steps frames, while the assertions read panels, controllers and
 * money from a chosen client, so state seen on one client often had to come from another. The
 * stages build on each other: gathering, countdown, match, carrying, final boards, payment. Waits
 * are therefore fatal assertions, since later checks mean nothing once a stage has failed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FlagTestRoom.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagFinalPanel.h"
#include "game/activities/FlagGamePanel.h"
#include "game/activities/FlagGamePanelEntry.h"
#include "game/activities/FlagInitialPanel.h"
#include "game/activities/FlagReward.h"
#include "game/activities/FlagWaitingPanel.h"
#include "game/core/PlayerData.h"
#include "services/AdsTestSteps.h"

namespace game {
namespace {

using testing::FlagTestRoom;
using testing::HarnessClient;
using Room = FlagTestRoom;

// The path is relative to the "Game menu" object. Null comes back when the menu, the child or the
// component is missing, and Active counts null as not shown.
template <typename T>
T* PanelOf(HarnessClient& c, const char* path) {
    engine::GameObject* object = c.App().Find("Game menu");
    engine::GameObject* panel = object ? object->FindChild(path) : nullptr;
    return panel ? panel->GetComponent<T>() : nullptr;
}

bool Active(engine::Component* c) {
    return c && c->Object().ActiveInHierarchy();
}

// Four players from gathering to the final boards: the panels each one sees on the way, a flag that
// changes hands, and each participant paid what the reward gives for their own times.
TEST(FlagMatch, FourPlayersFromGatheringToTheirRewards) {
    Room room;
    std::vector<HarnessClient*> p;
    for (const char* name : {"a", "b", "c", "d"}) {
        p.push_back(&room.Add(name));
    }
    auto* initial = PanelOf<FlagInitialPanel>(*p[0], "FlagInitial");
    ASSERT_NE(initial, nullptr);

    room.StepOnMarker(*p[0]);
    EXPECT_TRUE(Active(initial));
    EXPECT_EQ(initial->PlayersText()->text, "Players: 1/2");
    EXPECT_FALSE(Active(PanelOf<FlagInitialPanel>(*p[1], "FlagInitial"))) << "only for players on the marker";

    room.StepOnMarker(*p[1]);
    // The second player makes up the needed two, so the countdown must begin within half a second
    // (30 frames at 60 per second).
    ASSERT_TRUE(room.StateEverywhere(GameState::WaitingForStart, 30));
    auto* waiting = PanelOf<FlagWaitingPanel>(*p[0], "FlagWaiting");
    EXPECT_TRUE(Active(waiting));
    EXPECT_FALSE(Active(initial));
    // The third and fourth players step on during the countdown, so the match must also take in
    // players beyond the two that started it.
    room.StepOnMarker(*p[2]);
    room.StepOnMarker(*p[3]);
    // The two moves step 2 frames each and this adds 30, so about 0.6 s of the 10 s is gone and
    // the time left, rounded up, still reads 0:10.
    room.h.Step(30);
    EXPECT_EQ(waiting->TimerText()->text, "Game starts in: <color=>0:10</color>");
    ASSERT_TRUE(room.StateEverywhere(GameState::Started, 60 * 11));

    for (HarnessClient* c : p) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(Room::ResultActors(*c).size(), 4u);
        auto* board = PanelOf<FlagGamePanel>(*c, "FlagGame");
        EXPECT_TRUE(Active(board));
        // Nobody has carried the flag yet, and each board starts with its own player on top.
        EXPECT_EQ(board->Entries().front()->NameText()->text, PlayerData::Of(c->App()).PlayerName());
        EXPECT_FALSE(Active(PanelOf<FlagWaitingPanel>(*c, "FlagWaiting")));
    }

    // b carries the flag for a while, then d takes it from b.
    const glm::vec3 flagAt = Room::FlagOf(*p[0])->GetTransform().Position();
    room.Approach(*p[1], flagAt);
    // The pickup is read on a's client, so it counts once b's flag has reached another player.
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(*p[0], *p[1])->HasFlag(); }, 60));
    room.h.Step(60 * 20);
    // The target is taken from b's own client, where b's position is not delayed by the network.
    room.Approach(*p[3], Room::AvatarOf(*p[1], Room::Actor(*p[1]))->GetTransform().Position());
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(*p[0], *p[3])->HasFlag(); }, 60));
    room.h.Step(60 * 5);
    // b has carried for about 20 s and d for about 5 s, so b must lead although d holds the flag
    // now.
    ASSERT_TRUE(
        room.h.StepUntil([&] { return Room::ResultActors(*p[0]).front() == Room::Actor(*p[1]); }, 120))
        << "b leads with the longest flag time on every board";

    // Money is noted before the match ends, so each payment can be checked as a difference.
    std::vector<int> moneyBefore;
    for (HarnessClient* c : p) {
        moneyBefore.push_back(PlayerData::Of(c->App()).Money());
    }
    // About 26 s of the 90 s match have been used, which leaves some 64 s; 70 s of frames cover
    // it.
    ASSERT_TRUE(room.StateEverywhere(GameState::Initial, 60 * 70));
    room.h.Step(2);
    // The longest carrier ends first on every board.
    const auto longest = std::max_element(p.begin(), p.end(), [&](HarnessClient* x, HarnessClient* y) {
        return Room::ControllerOf(*x, *x)->FlagTime() < Room::ControllerOf(*y, *y)->FlagTime();
    });
    const std::string winner = PlayerData::Of((*longest)->App()).PlayerName();
    for (std::size_t i = 0; i < p.size(); ++i) {
        HarnessClient& c = *p[i];
        SCOPED_TRACE(c.name);
        auto* final = PanelOf<FlagFinalPanel>(c, "FlagFinal");
        ASSERT_TRUE(Active(final));
        EXPECT_FALSE(Active(PanelOf<FlagGamePanel>(c, "FlagGame")));
        EXPECT_EQ(Room::FlagOf(c), nullptr) << "the flag is gone";
        FlagGameController* own = Room::ControllerOf(c, c);
        EXPECT_FALSE(own->IsInGame());
        // All four were in the match from its start, so each is credited with the full 90 s.
        EXPECT_NEAR(own->GameTime(), 90.0f, 0.1f);
        EXPECT_EQ(final->Entries().front()->NameText()->text, winner);
        const bool first = winner == PlayerData::Of(c.App()).PlayerName();
        // The expected sum uses this client's own times and its panel's settings. It checks what
        // goes into the reward; the formula has its own test.
        const FlagReward expected =
            ComputeFlagReward(own->GameTime(), own->FlagTime(), first, final->Settings());
        EXPECT_EQ(final->Coins(), expected.coins);
        if (i == 0) {
            // The first player watches the advertisement for the multiplied reward.
            ASSERT_TRUE(testing::Press(c, "Game menu/FlagFinal/Window/AdButton"));
            ASSERT_TRUE(testing::WatchToTheEnd(room.h, c));
            // The multiplied reward replaces the plain coins and is not added to them.
            EXPECT_EQ(PlayerData::Of(c.App()).Money(), moneyBefore[i] + expected.rewardedCoins);
        } else {
            ASSERT_TRUE(testing::Press(c, "Game menu/FlagFinal/Window/NoButton"));
            EXPECT_EQ(PlayerData::Of(c.App()).Money(), moneyBefore[i] + expected.coins);
        }
        EXPECT_FALSE(Active(final)) << "the panel closes once paid";
    }
    // The lower bounds leave a second of slack under the 20 s and 5 s that b and d were given.
    EXPECT_GT(Room::ControllerOf(*p[1], *p[1])->FlagTime(), 19.0f);
    EXPECT_GT(Room::ControllerOf(*p[3], *p[3])->FlagTime(), 4.0f);
    // a never touched the flag, so its time must be exactly zero and needs no tolerance.
    EXPECT_EQ(Room::ControllerOf(*p[0], *p[0])->FlagTime(), 0.0f);
}

}  // namespace
}  // namespace game

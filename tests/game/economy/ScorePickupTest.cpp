/*
 * Tests that a coin shared by several networked players is paid once and then replaced. Each test
 * brings clients into one location, waits until they agree on a single ready item, and moves an
 * avatar onto it. The pickup is settled by the master client, so a touch is followed by waiting
 * for the money to change, not by an immediate check. Extra frames after a payment give a wrong
 * second payment the time to show up.
 */
#include "game/economy/ScoreManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/PlayerData.h"
#include "game/economy/ScoreItem.h"
#include "game/economy/StatusController.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

int Money(HarnessClient& c) {
    return PlayerData::Of(c.App()).Money();
}

// The live items a client sees, and the bursts it shows.
std::vector<ScoreItem*> Items(HarnessClient& c) {
    return c.App().FindObjectsOfType<ScoreItem>();
}
std::size_t Bursts(HarnessClient& c) {
    // Bursts are found by name among the root objects, so one placed under a parent would not be
    // counted.
    std::size_t n = 0;
    for (engine::GameObject* root : c.App().RootObjects()) {
        n += root->Name() == "Score burst" ? 1 : 0;
    }
    return n;
}

PlayerManager* OwnAvatar(HarnessClient& c) {
    for (PlayerManager* p : c.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->IsMine()) {
            return p;
        }
    }
    return nullptr;
}

// Puts the avatar half a unit below the item's centre. Nothing is collected by this call itself:
// the contact is found in later steps, so callers must step the harness afterwards.
void Touch(HarnessClient& c, const ScoreItem& item) {
    OwnAvatar(c)->GetTransform().SetPosition(item.GetTransform().Position() - glm::vec3(0, 0.5f, 0));
}

// Players in the park, each with its avatar, all seeing the one live item.
struct Park {
    GameHarness h;
    std::vector<HarnessClient*> players;

    void Enter(HarnessClient& c) {
        ASSERT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); }));
        ASSERT_TRUE(h.EnterLocation(c, 1));
        // An avatar can exist before the network has given it an id, so a nonzero view id is
        // awaited as well.
        ASSERT_TRUE(h.StepUntil([&] { return OwnAvatar(c) && OwnAvatar(c)->View()->ViewId() != 0; }));
        players.push_back(&c);
    }
    void SetUp(int count) {
        for (int i = 0; i < count; ++i) {
            // A failed ASSERT leaves only the function it stands in. This wrapper passes the
            // failure on, so that a test stops instead of using a half-built park. Clients enter
            // one by one, and the first becomes the master.
            ASSERT_NO_FATAL_FAILURE(Enter(h.AddClient("p" + std::to_string(i))));
        }
        ASSERT_TRUE(EveryoneSeesOneReadyItem());
    }
    // The condition must hold for every player in the same frame. A client that sees two items,
    // none, or one not yet ready keeps the wait going, which covers the change from the old item
    // to the new.
    bool EveryoneSeesOneReadyItem() {
        return h.StepUntil([&] {
            for (HarnessClient* c : players) {
                auto items = Items(*c);
                if (items.size() != 1 || !items[0]->IsReady()) {
                    return false;
                }
            }
            return true;
        });
    }
    int LiveViewId() { return ScoreManager::Instance(players[0]->App())->ActiveItemViewId(); }
};

TEST(ScorePickup, TheCollectorAloneIsPaidThenEveryoneSeesOneBurstAndOneNewItem) {
    Park park;
    ASSERT_NO_FATAL_FAILURE(park.SetUp(3));
    auto& collector = *park.players[1];  // not the master
    // The id is kept because the new item looks the same as the old one, and only a different id
    // proves the replacement.
    const int before = park.LiveViewId();
    const std::vector<int> money = {Money(*park.players[0]), Money(collector), Money(*park.players[2])};

    Touch(collector, *Items(collector)[0]);
    ASSERT_TRUE(park.h.StepUntil([&] { return Money(collector) != money[1]; }));
    EXPECT_EQ(Money(collector), money[1] + 10);
    ASSERT_TRUE(park.EveryoneSeesOneReadyItem()) << "the room never holds two items";
    park.h.Step(2);
    EXPECT_NE(park.LiveViewId(), before);
    EXPECT_EQ(Money(*park.players[0]), money[0]);
    EXPECT_EQ(Money(*park.players[2]), money[2]);
    for (HarnessClient* c : park.players) {
        EXPECT_EQ(Bursts(*c), 1u) << c->name << " shows one burst";
        // Each client must name the same live item as the first player, or later pickups would be
        // matched against different ids.
        EXPECT_EQ(ScoreManager::Instance(c->App())->ActiveItemViewId(), park.LiveViewId());
    }
    // 90 frames are 1.5 seconds, time enough for a repeated payment to appear.
    park.h.Step(90);
    EXPECT_EQ(Money(collector), money[1] + 10) << "paid once";

    // The master's own new item is named by the relay after it registered: it must still be taken.
    Touch(collector, *Items(collector)[0]);
    ASSERT_TRUE(park.h.StepUntil([&] { return Money(collector) == money[1] + 20; }));
}

TEST(ScorePickup, TheCoinsBoostDoublesThePay) {
    Park park;
    ASSERT_NO_FATAL_FAILURE(park.SetUp(2));
    auto& collector = *park.players[0];
    // The boost starts at the collector's own clock time, so it is active for the touch and turns
    // the usual 10 into 20.
    StatusController::SetCoinsBoostTime(collector.App(), collector.clock->Now());
    const int before = Money(collector);
    Touch(collector, *Items(collector)[0]);
    ASSERT_TRUE(park.h.StepUntil([&] { return Money(collector) != before; }));
    EXPECT_EQ(Money(collector), before + 20);
}

// Guards against paying both players when two touch one coin before the master has replaced it.
TEST(ScorePickup, TwoTouchesInOneFramePayOnlyTheFirstCollectorTheMasterHears) {
    Park park;
    ASSERT_NO_FATAL_FAILURE(park.SetUp(3));
    auto& a = *park.players[1];
    auto& b = *park.players[2];
    // The sum is compared because either player may be the one heard first: the test asks for one
    // payment of 10, not for a certain winner.
    const int total = Money(a) + Money(b);
    Touch(a, *Items(a)[0]);
    Touch(b, *Items(b)[0]);
    ASSERT_TRUE(park.h.StepUntil([&] { return Money(a) + Money(b) != total; }));
    park.h.Step(90);
    EXPECT_EQ(Money(a) + Money(b), total + 10) << "one coin, one payment";
    ASSERT_TRUE(park.EveryoneSeesOneReadyItem());
}

TEST(ScorePickup, OnlyTheMasterActsAndAWrongIdDestroysNothing) {
    Park park;
    ASSERT_NO_FATAL_FAILURE(park.SetUp(2));
    auto& master = *park.players[0];
    auto& other = *park.players[1];
    ASSERT_TRUE(Net(master).IsMasterClient());
    const int live = park.LiveViewId();
    const std::size_t masterErrors = master.App().GetLog().Errors().size();
    const std::size_t otherErrors = other.App().GetLog().Errors().size();

    // The message goes to both clients with an id that no live item has. The error counts taken
    // before it show who acted: the master logs a mismatch, the other client logs nothing.
    Net(other).RaiseEvent(
        SCORE_PICKUP_MESSAGE_CODE, ReceiverGroup::All,
        EventContent(mp::protocol::ValueArray{mp::protocol::Value(std::int32_t{live + 1000})}));
    park.h.Step(10);
    EXPECT_EQ(park.LiveViewId(), live) << "nothing destroyed";
    ASSERT_GT(master.App().GetLog().Errors().size(), masterErrors);
    EXPECT_EQ(master.App().GetLog().Errors().back(),
              "Picked up item with ID:'" + std::to_string(live + 1000) +
                  "' doesn't match active item with ID:'" + std::to_string(live) + "'.");
    EXPECT_EQ(other.App().GetLog().Errors().size(), otherErrors)
        << "a client that is not the master ignores it";
    EXPECT_EQ(Items(other).size(), 1u);
}

TEST(ScorePickup, AJoinerCanCollectTheLiveItem) {
    Park park;
    ASSERT_NO_FATAL_FAILURE(park.SetUp(1));
    auto& joiner = park.h.AddClient("joiner");
    // The item was live before this client entered, so it must learn of it on joining. Enter also
    // adds the joiner to the players, so the wait below includes its view.
    ASSERT_NO_FATAL_FAILURE(park.Enter(joiner));
    ASSERT_TRUE(park.EveryoneSeesOneReadyItem());
    const int before = Money(joiner);
    Touch(joiner, *Items(joiner)[0]);
    ASSERT_TRUE(park.h.StepUntil([&] { return Money(joiner) == before + 10; }));
}

}  // namespace
}  // namespace game

/*
 * Runs several game clients in one harness and checks that a seat taken or left on one client
 * shows up on the others. The networked tests connect the clients, bring them into the cinema,
 * move an avatar into a chair's volume and sit it down by the action button or by Interact. Frames
 * must then be stepped, because the other clients learn of the change by message. Occupancy is
 * read as the chair's ActorNumber, where -1 stands for a free chair. The last test needs no
 * network and checks which seat point a given avatar height selects.
 */
#include "game/activities/CinemaChairsManager.h"

#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "game/activities/CinemaChair.h"
#include "game/core/GameClient.h"
#include "game/core/Linker.h"
#include "game/net/EventCodes.h"
#include "game/net/PlayerManager.h"
#include "harness/ClientQueries.h"
#include "ui/MenuTestSteps.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using namespace testing;
using mp::protocol::Value;
using mp::protocol::ValueArray;

constexpr int Cinema = 9;

// Each client holds its own copy of the chairs, so the client passed in decides whose view of the
// chair is read.
CinemaChair& Chair(HarnessClient& c, int index) {
    CinemaChairsManager* manager = CinemaChairsManager::Instance(c.App());
    EXPECT_NE(manager, nullptr) << c.name << " should be in the cinema";
    return *manager->Chairs().at(static_cast<std::size_t>(index));
}

// Player() gives null until the avatar exists, so call this only after EnterCinema has waited for
// it.
PlayerManager& Avatar(HarnessClient& c) {
    return *Linker::Instance(c.App())->Player<PlayerManager>();
}

// Clients enter one after another, each with its avatar present before the next begins. The helper
// returns void because the ASSERT macros need that.
void EnterCinema(GameHarness& h, std::initializer_list<HarnessClient*> clients) {
    for (HarnessClient* c : clients) {
        ASSERT_TRUE(h.EnterLocation(*c, Cinema)) << c->name << " should enter the cinema";
        ASSERT_TRUE(
            h.StepUntil([&] { return Linker::Instance(c->App())->Player<PlayerManager>() != nullptr; }));
    }
    // The newcomer test reads a chair straight after this helper, so the master's account of the
    // chairs has to arrive by the end of these frames.
    h.Step(3);
}

// Walks the avatar into the chair's volume, where the action button offers the seat.
void WalkTo(GameHarness& h, HarnessClient& c, int index) {
    Avatar(c).GetTransform().SetPosition(Chair(c, index).GetTransform().Position() + glm::vec3(0, 0.1f, 0));
    // Setting the position alone does not tell the chair; it notices the avatar only as frames
    // run, hence the polling.
    ASSERT_TRUE(h.StepUntil([&] { return Chair(c, index).PlayerIn(); }, 20))
        << c.name << " reaches the chair";
}

TEST(CinemaChairs, SittingIsSharedAndJumpingStandsUp) {
    GameHarness h;
    auto& sitter = h.AddClient("sitter");
    auto& watcher = h.AddClient("watcher");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, {&sitter, &watcher});
    WalkTo(h, sitter, 3);
    ASSERT_TRUE(ObjectShown(sitter, "Game menu/Game/ActionButton"));
    ASSERT_TRUE(Press(sitter, "Game menu/Game/ActionButton"));
    h.Step(5);
    EXPECT_TRUE(Avatar(sitter).IsSeating());
    EXPECT_TRUE(Chair(sitter, 3).PlayerIn()) << "seating disables the avatar's colliders; the chair keeps it";
    EXPECT_TRUE(ObjectShown(sitter, "Game menu/Game/ExpBoostButton")) << "seated players are offered boosts";
    // The number comes from the sitter's own connection and is compared with the watcher's chair,
    // so a match shows that the message crossed.
    const int actor = Net(sitter).LocalActorNumber();
    EXPECT_EQ(Chair(watcher, 3).ActorNumber(), actor);
    EXPECT_FALSE(Chair(watcher, 3).Available()) << "a taken chair offers nothing to the others";

    // The button is down for exactly one stepped frame and then released, so the later frames run
    // without it.
    engine::InputState::Of(sitter.App()).PressButton("Jump");
    h.Step(1);
    engine::InputState::Of(sitter.App()).ReleaseButton("Jump");
    h.Step(5);
    EXPECT_FALSE(Avatar(sitter).IsSeating());
    EXPECT_EQ(Chair(watcher, 3).ActorNumber(), -1);
    EXPECT_FALSE(ObjectShown(sitter, "Game menu/Game/ExpBoostButton"));
    // With a chair at x = 2, for example, the avatar must end up below x = 1.35.
    EXPECT_LT(Avatar(sitter).GetTransform().Position().x,
              Chair(sitter, 3).GetTransform().Position().x - 0.65f)
        << "put down beside the chair, outside its volume";

    WalkTo(h, sitter, 3);
    EXPECT_TRUE(ObjectShown(sitter, "Game menu/Game/ActionButton")) << "the chair is offered again";
}

TEST(CinemaChairs, TwoPlayersSittingOnOneChairAtOnceTheMessageHeardLastDecides) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& first = h.AddClient("first");
    auto& second = h.AddClient("second");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, {&master, &first, &second});
    WalkTo(h, first, 5);
    WalkTo(h, second, 5);
    Chair(first, 5).Interact();  // both sit in one frame; the relay passes first's message first
    Chair(second, 5).Interact();
    h.Step(3);
    // Each sitter sets its own chair first and then hears the other's message. If first is actor 2
    // and second is actor 3, first's copy ends at 3, second's at 2, and the master, hearing 2 and
    // then 3, ends at 3.
    EXPECT_EQ(Chair(first, 5).ActorNumber(), Net(second).LocalActorNumber());
    EXPECT_EQ(Chair(second, 5).ActorNumber(), Net(first).LocalActorNumber());
    EXPECT_EQ(Chair(master, 5).ActorNumber(), Net(second).LocalActorNumber()) << "the last message decides";

    // Guards against the player whose chair the other's message renamed staying seated for good.
    engine::InputState::Of(first.App()).PressButton("Jump");
    h.Step(1);
    engine::InputState::Of(first.App()).ReleaseButton("Jump");
    h.Step(3);
    EXPECT_FALSE(Avatar(first).IsSeating()) << "jumping stands up whoever the chair names";
    // No jump was pressed on second, so it stays seated although its own copy of the chair names
    // first.
    EXPECT_TRUE(Avatar(second).IsSeating());
}

TEST(CinemaChairs, ANewcomerLearnsTheChairsAndADepartedSittersChairIsFreedWithinAMinute) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& sitter = h.AddClient("sitter");
    auto& newcomer = h.AddClient("newcomer");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, {&master, &sitter});
    WalkTo(h, sitter, 7);
    Chair(sitter, 7).Interact();
    h.Step(3);
    const int sitterActor = Net(sitter).LocalActorNumber();
    // The newcomer enters only after the seat was taken, so it depends on being told the state on
    // arrival.
    EnterCinema(h, {&newcomer});
    EXPECT_EQ(Chair(newcomer, 7).ActorNumber(), sitterActor) << "the master tells the newcomer";

    Net(sitter).Client()->LeaveRoom();
    h.Step(3);
    EXPECT_EQ(Chair(newcomer, 7).ActorNumber(), sitterActor) << "kept until the master's next check";
    const float quarter = 0.25f;
    int frames = 0;
    // The limit is 280 frames of a quarter second, or 70 seconds, so a chair that is never freed
    // fails the check below instead of looping forever.
    while (Chair(newcomer, 7).ActorNumber() != -1 && frames < 70 * 4) {
        h.Step(1, quarter);
        ++frames;
    }
    // Departure can fall anywhere between two checks, so up to one whole period may pass; the
    // extra second covers frame size and delivery.
    EXPECT_LE(frames * quarter, CinemaChairsManager::CHECK_TIME + 1.0f);
    EXPECT_EQ(Chair(master, 7).ActorNumber(), -1);
}

TEST(CinemaChairs, ForgedAndMisshapenMessagesAreDropped) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& sitter = h.AddClient("sitter");
    auto& forger = h.AddClient("forger");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, {&master, &sitter, &forger});
    WalkTo(h, sitter, 2);
    Chair(sitter, 2).Interact();
    h.Step(3);
    const int sitterActor = Net(sitter).LocalActorNumber();

    // The payload is a chair index and an actor number. Raising the event directly skips the
    // forger's own chair code, so only the receivers' checks can stop it.
    Net(forger).RaiseEvent(CINEMA_CHAIR_STATE_MSG_CODE, ReceiverGroup::Others,
                           ValueArray{Value(2), Value(-1)});
    Net(forger).RaiseEvent(CINEMA_CHAIR_STATE_MSG_CODE, ReceiverGroup::Others,
                           ValueArray{Value(4), Value(sitterActor)});
    h.Step(3);
    EXPECT_EQ(Chair(master, 2).ActorNumber(), sitterActor) << "only the sitter or the master frees a chair";
    EXPECT_EQ(Chair(master, 4).ActorNumber(), -1) << "a player cannot seat another";

    // One entry per chair, all free except chair 9, which makes an accepted array easy to
    // recognise.
    std::vector<std::int32_t> states(CinemaChairsManager::Instance(master.App())->Chairs().size(), -1);
    states[9] = sitterActor;
    const int forgerActor = Net(forger).LocalActorNumber();
    Net(sitter).RaiseEvent(CINEMA_CHAIRS_INITIAL_MSG_CODE, std::vector<int>{forgerActor},
                           ValueArray{Value(states)});
    h.Step(3);
    EXPECT_EQ(Chair(forger, 9).ActorNumber(), -1) << "the chairs' initial state counts only from the master";

    // This one comes from the master, so the sender is right and only the length is wrong.
    std::vector<std::int32_t> shorter(23, -1);
    shorter[9] = sitterActor;
    Net(master).RaiseEvent(CINEMA_CHAIRS_INITIAL_MSG_CODE, std::vector<int>{forgerActor},
                           ValueArray{Value(shorter)});
    h.Step(3);
    EXPECT_EQ(Chair(forger, 9).ActorNumber(), -1) << "a chair array of another length is ignored";
    // The same array that was refused from the sitter is accepted from the master, which shows
    // that the earlier refusal was due to the sender and not the content.
    Net(master).RaiseEvent(CINEMA_CHAIRS_INITIAL_MSG_CODE, std::vector<int>{forgerActor},
                           ValueArray{Value(states)});
    h.Step(3);
    EXPECT_EQ(Chair(forger, 9).ActorNumber(), sitterActor);

    Net(master).RaiseEvent(CINEMA_CHAIR_STATE_MSG_CODE, ReceiverGroup::Others, ValueArray{Value("two")});
    h.Step(3);
    EXPECT_TRUE(forger.App().GetLog().Contains("Can't parse cinema chair message. Error: "));
}

TEST(CinemaChair, TheSeatPointFollowsTheAvatarsHeight) {
    WorldTestScene scene;
    RegisterGameComponents(scene.App().ComponentTypes());
    engine::GameObject* object = scene.App().Instantiate("Cinema chair");
    ASSERT_NE(object, nullptr);
    auto* chair = object->GetComponent<CinemaChair>();
    const auto& points = object->GetTransform().Children();
    struct Case {
        float height;
        std::size_t child;  // 0 normal, 1 tall, 2 short
    };
    // Both limits belong to the range above them: 1.49 picks the short point and 1.5 the normal
    // one, 2.49 still the normal one and 2.5 the tall one.
    for (const Case& c :
         {Case{1.2f, 2}, Case{1.49f, 2}, Case{1.5f, 0}, Case{2.49f, 0}, Case{2.5f, 1}, Case{2.8f, 1}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(chair->GetSeatPoint(c.height), points[c.child]);
    }
}

}  // namespace
}  // namespace game

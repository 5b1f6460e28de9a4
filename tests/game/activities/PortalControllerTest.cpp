/*
 * Runs several clients together to check how they agree on a portal's opening, destination, first
 * traveller and departure. The master's schedule opens a portal and messages carry that to the
 * others, so the tests move clocks, step frames and compare the clients' own controllers. A portal
 * goes from Closed through StartAnimation to Initial, then to WaitingDelay or Ready after an
 * acceptance, or to EndAnimation when its life runs out. Clients must be connected and in the park
 * before the clocks are moved and the portal is looked up.
 */
#include "game/activities/PortalController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "activities/PortalTestSteps.h"
#include "engine/ui/Text.h"
#include "game/activities/PortalBase.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "harness/ClientQueries.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;
using mp::protocol::Value;
using mp::protocol::ValueArray;

// The client must already be in the park, because the result is dereferenced. EXPECT is used since
// a fatal assertion needs a function returning void.
PortalController& A(HarnessClient& c) {
    PortalController* portal = PortalOf(c, "Portal A");
    EXPECT_NE(portal, nullptr) << c.name << " should have the park's portal A";
    return *portal;
}

// Clients enter one after another in the order given. Tests that rely on a certain master pass
// that client first, so that it is the first into the room.
void EnterPark(GameHarness& h, std::initializer_list<HarnessClient*> clients) {
    for (HarnessClient* c : clients) {
        ASSERT_TRUE(h.EnterLocation(*c, Park)) << c->name << " should enter the park";
    }
    h.Step(3);
}

// Moves the clocks past portal A's first appearance and steps until every client shows it open.
void OpenPortalA(GameHarness& h) {
    AdvanceClocks(h, 91.0);
    ASSERT_TRUE(h.StepUntil([&] {
        // This looks at each client of the harness, so each one must be in the park before the
        // call. Initial means that the opening animation is over.
        for (std::size_t i = 0; i < h.ClientCount(); ++i) {
            if (A(h.Client(i)).State() != PortalState::Initial) {
                return false;
            }
        }
        return true;
    })) << "portal A should open on every client";
}

// Both parts are needed: being in a room does not tell which scene is loaded, and the scene alone
// does not tell that a room was joined.
bool InRoomOf(HarnessClient& c, int scene) {
    return Net(c).InRoom() && c.App().ActiveSceneIndex() == scene;
}

TEST(PortalController, OnlyTheMasterOpensAndEachPortalHearsOnlyItsOwnCodes) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& other = h.AddClient("other");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master, &other});
    PortalController* otherB = PortalOf(other, "Portal B");
    ASSERT_NE(otherB, nullptr);
    EXPECT_EQ(A(other).RoomStartTime(), otherB->RoomStartTime()) << "both portals take the room's start time";
    EXPECT_EQ(A(other).RoomStartTime(), A(master).RoomStartTime());

    // Records the code of each event that reaches the second client from here on; events from
    // entering the park are not counted.
    std::vector<int> heard;
    auto sub = Net(other).EventReceived.Subscribe([&](const RoomEvent& e) { heard.push_back(e.code); });
    // Just the second client's clock passes the opening time. The master's stays behind, so
    // nothing may open yet.
    other.clock->Advance(91.0);
    h.Step(5);
    EXPECT_EQ(A(other).State(), PortalState::Closed) << "a non-master never opens by its own schedule";

    master.clock->Advance(91.0);
    ASSERT_TRUE(h.StepUntil([&] { return A(other).State() == PortalState::StartAnimation; }));
    EXPECT_EQ(A(master).State(), PortalState::StartAnimation);
    EXPECT_EQ(A(other).LocationId(), A(master).LocationId()) << "the destination comes from the master";
    EXPECT_EQ(otherB->State(), PortalState::Closed) << "portal B does not hear portal A's start";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), PORTAL_START_MESSAGE_CODE), 1);
    // Portal B has offset 1, so its start message would use the next code. A zero here shows that
    // B sent nothing, not merely that it ignored something.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), PORTAL_START_MESSAGE_CODE + 1), 0);

    ASSERT_TRUE(h.StepUntil([&] { return A(other).State() == PortalState::Initial; }));
    A(other).OnPortalAccepted();
    h.Step(3);
    // The second client sent this message itself and hears it once, so an initiator message also
    // comes back to its sender.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), PORTAL_INITIATOR_MESSAGE_CODE), 1);
    EXPECT_EQ(otherB->InitiatorNumber(), -1) << "portal B does not hear portal A's initiator";
}

TEST(PortalController, MessagesFromTheWrongSenderOrMalformedAreDropped) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& forger = h.AddClient("forger");
    auto& victim = h.AddClient("victim");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master, &forger, &victim});
    // Raises the event directly, past the sender's own portal controller, so any content can be
    // sent. The three frames let it arrive and be handled.
    const auto sendFromForger = [&](std::uint8_t code, EventContent content) {
        Net(forger).RaiseEvent(code, ReceiverGroup::Others, content);
        h.Step(3);
    };
    // The content is well formed, so the sender is the one reason left to refuse it.
    sendFromForger(PORTAL_START_MESSAGE_CODE, ValueArray{Value(4)});
    EXPECT_EQ(A(victim).State(), PortalState::Closed) << "a start message counts only from the master";
    sendFromForger(PORTAL_ALREADY_OPENED_MSG_CODE, ValueArray{Value(4), Value(30.0f), Value(0.0f), Value(4)});
    EXPECT_EQ(A(victim).State(), PortalState::Closed)
        << "an already-opened message counts only from the master";

    // The portal is opened properly first, so that an initiator message would count if its sender
    // were right.
    OpenPortalA(h);
    sendFromForger(PORTAL_INITIATOR_MESSAGE_CODE, ValueArray{Value(Net(victim).LocalActorNumber())});
    EXPECT_EQ(A(victim).InitiatorNumber(), -1) << "an initiator message naming another actor is forged";
    EXPECT_EQ(A(victim).State(), PortalState::Initial);
    // The log entry shows that the message arrived and was refused; an unchanged state alone could
    // also mean that it was never delivered.
    EXPECT_TRUE(victim.App().GetLog().Contains("Dropped a portal initiator message"));

    // Here the sender is right and the content is wrong: text where a number is expected.
    Net(master).RaiseEvent(PORTAL_START_MESSAGE_CODE, ReceiverGroup::Others, ValueArray{Value("far away")});
    h.Step(3);
    EXPECT_TRUE(victim.App().GetLog().Contains("Can't parse portal message. Error: "));
    EXPECT_EQ(A(victim).State(), PortalState::Initial) << "a malformed start message changes nothing";
}

TEST(PortalController, SimultaneousAcceptancesTheFirstHeardTravelsTheOtherAfterTheDelay) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& first = h.AddClient("first");
    auto& second = h.AddClient("second");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master, &first, &second});
    OpenPortalA(h);
    const int destination = A(master).LocationId();
    const int firstActor = Net(first).LocalActorNumber();

    A(first).OnPortalAccepted();  // the harness steps "first" before "second": its message is sent first
    A(second).OnPortalAccepted();
    // Two frames are enough for both acceptances to go round, but far too few for the delay to
    // end.
    h.Step(2);
    EXPECT_EQ(A(master).InitiatorNumber(), firstActor);
    EXPECT_EQ(A(second).InitiatorNumber(), firstActor) << "the first message received wins";
    EXPECT_EQ(A(second).State(), PortalState::WaitingDelay) << "the loser waits out the delay";
    // Leaving takes several steps, so the winner may be seen either still changing connection or
    // already out of the room.
    EXPECT_TRUE(Net(first).IsConnectionInProgress() || !Net(first).InRoom()) << "the winner leaves at once";

    ASSERT_TRUE(h.StepUntil([&] { return InRoomOf(first, destination); }));
    EXPECT_TRUE(Net(second).InRoom() && second.App().ActiveSceneIndex() == Park) << "still waiting";
    // Ten seconds of frames cover the rest of the delay and the second player's own journey.
    ASSERT_TRUE(h.StepUntil([&] { return InRoomOf(second, destination); }, 60 * 10));
    // A location can have more than one room, so equal names prove that the two really met.
    EXPECT_EQ(Net(first).Client()->CurrentRoom().name, Net(second).Client()->CurrentRoom().name);
    EXPECT_EQ(PlayerData::Of(second.App()).PrePortalLocation(), Park);
}

TEST(PortalController, WithoutADelayTheFirstInitiatorMakesTheOthersReady) {
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& goer = h.AddClient("goer");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master, &goer});
    // Configure changes one client's controller, so both must be given the zero delay, and before
    // anyone accepts.
    for (HarnessClient* c : {&master, &goer}) {
        A(*c).Configure(nlohmann::json{{"initialDelayTime", 0.0}});
    }
    OpenPortalA(h);
    const int goerActor = Net(goer).LocalActorNumber();
    A(goer).OnPortalAccepted();
    h.Step(3);
    // The master has not accepted anything. Hearing the initiator is enough to make it Ready, with
    // no WaitingDelay in between.
    EXPECT_EQ(A(master).State(), PortalState::Ready);
    EXPECT_EQ(A(master).InitiatorNumber(), goerActor);
}

TEST(PortalController, LateJoinersSeeTheMastersPortal) {
    struct Case {
        const char* name;
        bool waitUntilOpen;    // join while Initial, else during the opening animation
        float lifeLeftAtJoin;  // seconds the master's portal still has, when open
    };
    for (const Case& c : {Case{"initial", true, 12.5f}, Case{"opening", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        auto& master = h.AddClient("master");
        auto& joiner = h.AddClient("joiner");
        ASSERT_TRUE(h.ConnectAll());
        // The joiner is connected but stays outside, so it can learn about the open portal only by
        // joining later.
        EnterPark(h, {&master});
        AdvanceClocks(h, 91.0);
        // One frame lets the master notice that its time has come; the opening animation is then
        // still running.
        h.Step(1);
        ASSERT_EQ(A(master).State(), PortalState::StartAnimation);
        if (c.waitUntilOpen) {
            // Runs the master's portal down to 12.5 s of life, with a minute of frames as the
            // limit.
            ASSERT_TRUE(h.StepUntil([&] { return A(master).LifeLeft() <= c.lifeLeftAtJoin; }, 60 * 60));
        }
        Net(joiner).JoinOrCreateLocation(Park);
        ASSERT_TRUE(
            h.StepUntil([&] { return InRoomOf(joiner, Park) && A(joiner).State() != PortalState::Closed; }));
        EXPECT_EQ(A(joiner).LocationId(), A(master).LocationId());
        if (!c.waitUntilOpen) {
            EXPECT_EQ(A(joiner).State(), PortalState::StartAnimation);
            EXPECT_TRUE(A(joiner).View()->IsOpening()) << "the joiner plays the full opening";
            // The checks below concern a portal that is already open, so the opening case ends
            // here.
            continue;
        }
        EXPECT_EQ(A(joiner).State(), PortalState::Initial) << "open at once, without the opening";
        EXPECT_FALSE(A(joiner).View()->IsOpening());
        // The joiner takes over the master's remaining life and does not start a full one. The
        // tolerance of 0.1 s leaves 6 frames for joining.
        EXPECT_NEAR(A(joiner).LifeLeft(), 12.5f, 0.1f);
        int frames = 0;
        // 12.5 s are 750 frames. The limit of 1200 ends the loop if the portal does not close, and
        // the check after it then fails.
        while (A(joiner).State() == PortalState::Initial && frames < 60 * 20) {
            h.Step(1);
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, 12.5f, 0.1f) << "it closes 12.5 seconds later";
        EXPECT_EQ(A(joiner).State(), PortalState::EndAnimation);
    }
}

// The master tells a joiner how long its portal has left; a time beyond the portal's own life or below
// zero is cut to the life, so the caption's whole seconds stay within it.
TEST(PortalController, ALifeOrDelayToldBeyondThePortalsOwnLifeIsCutToIt) {
    struct Case {
        const char* name;
        PortalState state;
        float lifeLeft;
        float delayLeft;
        float expectedLife;
        const char* caption;
    };
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& joiner = h.AddClient("joiner");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master, &joiner});
    // The joiner is given a life of 30 s, which sets the upper limit expected in the table.
    A(joiner).Configure(nlohmann::json{{"lifeTime", 30.0}});
    engine::GameObject* caption = joiner.App().Find("Portal A")->FindChild("View/Caption/Text");
    ASSERT_NE(caption, nullptr);
    // The messages go to the joiner alone, so the master's own portal is not disturbed.
    const std::vector<int> toJoiner{Net(joiner).LocalActorNumber()};
    // 3.0e9 is beyond a 32-bit int, whose largest value is about 2.1e9, and converting such a
    // float to int is undefined in C++. The time must be limited before the caption turns it into
    // whole seconds. The cases share one joiner, so each message also has to replace the state
    // left by the one before.
    for (const Case& c :
         {Case{"past an int", PortalState::Initial, 3.0e9f, 0.0f, 30.0f, "30 s"},
          Case{"largest float", PortalState::WaitingDelay, 3.4e38f, 3.4e38f, 30.0f, "30 s"},
          Case{"negative", PortalState::Initial, -5.0f, 0.0f, 0.0f, "0 s"},
          Case{"far below an int", PortalState::WaitingDelay, -3.0e9f, -3.0e9f, 0.0f, "0 s"}}) {
        SCOPED_TRACE(c.name);
        Net(master).RaiseEvent(PORTAL_ALREADY_OPENED_MSG_CODE, toJoiner,
                               ValueArray{Value(static_cast<std::int32_t>(c.state)), Value(c.lifeLeft),
                                          Value(c.delayLeft), Value(2)});
        h.Step(3);
        // Shows that the message was taken with its times corrected, not dropped as a whole.
        EXPECT_NE(A(joiner).State(), PortalState::Closed);
        EXPECT_NEAR(A(joiner).LifeLeft(), c.expectedLife, 0.2f) << "a frame or two after the message";
        // The delay may count slightly below zero in the frames after the message, hence the small
        // margin.
        EXPECT_GE(A(joiner).DelayLeft(), -0.1f);
        EXPECT_LE(A(joiner).DelayLeft(), 30.0f);
        const std::string& text = caption->GetComponent<engine::Text>()->text;
        // The seconds form the caption's last line and are rounded up: three frames after a cut to
        // 30, about 29.95 s are left and it still reads 30 s.
        EXPECT_TRUE(text.ends_with(std::string("\n") + c.caption)) << text;
    }
}

TEST(PortalController, AMasterWhoJoinedAfterTheCreatorLeftOpensOnTheRoomsSchedule) {
    GameHarness h;
    auto& creator = h.AddClient("creator");
    auto& heir = h.AddClient("heir");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&creator});
    // Kept from the creator's client, which is gone by the time the heir's schedule matters.
    const engine::DateTime roomStart = A(creator).RoomStartTime();
    AdvanceClocks(h, 30.0);
    EnterPark(h, {&heir});
    EXPECT_EQ(A(heir).RoomStartTime(), roomStart) << "the cached start time is taken";
    Net(creator).Client()->LeaveRoom();
    // The clocks may move on only once the heir is master, since other clients do not open portals
    // by themselves.
    ASSERT_TRUE(h.StepUntil([&] { return Net(heir).IsMasterClient(); }));
    // 30 + 61 = 91 s have passed since the room began but just 61 s since the heir came in, so
    // counting from its own arrival would leave the portal closed.
    AdvanceClocks(h, 61.0);  // 91 s after the room started
    h.Step(1);
    EXPECT_EQ(A(heir).State(), PortalState::StartAnimation) << "the heir counts from the room's start";
}

TEST(PortalController, TheTravelEffectShowsOnceEvenWhenTravelIsAskedAgain) {
    GameHarness h;
    auto& master = h.AddClient("master");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&master});
    // Without a delay, accepting starts the journey at once and the effect can be checked with no
    // waiting.
    A(master).Configure(nlohmann::json{{"initialDelayTime", 0.0}});
    OpenPortalA(h);
    engine::GameObject* effectCamera = engine::FindUiObject(master.App(), "Game menu/PortalEffectCamera");
    ASSERT_NE(effectCamera, nullptr);
    A(master).OnPortalAccepted();
    EXPECT_TRUE(effectCamera->ActiveSelf()) << "accepting shows the travel effect";
    // The camera is switched off by hand so that a second showing would be noticed. Travel is then
    // asked for again in the same frame and once more a frame later.
    effectCamera->SetActive(false);
    A(master).OnPortalAccepted();
    h.Step(1);
    A(master).OnPortalAccepted();
    EXPECT_FALSE(effectCamera->ActiveSelf()) << "the effect is not shown a second time";
}

// Three players in the park: the portal opens, two walk in and accept, both end in one room of the
// destination, the third stays.
TEST(PortalTrip, TwoOfThreePlayersTravelTogetherAndTheThirdStays) {
    GameHarness h;
    auto& stayer = h.AddClient("stayer");
    auto& leader = h.AddClient("leader");
    auto& follower = h.AddClient("follower");
    ASSERT_TRUE(h.ConnectAll());
    EnterPark(h, {&stayer, &leader, &follower});
    OpenPortalA(h);
    const int destination = A(stayer).LocationId();
    // If the destination were the park itself, the arrival checks below would hold without any
    // journey.
    ASSERT_NE(destination, Park);

    // The leader accepts before the follower walks in, so it is known which of them is the first
    // initiator.
    for (HarnessClient* c : {&leader, &follower}) {
        engine::Transform* avatar = Linker::Instance(c->App())->PlayerTransform();
        ASSERT_NE(avatar, nullptr);
        // Placing the avatar on the portal stands in for walking in; the dialog must follow within
        // 10 frames.
        avatar->SetPosition(c->App().Find("Portal A")->GetTransform().Position());
        ASSERT_TRUE(h.StepUntil([&] { return ObjectShown(*c, "Game menu/PortalDialog"); }, 10))
            << c->name << " walks in and is asked";
        ASSERT_TRUE(Press(*c, "Game menu/PortalDialog/AcceptButton"));
        EXPECT_FALSE(ObjectShown(*c, "Game menu/PortalDialog"));
        // Lets the acceptance reach the other clients before the next player walks in.
        h.Step(2);
    }
    // The follower has to wait out the delay after the leader's acceptance, so the limit is 12 s
    // of frames.
    ASSERT_TRUE(h.StepUntil([&] { return InRoomOf(leader, destination) && InRoomOf(follower, destination); },
                            60 * 12));
    EXPECT_EQ(Net(leader).Client()->CurrentRoom().name, Net(follower).Client()->CurrentRoom().name);
    EXPECT_TRUE(InRoomOf(stayer, Park));
    // The departures reach the stayer over the network, so its player list is waited for and not
    // read at once.
    ASSERT_TRUE(h.StepUntil([&] { return Net(stayer).RoomPlayers().size() == 1; }));
    EXPECT_EQ(PlayerData::Of(leader.App()).PrePortalLocation(), Park);
}

}  // namespace
}  // namespace game

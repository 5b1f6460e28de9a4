/*
 * Runs several game clients against one relay inside a harness and checks how a networked object
 * behaves on its owner's side and on the others' copies. Enter brings a client into the shared
 * location, SpawnAvatar creates an object there, and Meeting chains both so that a test starts
 * with an owner's view and its remote copy. From there calls and states travel while the test
 * steps frames, and the results are read on the receiving client. Some tests skip the relay and
 * hand a message straight to the receiver's NetworkObjects, so that the receiver's own checks are
 * what gets exercised.
 */
#include "game/net/NetworkView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/Rigidbody.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

// Serves both as the location number to join and as the scene index to expect, so the two have to
// agree for Enter to finish.
constexpr int Location = 2;

NetworkObjects& Objects(HarnessClient& c) {
    return *NetworkObjects::Of(c.App());
}

// Joining is asked for only once the client reports ready. Being in the room and having the scene
// active are separate conditions, and both are awaited because the tests need the room's messages
// and the scene's objects.
void Enter(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); }));
    Net(c).JoinOrCreateLocation(Location);
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom() && c.App().ActiveSceneIndex() == Location; }))
        << c.name << " should be in the location";
}

// Spawns a networked avatar and waits until the relay has named it.
NetworkView& SpawnAvatar(GameHarness& h, HarnessClient& c, glm::vec3 at = {0, 0, 0}) {
    // The view comes back before the relay has given it an id, so ViewId() is 0 at first. Other
    // clients can look the object up only by the id awaited below.
    NetworkView* view = Objects(c).Instantiate("Avatar", at, glm::quat(1, 0, 0, 0));
    // EXPECT is used because the ASSERT macros need a function that returns void, and this one
    // returns a reference.
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(h.StepUntil([&] { return view->ViewId() != 0; }));
    view->Object().GetComponent<engine::Rigidbody>()->SetKinematic(true);  // moved by the test alone
    return *view;
}

// Two players in one location, the first with an avatar the second sees.
struct Meeting {
    // Must stay the first member: members are initialised in declaration order, and the two
    // clients below are created through it.
    GameHarness h;
    HarnessClient& owner = h.AddClient("owner");
    HarnessClient& other = h.AddClient("other");
    NetworkView* mine = nullptr;
    NetworkView* copy = nullptr;

    // The order matters. The owner's avatar exists before the other client enters, so the copy
    // reaches it as an object already present in the room. Tests wrap this call in
    // ASSERT_NO_FATAL_FAILURE because a failed ASSERT leaves only the function it stands in, and
    // the pointers would then still be null.
    void SetUp() {
        Enter(h, owner);
        mine = &SpawnAvatar(h, owner);
        Enter(h, other);
        ASSERT_TRUE(h.StepUntil([&] { return Objects(other).Find(mine->ViewId()) != nullptr; }));
        copy = Objects(other).Find(mine->ViewId());
    }
};

TEST(NetworkView, JoinerGetsPresentObjectWithItsOwner) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    EXPECT_TRUE(m.mine->IsMine());
    EXPECT_FALSE(m.copy->IsMine());
    EXPECT_EQ(m.copy->OwnerActor(), Net(m.owner).LocalActorNumber());
    EXPECT_EQ(m.copy->TemplateName(), "Avatar");
    EXPECT_FALSE(m.copy->IsRoomObject());
    // SpawnAvatar made only the owner's body kinematic, on the owner's client, so the flag seen
    // here was set on the receiving side.
    EXPECT_TRUE(m.copy->Object().GetComponent<engine::Rigidbody>()->IsKinematic())
        << "a remote copy is placed by its owner's states, not simulated";
}

TEST(NetworkView, CallsReachEveryViewOfTheObjectWithTypedArguments) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    struct Seen {
        int sender;
        int i;
        float f;
        bool b;
        std::string s;
        glm::vec3 v;
        glm::quat q;
    };
    std::vector<Seen> onOwner, onOther;
    // The handlers keep references to the two vectors, which therefore have to outlive the steps
    // in which calls arrive. The sender's actor number comes first and is not part of the
    // registered argument types.
    auto attach = [](NetworkView& view, std::vector<Seen>& seen) {
        view.RegisterRpc<int, float, bool, std::string, glm::vec3, glm::quat>(
            "Probe", [&seen](int sender, int i, float f, bool b, std::string s, glm::vec3 v, glm::quat q) {
                seen.push_back({sender, i, f, b, std::move(s), v, q});
            });
    };
    attach(*m.mine, onOwner);
    attach(*m.copy, onOther);
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));

    m.mine->Rpc("Probe", RpcTarget::All,
                MakeRpcArgs(7, 1.5f, true, std::string("hi"), glm::vec3(1, 2, 3), turn));
    // Together with the call above this gives one run on the owner (All) and two on the other
    // client (All, then Others), in the order sent. The empty string and false check that such
    // values still count as arguments.
    m.mine->Rpc("Probe", RpcTarget::Others, MakeRpcArgs(8, 0.0f, false, std::string(), glm::vec3(0), turn));
    m.h.Step(3);

    ASSERT_EQ(onOwner.size(), 1u) << "All includes the sender, Others does not";
    ASSERT_EQ(onOther.size(), 2u);
    EXPECT_EQ(onOther[0].sender, Net(m.owner).LocalActorNumber());
    EXPECT_EQ(onOther[0].i, 7);
    EXPECT_FLOAT_EQ(onOther[0].f, 1.5f);
    EXPECT_TRUE(onOther[0].b);
    EXPECT_EQ(onOther[0].s, "hi");
    EXPECT_EQ(onOther[0].v, glm::vec3(1, 2, 3));
    // Two unit quaternions have a dot product of 1 when they are equal, which leaves room for
    // rounding in transport.
    EXPECT_NEAR(glm::dot(onOther[0].q, turn), 1.0f, 1e-6f);
    EXPECT_EQ(onOther[1].i, 8);
}

TEST(NetworkView, CallWithWrongArgumentsIsLoggedAndNotRun) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    int runs = 0;
    // The registered signature is a single int; the handler's first parameter is the sender. The
    // calls below break it in two ways, one by type (a string) and one by count (two ints), hence
    // two log entries and no run.
    m.copy->RegisterRpc<int>("SetPlayerModel", [&](int, int) { ++runs; });
    m.mine->Rpc("SetPlayerModel", RpcTarget::Others, MakeRpcArgs(std::string("3")));
    m.mine->Rpc("SetPlayerModel", RpcTarget::Others, MakeRpcArgs(3, 4));
    m.h.Step(3);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(m.other.App().GetLog().Count(engine::LogLevel::Error, "Dropped call SetPlayerModel"), 2u);
}

// A peer could otherwise move or re-dress someone else's avatar.
TEST(NetworkView, CallsAndStatesForgedByANonOwnerAreDropped) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    auto& third = m.h.AddClient("third");
    Enter(m.h, third);
    ASSERT_TRUE(m.h.StepUntil([&] { return Objects(third).Find(m.mine->ViewId()) != nullptr; }));
    int runs = 0;
    m.copy->RegisterRpc<int>("SetPlayerModel", [&](int, int) { ++runs; });
    const int forger = Net(third).LocalActorNumber();

    // Goes through the third player's relay client directly, because that player's own view would
    // not be the owner's. The sender number is still the forger's, and the receiving side compares
    // it with the view's owner.
    Net(third).Client()->Rpc(m.mine->ViewId(), "SetPlayerModel", mp::protocol::RpcTarget::All,
                             MakeRpcArgs(5));
    m.h.Step(3);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(m.other.App().GetLog().Contains("Dropped call SetPlayerModel on view " +
                                                std::to_string(m.mine->ViewId()) + " from actor " +
                                                std::to_string(forger) + ": not its owner."));

    // The relay refuses such a state too; this plays one that got through anyway.
    const glm::vec3 before = m.copy->GetTransform().Position();
    // Hands the state to the receiver as if the relay had delivered it. The target is far from the
    // avatar, so even a partial blend towards it would show.
    Objects(m.other).OnObjectState(m.mine->ViewId(), {{50, 0, 50}, {}, {}}, forger);
    // Twenty frames are about a third of a second, longer than the 0.1 s by which copies are shown
    // late. An accepted state would have taken effect by then, and the exact comparison below
    // works because the owner stands still.
    m.h.Step(20);
    EXPECT_EQ(m.copy->GetTransform().Position(), before);
    EXPECT_TRUE(m.other.App().GetLog().Contains("Dropped state of view " + std::to_string(m.mine->ViewId()) +
                                                " from actor " + std::to_string(forger) +
                                                ": not its owner."));
}

TEST(NetworkView, UnusablePositionsAndRotationsFromTheOwnerAreRefused) {
    // Guards against a remote avatar sent to infinity by a NaN, an infinity or a zero quaternion.
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    const int owner = Net(m.owner).LocalActorNumber();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 before = m.copy->GetTransform().Position();
    Objects(m.other).OnObjectState(m.mine->ViewId(), {{nan, 0, 0}, {}, {}}, owner);
    Objects(m.other).OnObjectState(m.mine->ViewId(), {{0, inf, 0}, {}, {}}, owner);
    // The position is valid here and only the rotation is not, so this checks that one bad part
    // refuses the whole state.
    Objects(m.other).OnObjectState(m.mine->ViewId(), {{1, 0, 1}, {0, 0, 0, 0}, {}}, owner);
    m.h.Step(20);
    const glm::vec3 after = m.copy->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    // The avatar was spawned at the origin. Had the state at (1, 0, 1) been accepted, the copy
    // would have moved about 1.41, well past the 0.5 allowed.
    EXPECT_NEAR(glm::distance(after, before), 0.0f, 0.5f);
    EXPECT_TRUE(m.other.App().GetLog().Contains("Dropped state of view " + std::to_string(m.mine->ViewId()) +
                                                " from actor " + std::to_string(owner) +
                                                ": not a usable position."));

    int seats = 0;
    m.copy->RegisterRpc<glm::vec3, glm::quat>("TestSeat", [&](int, glm::vec3, glm::quat) { ++seats; });
    Objects(m.other).OnRpc(m.mine->ViewId(), "TestSeat",
                           MakeRpcArgs(glm::vec3(nan, 0, 0), glm::quat(1, 0, 0, 0)), owner);
    Objects(m.other).OnRpc(m.mine->ViewId(), "TestSeat",
                           MakeRpcArgs(glm::vec3(0, 0, 0), glm::quat(0, 0, 0, 0)), owner);
    // The one valid call of the three. It shows that the handler is registered and the sender
    // accepted, so a count of 1 means the other two were refused for their values.
    Objects(m.other).OnRpc(m.mine->ViewId(), "TestSeat",
                           MakeRpcArgs(glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0)), owner);
    m.h.Step();
    EXPECT_EQ(seats, 1) << "a call whose point or rotation is unusable does not run";
}

TEST(NetworkView, RemoteCopyFollowsTheOwnerWithinABoundedError) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    auto& owned = m.mine->GetTransform();
    const float speed = 4.0f;  // m/s, a brisk walk
    float worst = 0.0f;
    // At 60 frames a second this is three seconds of walking, 12 m in all, with the rotation
    // changing as well.
    for (int frame = 0; frame < 180; ++frame) {
        owned.SetPosition(owned.Position() + glm::vec3(speed / 60.0f, 0, 0));
        owned.SetRotation(glm::angleAxis(frame * 0.01f, glm::vec3(0, 1, 0)));
        m.h.Step();
        // The first half second is left out, while the copy has too few states to be at its steady
        // distance.
        if (frame > 30) {
            worst = std::max(worst, glm::distance(owned.Position(), m.copy->GetTransform().Position()));
        }
    }
    // Shown 0.1 s in the past, one state every 1/15 s, a frame of transport each way.
    EXPECT_LT(worst, speed * 0.25f) << "the copy trails by about the interpolation delay, no more";
    // A distance of zero throughout would mean that no delay was being measured at all.
    EXPECT_GT(worst, 0.0f);

    m.h.Step(30);
    EXPECT_LT(glm::distance(owned.Position(), m.copy->GetTransform().Position()), 1e-4f)
        << "once the owner stops, the copy settles where it stands";
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(owned.Rotation(), m.copy->GetTransform().Rotation())), 1.0f, 1e-5f);
}

TEST(NetworkView, CopiesMoveSmoothlyBetweenStates) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    auto& owned = m.mine->GetTransform();
    std::vector<float> xs;
    for (int frame = 0; frame < 90; ++frame) {
        owned.SetPosition(owned.Position() + glm::vec3(3.0f / 60.0f, 0, 0));
        m.h.Step();
        xs.push_back(m.copy->GetTransform().Position().x);
    }
    int still = 0;
    // Skips the start-up frames. With a state every 1/15 s and a frame every 1/60 s, a copy that
    // jumped only on arrival would stand still in three frames of four, and the count below would
    // show it.
    for (std::size_t i = 40; i < xs.size(); ++i) {
        EXPECT_GE(xs[i], xs[i - 1]) << "never steps back";
        still += xs[i] == xs[i - 1] ? 1 : 0;
    }
    EXPECT_EQ(still, 0) << "moves every frame, not only when a state arrives";
}

TEST(NetworkView, LeavingPlayersObjectsDisappearFromTheOthers) {
    Meeting m;
    ASSERT_NO_FATAL_FAILURE(m.SetUp());
    // Both numbers are read before leaving, since the owner's view goes away with the room.
    const int viewId = m.mine->ViewId();
    const int leaver = Net(m.owner).LocalActorNumber();
    // Leaves through the relay client while the application keeps running, so the leaver's own
    // side can be inspected afterwards too.
    Net(m.owner).Client()->LeaveRoom();
    ASSERT_TRUE(m.h.StepUntil([&] { return Objects(m.other).Find(viewId) == nullptr; }));
    m.h.Step();
    for (NetworkView* view : m.other.App().FindObjectsOfType<NetworkView>()) {
        EXPECT_NE(view->OwnerActor(), leaver) << "every object of the leaver goes";
    }
    EXPECT_EQ(m.owner.App().FindObjectsOfType<NetworkView>().size(), 0u)
        << "out of the room, its objects are gone on the leaver's side too";
}

TEST(NetworkView, OutOfARoomEveryViewIsMineAndCallsToAllRunAtOnce) {
    GameHarness h;
    auto& c = h.AddClient("alone");
    h.Step(2);
    EXPECT_EQ(Objects(c).Instantiate("Avatar", {}, glm::quat(1, 0, 0, 0)), nullptr)
        << "nothing is announced out of a room";
    // Created by the application and not through NetworkObjects, so the object has a view but no
    // id.
    auto* object = c.App().Instantiate("Avatar");
    ASSERT_NE(object, nullptr);
    auto& view = *object->GetComponent<NetworkView>();
    std::vector<int> seen;
    view.RegisterRpc<int>("SetPlayerModel", [&](int, int charIndex) { seen.push_back(charIndex); });

    EXPECT_TRUE(view.IsMine());
    EXPECT_FALSE(view.IsNetworked());
    // No frame is stepped between the calls and the check, so the handler has to run inside Rpc
    // itself. Others has nobody to reach out of a room, which leaves only the 4.
    view.Rpc("SetPlayerModel", RpcTarget::All, MakeRpcArgs(4), true);
    view.Rpc("SetPlayerModel", RpcTarget::Others, MakeRpcArgs(5));
    EXPECT_EQ(seen, std::vector<int>{4});
}

}  // namespace
}  // namespace game

/*
 * Runs simulated clients against the relay inside a harness and checks how NetworkManager joins,
 * leaves and reconnects, proves its user id, and keeps its lists of players and friends. Each test
 * builds its own GameHarness, adds clients, connects them, and then calls the manager, or the
 * relay client under it when a request has to bypass the manager. Requests take effect over later
 * steps, so the tests act, step until a condition holds, and then compare the two sides: manager
 * state, scene index, profile or relay. Event subscriptions are made just before the action they
 * observe, so earlier traffic stays out of the recorded values.
 */
#include "game/net/NetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/EventCodes.h"
#include "game/social/FriendsManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/protocol/UserIdentity.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

std::string RoomOf(HarnessClient& c) {
    return Net(c).Client()->CurrentRoom().name;
}

// Every ConnectionInProgressEvent a manager fires, in order.
struct ProgressLog {
    // The handler captures this, so a log has to stay where it was constructed; a copy or a move
    // would leave the handler writing to the old address.
    explicit ProgressLog(NetworkManager& net)
        : connection(net.ConnectionInProgressEvent.Subscribe([this](bool v) { values.push_back(v); })) {}
    // Declared before the connection, so the vector exists when the constructor subscribes and is
    // destroyed after the connection.
    std::vector<bool> values;
    engine::Connection connection;
};

// ASSERT_TRUE returns from the function it stands in, so this helper must return void. A failure
// ends Enter and marks the test as failed, but the calling test still runs its next line.
void Enter(GameHarness& h, HarnessClient& c, int scene) {
    ASSERT_TRUE(h.EnterLocation(c, scene)) << c.name << " should end in a room of location " << scene;
}

TEST(NetworkManager, TwoPlayersOfOneLocationShareItsRoom) {
    GameHarness h;
    auto& first = h.AddClient("first");
    auto& second = h.AddClient("second");
    ASSERT_TRUE(h.ConnectAll());

    Enter(h, first, 2);
    EXPECT_TRUE(Net(first).IsMasterClient()) << "the creator is the master";
    Enter(h, second, 2);

    EXPECT_EQ(RoomOf(first), RoomOf(second));
    EXPECT_EQ(h.Relay().RoomCount(), 1u);
    EXPECT_EQ(Net(second).RoomPlayers().size(), 2u);
    // The second client being in the room does not mean the first has heard of it yet, so the
    // first one's list is waited for before the lookup.
    ASSERT_TRUE(h.StepUntil([&] { return Net(first).RoomPlayers().size() == 2; }));
    // Despite its name, this is the second player's record as the first client sees it. Its user
    // id has to match the id in the second player's own profile.
    const PlayerRef me = Net(first).GetPlayer(Net(second).LocalActorNumber());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->userId, PlayerData::Of(second.App()).GUID());
}

// Clients enter one after another, so indexes 0 to 15 fill the first room with 16 players, and
// index 16, the seventeenth, opens the second room while still landing in scene 3.
TEST(NetworkManager, SeventeenthPlayerGetsANewRoom) {
    GameHarness h;
    for (int i = 0; i < 17; ++i) {
        h.AddClient("p" + std::to_string(i));
    }
    ASSERT_TRUE(h.ConnectAll());
    for (int i = 0; i < 17; ++i) {
        Enter(h, h.Client(i), 3);
    }
    EXPECT_EQ(h.Relay().RoomCount(), 2u);
    EXPECT_EQ(RoomOf(h.Client(0)), RoomOf(h.Client(15)));
    EXPECT_NE(RoomOf(h.Client(0)), RoomOf(h.Client(16)));
    EXPECT_EQ(h.Client(16).App().ActiveSceneIndex(), 3);
}

TEST(NetworkManager, LocationPressDuringAJoinIsDropped) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    // Subscribed after connecting, so the log holds just what the join below fires.
    const ProgressLog progress(Net(c));

    Net(c).JoinOrCreateLocation(2);
    EXPECT_TRUE(Net(c).IsConnectionInProgress());
    // No step runs between the two calls, so the first join is certain to be in progress when this
    // one arrives.
    Net(c).JoinOrCreateLocation(5);
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom(); }));
    // Extra steps after entering give a second join, had one been kept for later, a chance to show
    // up in the scene index or the log.
    h.Step(2);

    EXPECT_EQ(c.App().ActiveSceneIndex(), 2);
    // One true and one false mean one attempt. Had the second press started its own, the log would
    // hold more than this pair.
    EXPECT_EQ(progress.values, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Net(c).IsConnectionInProgress());
}

TEST(NetworkManager, ExitLoadsTheMainMenuButALocationChangeDoesNot) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, c, 2);

    Net(c).JoinOrCreateLocation(4);
    // InRoom() alone could still be true for the room of location 2 right after the call; the
    // scene index of 4 is what shows the change went through.
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom() && c.App().ActiveSceneIndex() == 4; }));
    EXPECT_EQ(Net(c).Client()->CurrentRoom().properties.at("map").AsInt(), 4);

    // Leaves through the relay client with no new location requested, which is the case where the
    // manager has to fall back to scene 0, the main menu.
    Net(c).Client()->LeaveRoom();
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 0; }));
    EXPECT_FALSE(Net(c).InRoom());
}

TEST(NetworkManager, QuickConnectWithOneOwnedLocationComesBackToIt) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    // With a single owned location QuickConnect has one possible target, so the expected scene is
    // known as owned[0].
    const auto owned = ShopDataManager::Of(c.App()).GetAvailableLocationsList();
    ASSERT_EQ(owned.size(), 1u) << "the default ownership holds one location";

    Net(c).QuickConnect();
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom(); }));
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == owned[0]; }));
    const std::string firstRoom = RoomOf(c);

    Net(c).QuickConnect();
    // The old room has to be seen left first; otherwise the next wait would succeed at once on the
    // room the client is still in.
    ASSERT_TRUE(h.StepUntil([&] { return !Net(c).InRoom(); }));
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom(); }));
    EXPECT_EQ(c.App().ActiveSceneIndex(), owned[0]);
    EXPECT_NE(RoomOf(c), firstRoom) << "the emptied room was closed; a new one of the same location opens";
}

TEST(NetworkManager, UserIdIsProvenByASecretChosenOnceAndKeptAcrossRestarts) {
    GameHarness h;
    // Both clients below use this directory, so the second starts from what the first one stored,
    // as after a restart.
    const auto dataDir = h.Root() / "keeper";
    std::string firstId;
    {
        testing::ClientSetup setup;
        setup.dataDir = dataDir;
        auto& c = h.AddClient("keeper", setup);
        ASSERT_TRUE(h.ConnectAll());
        const PlayerData& profile = PlayerData::Of(c.App());
        firstId = Net(c).Client()->LocalUserId();
        EXPECT_TRUE(profile.IsGuidSet());
        EXPECT_EQ(profile.GUID(), firstId);
        EXPECT_TRUE(mp::protocol::ProvesUserId(firstId, profile.UserSecret()));
        EXPECT_NE(firstId, "device-keeper") << "a device id is no proof";
        // Removing the client stands for closing the game. The block ends here so that c and
        // profile, which refer to it, cannot be used afterwards.
        h.RemoveClient(c);
    }
    testing::ClientSetup setup;
    setup.dataDir = dataDir;
    // The client name differs from the first run, so an equal id has to come from the stored
    // profile and not from the name.
    auto& again = h.AddClient("renamed-device", setup);
    ASSERT_TRUE(h.ConnectAll());
    EXPECT_EQ(Net(again).Client()->LocalUserId(), firstId);
}

// Guards against a kill between two writes of the first start: the mark without the id.
TEST(NetworkManager, TheUserIdAndItsMarkAreOneWriteAndAMarkWithoutAnIdIsChosenAnew) {
    GameHarness h;
    const auto dataDir = h.Root() / "half";
    // An ofstream does not create missing directories, so the folder has to exist before the file
    // is written.
    std::filesystem::create_directories(dataDir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the client is created. The content claims an id was chosen but holds neither id nor
    // secret.
    std::ofstream(dataDir / "prefs.json") << R"({"int": {"GuidSet": 1}, "float": {}, "string": {}})";
    testing::ClientSetup setup;
    setup.dataDir = dataDir;
    auto& c = h.AddClient("half", setup);
    ASSERT_TRUE(h.ConnectAll()) << "the client logs in";
    // Reads the file back instead of asking PlayerData, because the next start will see what is on
    // disk: the id, its secret and the mark together.
    const auto stored = nlohmann::json::parse(*engine::ReadWholeFile(dataDir / "prefs.json"));
    EXPECT_EQ(stored["string"]["GUID"], Net(c).Client()->LocalUserId());
    EXPECT_TRUE(mp::protocol::ProvesUserId(Net(c).Client()->LocalUserId(),
                                           stored["string"]["UserSecret"].get<std::string>()));
    EXPECT_EQ(stored["int"]["GuidSet"], 1);
}

TEST(NetworkManager, AnIdKeptWithoutItsSecretIsReplacedByAProvenOne) {
    GameHarness h;
    testing::ClientSetup deferred;
    // Holding back the main menu leaves time to prepare the profile. Start() must come after that
    // and before ConnectAll().
    deferred.startMainMenu = false;
    auto& c = h.AddClient("c", deferred);
    PlayerData& profile = PlayerData::Of(c.App());
    // The mark and an id are set but no secret, so nothing can prove the id and login has to
    // choose a new pair.
    profile.SetIsGuidSet(true);
    profile.SetGUID("device-c");
    c.game->Start();
    ASSERT_TRUE(h.ConnectAll());
    EXPECT_NE(profile.GUID(), "device-c");
    EXPECT_EQ(Net(c).Client()->LocalUserId(), profile.GUID());
    EXPECT_TRUE(mp::protocol::ProvesUserId(profile.GUID(), profile.UserSecret()));
}

TEST(NetworkManager, FriendsListReadiness) {
    GameHarness h;
    auto& lonely = h.AddClient("lonely");
    testing::ClientSetup deferred;
    deferred.startMainMenu = false;
    auto& social = h.AddClient("social", deferred);
    // Waits for this client alone, since social is not started until its friend is stored. The id
    // is read after login, when it has been settled.
    ASSERT_TRUE(h.StepUntil([&] { return Net(lonely).IsConnectedAndReady(); }));
    const std::string lonelyId = PlayerData::Of(lonely.App()).GUID();
    FriendsManager::Of(social.App()).AddFriend(lonelyId, "Lonely", 3, 1);
    social.game->Start();

    std::vector<FriendInfo> list;
    EXPECT_TRUE(Net(lonely).GetFriendsList(list)) << "no stored friends: ready at once";
    EXPECT_TRUE(list.empty());

    // Stops as soon as the link is up, to catch the moment between being connected and having the
    // friends' answer, when GetFriendsList must still return false.
    ASSERT_TRUE(
        h.StepUntil([&] { return NetworkManager::Instance(social.App())->IsConnected(); }, 600, 1.0f / 600));
    EXPECT_FALSE(Net(social).GetFriendsList(list)) << "not ready until the service answers";
    ASSERT_TRUE(h.StepUntil([&] { return Net(social).GetFriendsList(list); }));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].userId, lonelyId);
    EXPECT_TRUE(list[0].isOnline);
}

TEST(NetworkManager, FailedNamedJoinEndsTheJoinAttempt) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    const ProgressLog progress(Net(c));

    Net(c).JoinRoomName("no-such-room");
    EXPECT_TRUE(Net(c).IsConnectionInProgress());
    // The attempt has to end through the failure itself, as no room is ever entered here. If it
    // stayed in progress, later joins would be dropped like the second press in
    // LocationPressDuringAJoinIsDropped.
    ASSERT_TRUE(h.StepUntil([&] { return !Net(c).IsConnectionInProgress(); }));
    EXPECT_EQ(progress.values, (std::vector<bool>{true, false}));

    Enter(h, c, 2);  // later joins are not dropped
}

TEST(NetworkManager, DropDuringAJoinEndsItAndReconnects) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    const ProgressLog progress(Net(c));

    Net(c).JoinOrCreateLocation(2);
    // Cuts the link before any step runs, so the join cannot have completed. The manager then has
    // to report the end of the attempt and reconnect without another call from the test.
    h.DropLink(c);
    ASSERT_TRUE(h.StepUntil([&] { return !Net(c).IsConnectionInProgress(); }));
    EXPECT_EQ(progress.values, (std::vector<bool>{true, false}));
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); })) << "a network failure reconnects";
    Enter(h, c, 2);
}

TEST(NetworkManager, CachedStartTimeReachesAJoinerAfterTheCreatorLeft) {
    GameHarness h;
    auto& creator = h.AddClient("creator");
    // Keeps the room open once the creator has left, since an emptied room is closed and the
    // joiner would then get a new one.
    auto& keeper = h.AddClient("keeper");
    auto& joiner = h.AddClient("joiner");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, creator, 2);
    Enter(h, keeper, 2);
    Net(creator).RaiseEvent(ROOM_START_TIME_MESSAGE_CODE, ReceiverGroup::All, EventCaching::AddToGlobalCache,
                            EventContent(mp::protocol::ValueArray{EventContent(std::int64_t{42})}));
    // Gives the event time to be handled before its sender leaves the room.
    h.Step(3);
    Net(creator).Client()->LeaveRoom();
    ASSERT_TRUE(h.StepUntil([&] { return !Net(creator).InRoom(); }));

    // The defaulted comparison covers all four fields, so a matching value with a wrong sender or
    // flag does not count. The creator enters first and has actor 1, hence the expected {1, 42,
    // true, true}.
    struct Heard {
        int sender;
        std::int64_t value;
        bool fromCache;
        bool isMasterDecision;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    // Subscribed before the joiner enters, because the cached event is replayed on joining.
    // IsMasterDecision is asked inside the handler, so it judges by the master at the time of
    // arrival.
    auto sub = Net(joiner).EventReceived.Subscribe([&](const RoomEvent& e) {
        if (e.code == ROOM_START_TIME_MESSAGE_CODE) {
            heard.push_back(
                {e.senderActor, e.content.At(0)->AsLong(), e.fromCache, Net(joiner).IsMasterDecision(e)});
        }
    });
    Enter(h, joiner, 2);
    h.Step(2);
    // The location's own menu caches its start time as well; ours is told apart by its value.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), Heard{1, 42, true, true}), 1)
        << "the cached event arrives once, right after joining, stamped with the creator's actor, "
           "marked as replayed and taken although its sender is no longer the master";

    std::vector<Heard> atKeeper;
    auto keeperSub = Net(keeper).EventReceived.Subscribe([&](const RoomEvent& e) {
        if (e.code == ROOM_START_TIME_MESSAGE_CODE) {
            atKeeper.push_back(
                {e.senderActor, e.content.At(0)->AsLong(), e.fromCache, Net(keeper).IsMasterDecision(e)});
        }
    });
    // The creator has left and keeper, next to enter, is now master, so joiner speaks as an
    // ordinary member. Its request for caching does not matter to keeper, who is already in the
    // room and gets the event live, with fromCache false.
    Net(joiner).RaiseEvent(ROOM_START_TIME_MESSAGE_CODE, ReceiverGroup::All, EventCaching::AddToGlobalCache,
                           EventContent(mp::protocol::ValueArray{EventContent(std::int64_t{7})}));
    Net(keeper).RaiseEvent(ROOM_START_TIME_MESSAGE_CODE, ReceiverGroup::All,
                           EventContent(mp::protocol::ValueArray{EventContent(std::int64_t{8})}));
    h.Step(3);
    const int joinerActor = Net(joiner).LocalActorNumber();
    const int keeperActor = Net(keeper).LocalActorNumber();
    // Both events arrive in the order raised: joiner's 7 is no master decision, keeper's 8 is.
    // Keeper hears its own event because the receiver group is All.
    EXPECT_EQ(atKeeper, (std::vector<Heard>{{joinerActor, 7, false, false}, {keeperActor, 8, false, true}}))
        << "sent live, the start time counts only from the current master";
}

TEST(NetworkManager, EnteringAndLeavingPlayersAreNamed) {
    GameHarness h;
    auto& host = h.AddClient("host");
    auto& guest = h.AddClient("guest");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, host, 2);
    std::vector<std::string> seen;
    auto entered = Net(host).PlayerEnteredRoomEvent.Subscribe([&](const RoomPlayer& p) {
        // The number after "listed" is a lookup result here, 1 when the player can already be
        // found. In the handler for leaving it is the size of the list, 1 when just the host
        // remains.
        seen.push_back("entered " + p.userId + " listed " +
                       std::to_string(Net(host).GetPlayer(p.actorNumber) != nullptr));
    });
    auto left = Net(host).PlayerLeftRoomEvent.Subscribe([&](const RoomPlayer& p) {
        seen.push_back("left " + p.userId + " listed " + std::to_string(Net(host).RoomPlayers().size()));
    });
    Enter(h, guest, 2);
    // Lets the host hear of the arrival before the guest leaves, so the two events come as a
    // separate pair.
    h.Step(2);
    Net(guest).Client()->LeaveRoom();
    ASSERT_TRUE(h.StepUntil([&] { return seen.size() == 2; }));
    const std::string guestId = PlayerData::Of(guest.App()).GUID();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"entered " + guestId + " listed 1", "left " + guestId + " listed 1"}))
        << "each event names the player and comes after the player list is current";
}

TEST(NetworkManager, SceneTheGameDoesNotHaveIsRefused) {
    // Guards against following a room into a scene index outside the locations.
    GameHarness h;
    auto& master = h.AddClient("master");
    auto& member = h.AddClient("member");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, master, 2);
    Enter(h, member, 2);
    // Sent through the master's relay client, where the request is accepted, so the refusal being
    // tested is the member's own.
    ASSERT_TRUE(Net(master).Client()->LoadLevel(99));
    ASSERT_TRUE(h.StepUntil([&] { return !Net(member).InRoom() && member.App().ActiveSceneIndex() == 0; }))
        << "the member leaves the room for the main menu";
    EXPECT_TRUE(member.App().GetLog().Contains(
        "Refused to load scene 99 of the room: it is not a location of this game."));
}

// Guards against a player list that kept the level a player had when the others first saw them.
TEST(NetworkManager, CachedPlayersFollowPropertyChanges) {
    GameHarness h;
    auto& a = h.AddClient("a");
    auto& b = h.AddClient("b");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, a, 2);
    Enter(h, b, 2);
    ASSERT_TRUE(h.StepUntil([&] { return Net(a).RoomPlayers().size() == 2; }));
    PlayerData::Of(b.App()).SetLevel(4);
    // Setting the level changes the local profile; this call is what passes it on to the other
    // players.
    Net(b).UpdatePlayerProperties();
    const int actorB = Net(b).LocalActorNumber();
    // The lookup result is dereferenced at each step, which relies on the wait above having put b
    // in the list and on b staying in the room.
    EXPECT_TRUE(h.StepUntil([&] { return Net(a).GetPlayerLevel(*Net(a).GetPlayer(actorB)) == 4; }));
}

TEST(NetworkManager, PlayerLookupsLogWhenAPlayerIsMissing) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    EXPECT_EQ(Net(c).GetPlayer(1), nullptr);
    EXPECT_FALSE(c.App().GetLog().Contains("is not in RoomPlayers list."))
        << "outside a room there is nobody to find, and nothing to report";
    Enter(h, c, 2);
    EXPECT_EQ(Net(c).GetPlayer(99), nullptr);
    EXPECT_TRUE(c.App().GetLog().Contains("Player with actor number 99 is not in RoomPlayers list."));
    // The string argument selects the lookup by user id, which logs its own message, unlike the
    // lookup by actor number.
    EXPECT_EQ(Net(c).GetPlayer(std::string("ghost")), nullptr);
    EXPECT_TRUE(c.App().GetLog().Contains("Player with user id ghost is not in RoomPlayers list."));

    const PlayerRef me = Net(c).GetPlayer(Net(c).LocalActorNumber());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(Net(c).GetPlayerLevel(*me), PlayerData::Of(c.App()).Level());
    // A copy, so giving the level a string value leaves the manager's record untouched.
    RoomPlayer forged = *me;
    forged.properties["level"] = EventContent("high");
    EXPECT_EQ(Net(c).GetPlayerLevel(forged), 0) << "a property of another type reads as missing";
}

// Guards against handles into a list that is rebuilt whenever a player enters or leaves.
TEST(NetworkManager, PlayerHandlesOutliveListChanges) {
    GameHarness h;
    auto& a = h.AddClient("a");
    auto& b = h.AddClient("b");
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.ConnectAll());
    Enter(h, a, 2);
    Enter(h, b, 2);
    ASSERT_TRUE(h.StepUntil([&] { return Net(a).RoomPlayers().size() == 2; }));
    // Taken while the room has two players; the third one entering below changes the list under
    // this handle.
    const PlayerRef held = Net(a).GetPlayer(Net(b).LocalActorNumber());
    ASSERT_NE(held, nullptr);

    Enter(h, c, 2);
    ASSERT_TRUE(h.StepUntil([&] { return Net(a).RoomPlayers().size() == 3; }));
    PlayerData::Of(b.App()).SetLevel(7);
    Net(b).UpdatePlayerProperties();
    ASSERT_TRUE(h.StepUntil([&] { return Net(a).GetPlayerLevel(*held) == 7; }))
        << "a record held across a rebuild follows the player's later changes";
    // Compares the handles themselves, so an equal but newly made record would fail.
    EXPECT_EQ(Net(a).GetPlayer(Net(b).LocalActorNumber()), held) << "one record per member";
    EXPECT_TRUE(Net(a).IsPlayerInRoom(*held));

    Net(b).Client()->LeaveRoom();
    ASSERT_TRUE(h.StepUntil([&] { return Net(a).RoomPlayers().size() == 2; }));
    // Membership is judged by the current list, so the handle stays readable while the player no
    // longer counts as present.
    EXPECT_FALSE(Net(a).IsPlayerInRoom(*held));
    EXPECT_EQ(held->userId, PlayerData::Of(b.App()).GUID())
        << "a player who left keeps their last state for the holder";
}

}  // namespace
}  // namespace game

/*
 * Plays whole sessions with up to four clients and checks that a player's avatar shows the same
 * character, level, voice and seat on each of them, and how spawn points are handed out. Entering
 * a location spawns the local avatar, so the helpers enter, wait for that avatar and then look it
 * up by owner on whichever client is being examined. Location3 builds the usual group of three.
 * Changes are made on the owning client, frames are stepped, and the effect is read on the others;
 * the spawner tests need one client and partly run without a room.
 */
#include "game/net/PlayerManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/input/InputState.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"
#include "game/net/RpcArgs.h"
#include "game/net/Spawner.h"
#include "game/social/LocalCanvas.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// Being ready, being in the room and having the scene active come at different times. The last two
// are awaited together, since the avatar is spawned by the scene and announced in the room.
void Enter(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); }));
    Net(c).JoinOrCreateLocation(Location);
    ASSERT_TRUE(h.StepUntil([&] { return Net(c).InRoom() && c.App().ActiveSceneIndex() == Location; }))
        << c.name << " should be in the location";
}

// The avatar of the given player as one client sees it.
PlayerManager* AnyAvatarOf(HarnessClient& on, int ownerActor) {
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == ownerActor) {
            return p;
        }
    }
    return nullptr;
}

// The location's start spawns the local avatar; this waits until the relay has named it.
void WaitForOwnAvatar(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(h.StepUntil([&] {
        PlayerManager* own = AnyAvatarOf(c, Actor(c));
        return own && own->View()->ViewId() != 0;
    })) << c.name
        << " should have its avatar";
}

// Players in one location, each with its avatar and its own character.
struct Location3 {
    GameHarness h;
    std::vector<HarnessClient*> players;

    void Add(const std::string& name, int charIndex) {
        auto& c = h.AddClient(name);
        // Has to come before Enter, since the avatar takes its character from here when the
        // location spawns it.
        PlayerData::Of(c.App()).SetCharacterIndex(charIndex);
        players.push_back(&c);
        Enter(h, c);
        WaitForOwnAvatar(h, c);
    }
    void SetUp() {
        for (int i = 0; i < 3; ++i) {
            // Characters 1, 2 and 3, one per player, so that an avatar showing somebody else's
            // character is noticed.
            ASSERT_NO_FATAL_FAILURE(Add("p" + std::to_string(i), i + 1));
        }
        // Covers all nine pairs of viewer and avatar. An avatar can exist before its character is
        // known, and CharId() is negative until then, so both are awaited.
        ASSERT_TRUE(h.StepUntil([&] {
            for (auto* on : players) {
                for (auto* of : players) {
                    if (!AnyAvatarOf(*on, Actor(*of)) || AnyAvatarOf(*on, Actor(*of))->CharId() < 0) {
                        return false;
                    }
                }
            }
            return true;
        }));
    }
};

TEST(PlayerManager, JoinerSeesEveryPresentPlayerWithTheirCharacterAtOnce) {
    Location3 l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    auto& joiner = l.h.AddClient("joiner");
    Enter(l.h, joiner);
    // The wait ends in the very frame in which the third avatar is there, and no frame is stepped
    // before the checks. A character that arrived later than its avatar would therefore fail them.
    ASSERT_TRUE(l.h.StepUntil([&] {
        return AnyAvatarOf(joiner, Actor(*l.players[0])) && AnyAvatarOf(joiner, Actor(*l.players[1])) &&
               AnyAvatarOf(joiner, Actor(*l.players[2]));
    }));

    for (int i = 0; i < 3; ++i) {
        const PlayerManager* avatar = AnyAvatarOf(joiner, Actor(*l.players[i]));
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->CharId(), i + 1) << "from the buffered call, in the frame the avatar appeared";
        ASSERT_NE(avatar->CharModel(), nullptr);
        EXPECT_GT(avatar->GetCharHeight(), 0.5f);
        EXPECT_FALSE(const_cast<PlayerManager*>(avatar)->IsMine());
    }
}

// Every change of character and every level-up is a buffered call; a long session of them must not fill
// the player's share of the room's buffered calls, or later joiners would miss the newest ones.
TEST(PlayerManager, AJoinerAfterTwoHundredChangesSeesTheNewestCharacterAndTitle) {
    GameHarness h;
    auto& changer = h.AddClient("changer");
    Enter(h, changer);
    WaitForOwnAvatar(h, changer);
    PlayerManager& own = *AnyAvatarOf(changer, Actor(changer));
    PlayerData& data = PlayerData::Of(changer.App());
    const int characters = 4;
    // Each round sends a character call and raises the level, which announces itself with a call
    // of its own, so about 400 calls go out. Unless newer calls replace older ones, they pile up
    // in the room.
    for (int i = 1; i <= 200; ++i) {
        data.SetCharacterIndex(i % characters);
        own.View()->Rpc("SetPlayerModel", RpcTarget::All, MakeRpcArgs(data.CharacterIndex()), true);
        data.SetLevel(data.Level() + 1);
        h.Step(1);
    }
    h.Step(10);
    EXPECT_FALSE(changer.App().GetLog().Contains("Refused")) << "no call past the player's share";

    auto& joiner = h.AddClient("joiner");
    Enter(h, joiner);
    ASSERT_TRUE(h.StepUntil([&] {
        const PlayerManager* seen = AvatarOf(joiner, Actor(changer));
        return seen && seen->CharId() >= 0;
    }));
    // CharId() turns non-negative with the first character call that runs. These frames let any
    // others arrive, so that the newest is the one compared.
    h.Step(3);
    const PlayerManager* seen = AvatarOf(joiner, Actor(changer));
    // The last round has i = 200, and 200 % 4 is 0, so the joiner should see character 0.
    EXPECT_EQ(seen->CharId(), 200 % characters);
    const LocalCanvas* canvas = seen->Object().GetComponentInChildren<LocalCanvas>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->NameText(), nullptr);
    // Only the number is looked for, since the text also holds other parts such as the name.
    EXPECT_NE(canvas->NameText()->text.find(std::to_string(data.Level())), std::string::npos)
        << canvas->NameText()->text;
}

TEST(PlayerManager, LevelUpShowsOnThatAvatarEverywhereAndPublishesTheLevel) {
    Location3 l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    auto& leveller = *l.players[0];
    std::vector<int> shown(3, 0);
    std::vector<engine::Connection> subs;
    for (int i = 0; i < 3; ++i) {
        for (auto* of : l.players) {
            PlayerManager* avatar = AnyAvatarOf(*l.players[i], Actor(*of));
            const bool isLeveller = of == &leveller;
            // An event on the leveller's avatar adds 1 and one on any other avatar adds 100. A
            // client's total thus tells the mistakes apart: 2 would be a repeated event, 101 an
            // event that also fired on a wrong avatar.
            subs.push_back(avatar->LevelUpEvent.Subscribe(
                [&shown, i, isLeveller] { shown[i] += isLeveller ? 1 : 100; }));
        }
    }
    const int level = PlayerData::Of(leveller.App()).Level() + 1;
    PlayerData::Of(leveller.App()).SetLevel(level);

    auto& observer = *l.players[2];
    ASSERT_TRUE(l.h.StepUntil([&] {
        const auto* p = Net(observer).Client()->CurrentRoom().Player(Actor(leveller));
        // When the player is not known yet the iterator is a mere placeholder; the return below
        // tests p first and so does not touch it.
        const auto it = p ? p->properties.find("level") : decltype(p->properties.end()){};
        return p && it != p->properties.end() && it->second.GetInt() == level;
    })) << "the new level reaches the room as the \"level\" property";
    // The property and the event travel separately. The extra frames let the event arrive, and a
    // second one too if there were any.
    l.h.Step(3);
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1}))
        << "once on every client, and only on the leveller's avatar";
}

TEST(PlayerManager, VoiceButtonDownAndUpTellEveryoneIncludingTheSpeaker) {
    Location3 l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    auto& speaker = *l.players[1];
    std::vector<std::vector<std::pair<int, bool>>> heard(3);
    std::vector<engine::Connection> subs;
    for (int i = 0; i < 3; ++i) {
        subs.push_back(Net(*l.players[i]).EventReceived.Subscribe([&heard, i](const RoomEvent& e) {
            if (e.code == VOICE_ACTIVE_MESSAGE_CODE) {
                PayloadReader r(e.content);
                const auto actor = r.Int(0);
                const auto on = r.Bool(1);
                // The reader records a wrong type or a missing entry instead of throwing, so this
                // has to be checked before the two values are dereferenced.
                ASSERT_FALSE(r.Failed()) << r.Error();
                heard[i].emplace_back(*actor, *on);
            }
        }));
    }
    auto& input = engine::InputState::Of(speaker.App());
    input.PressButton("Voice");
    // Frames pass between press and release so that the button is seen held down; otherwise both
    // changes would fall into one frame.
    l.h.Step(2);
    input.ReleaseButton("Voice");
    l.h.Step(4);

    // Comparing whole lists checks the order as well as the number: one start, then one stop, on
    // the speaker's client too.
    const std::vector<std::pair<int, bool>> expected{{Actor(speaker), true}, {Actor(speaker), false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i], expected) << l.players[i]->name;
    }
}

TEST(PlayerManager, SeatAndStandUpShowOnEveryClient) {
    Location3 l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    auto& sitter = *l.players[0];
    auto& watcher = *l.players[1];
    const glm::vec3 seat(2, 0.5f, 3);
    const glm::quat facing = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));

    // Called on the watcher's copy, so the request comes from a player who does not own the
    // avatar.
    AnyAvatarOf(watcher, Actor(sitter))->CmdSeat(seat, facing);
    l.h.Step(3);
    EXPECT_FALSE(AnyAvatarOf(sitter, Actor(sitter))->IsSeating()) << "only the owner may seat its avatar";

    AnyAvatarOf(sitter, Actor(sitter))->CmdSeat(seat, facing);
    ASSERT_TRUE(l.h.StepUntil([&] { return AnyAvatarOf(watcher, Actor(sitter))->IsSeating(); }));
    EXPECT_TRUE(AnyAvatarOf(sitter, Actor(sitter))->IsSeating());
    // The seat state arrives at once but the position is interpolated, so the copy gets half a
    // second to settle.
    l.h.Step(30);
    EXPECT_LT(glm::distance(AnyAvatarOf(watcher, Actor(sitter))->GetTransform().Position(), seat), 0.01f);

    AnyAvatarOf(sitter, Actor(sitter))->CmdStandUp(seat + glm::vec3(1, 0, 0));
    ASSERT_TRUE(l.h.StepUntil([&] { return !AnyAvatarOf(watcher, Actor(sitter))->IsSeating(); }));
}

TEST(PlayerManager, LeavingPlayersAvatarDisappearsFromTheOthers) {
    Location3 l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    // Read before the client is removed, because its pointer must not be used afterwards; for the
    // same reason the list drops it below.
    const int leaver = Actor(*l.players[2]);
    l.h.RemoveClient(*l.players[2]);
    l.players.pop_back();
    ASSERT_TRUE(l.h.StepUntil([&] {
        return !AnyAvatarOf(*l.players[0], leaver) && !AnyAvatarOf(*l.players[1], leaver);
    })) << "the relay removes a leaver's avatar on every client";
    EXPECT_NE(AnyAvatarOf(*l.players[0], Actor(*l.players[1])), nullptr) << "the others stay";
}

TEST(Spawner, WithoutSpawnPointsLogsAndCreatesNothing) {
    GameHarness h;
    auto& c = h.AddClient("c");
    h.Step();
    auto& object = c.App().CreateObject("Empty spawner");
    auto& spawner = object.AddComponent<Spawner>();
    // Gives the template but no spawn points, so the missing points are the only reason for Spawn
    // to give up.
    spawner.Configure({{"spawnItemTemplate", "Avatar"}});
    h.Step();
    // Compared after the call, to show that Spawn gives up before it creates anything.
    const auto before = c.App().ObjectCount();
    EXPECT_EQ(spawner.Spawn(false), nullptr);
    EXPECT_TRUE(c.App().GetLog().Contains("Spawner Empty spawner has no spawn points."));
    EXPECT_EQ(c.App().ObjectCount(), before);
}

TEST(Spawner, TakesAFreeSpawnPointBeforeATakenOne) {
    // Guards against two players spawning on exactly the same point.
    GameHarness h;
    auto& c = h.AddClient("c");
    Enter(h, c);
    WaitForOwnAvatar(h, c);
    auto* spawner = c.App().FindObjectOfType<Spawner>();
    ASSERT_NE(spawner, nullptr);
    const int points = static_cast<int>(spawner->SpawnPointCount());
    ASSERT_GE(points, 2);
    // The location's start has already used one point for the player's own avatar. With three
    // points, say, the loop makes two more spawns, and each must land on a point not in the set.
    std::set<int> used{spawner->LastSpawnPoint()};
    for (int i = 1; i < points; ++i) {
        ASSERT_NE(spawner->Spawn(false), nullptr);
        EXPECT_TRUE(used.insert(spawner->LastSpawnPoint()).second)
            << "spawn " << i << " took point " << spawner->LastSpawnPoint() << " again";
    }
    EXPECT_NE(spawner->Spawn(false), nullptr) << "with every point taken one of them is shared";
}

TEST(Spawner, OutOfARoomCreatesAPlainLocalAvatarThatPlaysOnItsOwn) {
    GameHarness h;
    testing::ClientSetup setup;
    // Keeps the client from connecting, so the scene is loaded directly instead of by joining a
    // location.
    setup.networkReachable = false;
    auto& c = h.AddClient("offline", setup);
    PlayerData::Of(c.App()).SetCharacterIndex(2);
    h.Step();
    c.App().LoadScene(Location);
    h.Step(2);
    auto* spawner = c.App().FindObjectOfType<Spawner>();
    ASSERT_NE(spawner, nullptr);
    // The scene may have spawned an avatar of its own on loading, so the test counts from here and
    // expects exactly one more.
    const auto before = c.App().FindObjectsOfType<PlayerManager>();
    EXPECT_EQ(spawner->Spawn(false), nullptr) << "a plain object has no view worth returning";
    h.Step(2);

    auto avatars = c.App().FindObjectsOfType<PlayerManager>();
    ASSERT_EQ(avatars.size(), before.size() + 1);
    PlayerManager& avatar = *avatars.back();
    EXPECT_TRUE(avatar.IsMine());
    EXPECT_TRUE(avatar.IsInited());
    EXPECT_EQ(avatar.CharId(), 2) << "the model is built directly";
    EXPECT_EQ(avatar.View()->ViewId(), 0);

    // A second and a half for the avatar to fall and come to rest. Without a floor it would be far
    // below -0.2 by then.
    h.Step(90);
    const float y = avatar.GetTransform().Position().y;
    EXPECT_GT(y, -0.2f) << "stands on the location's floor";
    EXPECT_LT(y, 0.5f);
    for (const auto& e : c.App().GetLog().Errors())
        ADD_FAILURE() << e;

    avatar.CmdSeat({1, 0, 1}, glm::quat(1, 0, 0, 0));
    // No frame is stepped after the call, so the avatar has to be seated before CmdSeat returns.
    EXPECT_TRUE(avatar.IsSeating()) << "runs at once while not connected";
}

}  // namespace
}  // namespace game

/*
 * Follows a client's connection through loss, return, refusal and relay restart, as seen by the
 * player, by the others in the room and by the relay. Most tests put two players in one location,
 * then set cutOff and drop the link, so that new connections fail until the flag is cleared.
 * ConnectionKeeper gives the state of the retries and refusals, while ConnectionNotice gives the
 * words on screen. The steps are timed in game frames, so the frame limits are limits on game time
 * and not on real time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Transform.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/services/LocalizationManager.h"
#include "game/social/LocalCanvas.h"
#include "game/ui/ConnectionNotice.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"
#include "tests/multiplayer/CuttableDirectory.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

// At this step 20 frames make one second: a limit of 100 frames is 5 s and one of 800 is 40 s.
constexpr float kDt = 0.05f;  // coarse frames: these tests span tens of seconds of game time

std::string RoomOf(HarnessClient& c) {
    return NetworkManager::Instance(c.App())->Client()->CurrentRoom().name;
}

// Unlike AvatarOf in the harness, this also finds an avatar whose character is not set yet, so
// null means that the actor has no avatar here at all.
PlayerManager* AnyAvatarOf(HarnessClient& on, int ownerActor) {
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == ownerActor) {
            return p;
        }
    }
    return nullptr;
}

std::size_t AvatarCount(HarnessClient& on) {
    return on.App().FindObjectsOfType<PlayerManager>().size();
}

ConnectionNotice& Notice(HarnessClient& c) {
    return *engine::FindWidget<ConnectionNotice>(c.App(), "Global menu/ConnectionNotice");
}

ConnectionKeeper& Keeper(HarnessClient& c) {
    return *ConnectionKeeper::Instance(c.App());
}

// False also when the player is no longer known, so it does not by itself prove that the player is
// present.
bool AwayFor(HarnessClient& on, int actor) {
    const PlayerRef player = NetworkManager::Instance(on.App())->GetPlayer(actor);
    return player && player->away;
}

// Two players in location 2, each seeing the other's avatar.
struct TwoInALocation {
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow. A failed setup is therefore recorded, but the test goes on.
    explicit TwoInALocation(GameHarness& h) : a(h.AddClient("a")), b(h.AddClient("b")) {
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(a, 2));
        EXPECT_TRUE(h.EnterLocation(b, 2));
        EXPECT_TRUE(h.StepUntil([&] { return AnyAvatarOf(a, Actor(b)) && AnyAvatarOf(b, Actor(a)); }));
    }
    HarnessClient& a;
    HarnessClient& b;
};

TEST(ConnectionLife, ADroppedLinkComesBackToTheSamePlaceAndNothingDoubles) {
    GameHarness h;
    TwoInALocation two(h);
    HarnessClient& a = two.a;
    HarnessClient& b = two.b;
    const std::string room = RoomOf(b);
    const int actor = Actor(b);
    // The avatar's address, the room and the actor number are noted before the loss, so the checks
    // afterwards can tell a kept object from a rebuilt one.
    PlayerManager* own = AnyAvatarOf(b, actor);
    const glm::vec3 stoodAt = AnyAvatarOf(a, actor)->Object().GetTransform().Position();
    // This is the title on the other client's copy of the avatar. The pointer is read again after
    // the return, which relies on that copy not being rebuilt.
    const engine::Text* title = AnyAvatarOf(a, actor)->Object().GetComponent<LocalCanvas>()->NameText();
    ASSERT_NE(title, nullptr);
    const glm::vec4 present = title->color;

    // The flag is set before the drop, so no frame can run in which the client could connect again
    // at once.
    b.cutOff = true;
    h.DropLink(b);
    ASSERT_TRUE(h.StepUntil([&] { return AwayFor(a, actor); }, 100, kDt)) << "the others see the player away";
    EXPECT_NE(title->color, present) << "the away player's title is greyed";
    EXPECT_TRUE(Notice(b).IsShown());
    EXPECT_EQ(Notice(b).Message(), "Connection lost, reconnecting…");
    EXPECT_TRUE(ObjectShown(b, "Global menu/ConnectionNotice/Window/MenuButton"));
    EXPECT_EQ(AnyAvatarOf(b, actor), own) << "the own avatar stays while reconnecting";
    EXPECT_FALSE(AnyAvatarOf(b, Actor(a))->View()->IsMine()) << "another's avatar stays another's";
    // Another 3 s of game time with the relay out of reach, enough for at least a second attempt.
    h.Step(60, kDt);
    EXPECT_GT(Keeper(b).Attempt(), 1) << "it keeps trying";

    b.cutOff = false;
    ASSERT_TRUE(h.StepUntil([&] { return NetworkManager::Instance(b.App())->InRoom(); }, 400, kDt));
    // Half a second more lets the other client hear of the return and the notice close before the
    // final state is checked.
    h.Step(10, kDt);
    EXPECT_EQ(RoomOf(b), room);
    EXPECT_EQ(Actor(b), actor) << "the same actor number";
    EXPECT_EQ(AnyAvatarOf(b, actor), own);
    EXPECT_FALSE(AwayFor(a, actor)) << "the others see the player back";
    EXPECT_EQ(title->color, present);
    EXPECT_EQ(AvatarCount(a), 2u);
    EXPECT_EQ(AvatarCount(b), 2u) << "the rejoiner builds no second copy of the room's avatars";
    EXPECT_LT(glm::distance(AnyAvatarOf(a, actor)->Object().GetTransform().Position(), stoodAt), 0.5f)
        << "the avatar is where it stood";
    EXPECT_FALSE(Notice(b).IsShown());
}

TEST(ConnectionLife, APlaceNotTakenBackInTimeGoesEverywhereAndTheMainMenuSaysSo) {
    GameHarness h;
    TwoInALocation two(h);
    HarnessClient& a = two.a;
    HarnessClient& b = two.b;
    const int actor = Actor(b);

    b.cutOff = true;
    h.DropLink(b);
    // The client stays cut off for the whole wait, so its place cannot be taken back; the relay
    // has to give it up within 40 s of game time.
    ASSERT_TRUE(h.StepUntil([&] { return AnyAvatarOf(a, actor) == nullptr; }, 800, kDt))
        << "after the window the relay removes the player";
    EXPECT_EQ(NetworkManager::Instance(a.App())->GetPlayer(actor), nullptr);
    // The cut off client must reach the main menu, scene 0, without any answer from the relay.
    ASSERT_TRUE(h.StepUntil([&] { return b.App().ActiveSceneIndex() == 0; }, 100, kDt));
    EXPECT_TRUE(Keeper(b).IsRoomLost());
    EXPECT_EQ(Keeper(b).Problem(), ConnectionProblem::CannotReach);

    b.cutOff = false;
    // No button is pressed here, so the connection can only come from the keeper's own retry.
    ASSERT_TRUE(h.StepUntil([&] { return Connected(b); }, 800, kDt)) << "the automatic try reconnects";
    h.Step(2, kDt);
    // The client is connected again, yet the notice stays to explain the lost room until OK is
    // pressed.
    EXPECT_EQ(Notice(b).Message(), "The connection was lost for too long, and the room went on without you.");
    ASSERT_TRUE(Press(b, "Global menu/ConnectionNotice/Window/OkButton"));
    h.Step(2, kDt);
    EXPECT_FALSE(Notice(b).IsShown());
}

// A relay that cannot open another room says so, and the player is not left waiting.
TEST(ConnectionLife, ALocationTheRelayCannotOpenIsToldOnScreen) {
    mp::server::RelayLimits limits;
    // With no rooms allowed, connecting still works but a location cannot be opened, which
    // separates this refusal from a connection failure.
    limits.maxRooms = 0;
    GameHarness h(limits);
    HarnessClient& a = h.AddClient("a");
    ASSERT_TRUE(h.ConnectAll());
    NetworkManager::Instance(a.App())->JoinOrCreateLocation(2);
    ASSERT_TRUE(h.StepUntil([&] { return Notice(a).IsShown(); }, 200, kDt));
    EXPECT_EQ(Notice(a).Message(), "The server has no place for another location game right now.");
    ASSERT_TRUE(Press(a, "Global menu/ConnectionNotice/Window/OkButton"));
    h.Step(2, kDt);
    EXPECT_FALSE(Notice(a).IsShown());
    EXPECT_FALSE(NetworkManager::Instance(a.App())->InRoom());
}

TEST(ConnectionLife, AfterARelayRestartEveryPlayerIsBackInARoomOfItsLocation) {
    GameHarness h;
    TwoInALocation two(h);
    h.RestartRelay();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // Actor numbers are read afresh in each check, because the new relay's room may hand
            // them out differently.
            for (HarnessClient* c : {&two.a, &two.b}) {
                if (!NetworkManager::Instance(c->App())->InRoom() || c->App().ActiveSceneIndex() != 2) {
                    return false;
                }
            }
            return AnyAvatarOf(two.a, Actor(two.b)) && AnyAvatarOf(two.b, Actor(two.a));
        },
        600, kDt));
    EXPECT_EQ(RoomOf(two.a), RoomOf(two.b)) << "both found the location's new room";
    EXPECT_EQ(AvatarCount(two.a), 2u);
    EXPECT_FALSE(Notice(two.a).IsShown());
}

TEST(ConnectionLife, ARelayThatCannotBeReachedIsToldWithACountdownAndRetryWorks) {
    GameHarness h;
    auto& c = h.AddClient("c");
    c.cutOff = true;
    ASSERT_TRUE(h.StepUntil([&] { return Notice(c).IsShown(); }, 100, kDt));
    EXPECT_EQ(Notice(c).Message(), "Cannot reach the server: the address cannot be used");
    EXPECT_TRUE(ObjectShown(c, "Global menu/ConnectionNotice/Window/RetryButton"));
    const int first = Keeper(c).SecondsUntilRetry();
    EXPECT_GT(first, 0) << "a countdown to the next automatic try";
    h.Step(25, kDt);
    // A retry may fail during these 1.25 s and start a longer pause, so the count may rise a
    // little: if first was 1, values up to 2 pass.
    EXPECT_LT(Keeper(c).SecondsUntilRetry(), first + 2) << "it counts down, then the pause grows";
    EXPECT_TRUE(ObjectShown(c, "Main menu/Loading")) << "the loading panel waits behind the notice";

    c.cutOff = false;
    // Pressing the button tries at once, without waiting for the countdown.
    ASSERT_TRUE(Press(c, "Global menu/ConnectionNotice/Window/RetryButton"));
    ASSERT_TRUE(h.StepUntil([&] { return Connected(c); }, 100, kDt));
    h.Step(2, kDt);
    EXPECT_FALSE(Notice(c).IsShown());
}

TEST(ConnectionLife, ARefusedAppKeyIsToldAndNotRetriedAlone) {
    GameHarness h({}, "secret");
    ClientSetup guess;
    guess.appKey = "guess";
    ClientSetup known;
    known.appKey = "secret";
    auto& wrong = h.AddClient("wrong", guess);
    auto& right = h.AddClient("right", known);
    ASSERT_TRUE(h.StepUntil([&] { return Notice(wrong).IsShown(); }, 100, kDt));
    EXPECT_EQ(Notice(wrong).Message(), "The server refused the game's application key.");
    // Zero means that no automatic try is planned, unlike the unreachable relay above, where the
    // count is positive.
    EXPECT_EQ(Keeper(wrong).SecondsUntilRetry(), 0) << "the same key would be refused again";
    // The client with the right key is connected to the same relay, so the refusal concerns only
    // the one that presented the wrong key.
    EXPECT_TRUE(Connected(right));
    EXPECT_FALSE(Notice(right).IsShown());
}

TEST(ConnectionLife, TheMainMenuButtonLeavesAReconnectionAndConnectsAfresh) {
    GameHarness h;
    TwoInALocation two(h);
    HarnessClient& b = two.b;
    b.cutOff = true;
    h.DropLink(b);
    ASSERT_TRUE(h.StepUntil([&] { return Notice(b).IsShown(); }, 100, kDt));
    // No frame runs between restoring the link and the press, so the client cannot rejoin its room
    // by itself first.
    b.cutOff = false;
    ASSERT_TRUE(Press(b, "Global menu/ConnectionNotice/Window/MenuButton"));
    ASSERT_TRUE(h.StepUntil([&] { return b.App().ActiveSceneIndex() == 0 && Connected(b); }, 200, kDt));
    // Connected but in no room: this tells a fresh connection from a successful return to the old
    // place.
    EXPECT_FALSE(NetworkManager::Instance(b.App())->InRoom());
    EXPECT_FALSE(Notice(b).IsShown());
}

TEST(ConnectionLife, TheExitButtonWorksWhileTheLinkIsDown) {
    GameHarness h;
    TwoInALocation two(h);
    HarnessClient& b = two.b;
    b.cutOff = true;
    h.DropLink(b);
    ASSERT_TRUE(h.StepUntil([&] { return Notice(b).IsShown(); }, 100, kDt));
    ASSERT_TRUE(Press(b, "Game menu/Game/ExitButton"));
    // The link is still cut, so leaving cannot depend on an answer from the relay; it has one
    // second of game time.
    ASSERT_TRUE(h.StepUntil([&] { return b.App().ActiveSceneIndex() == 0; }, 20, kDt));
}

TEST(ConnectionLife, ANewRoomRefusedByAFullServerIsToldWithWhatToDo) {
    GameHarness h;
    HarnessClient& a = h.AddClient("a");
    ASSERT_TRUE(h.ConnectAll());
    // Set after ConnectAll: the client is already connected, and only the opening of a new room is
    // refused.
    h.Relay().SetLoopBehind(true, 0);
    // EnterLocation steps at 1/60 s, so 30 frames are half a second. It is expected to run out,
    // and the refusal must have arrived by then.
    EXPECT_FALSE(h.EnterLocation(a, 2, 30));
    EXPECT_EQ(Keeper(a).LocationRefused(), mp::protocol::RoomErrorCode::ServerFull);
    EXPECT_TRUE(Notice(a).IsShown());
    EXPECT_EQ(Notice(a).Message(), "The server is full right now and opens no new rooms.");
    ASSERT_TRUE(Press(a, "Global menu/ConnectionNotice/Window/OkButton"));
    h.Step(2, kDt);
    EXPECT_FALSE(Notice(a).IsShown());

    h.Relay().SetLoopBehind(false, 0);
    EXPECT_TRUE(h.EnterLocation(a, 2)) << "once the server has caught up the same choice works";
}

// The notices are read by players of every language the game speaks, the detail under the message too.
TEST(ConnectionLife, ARefusedLocationIsToldInThePlayersLanguageAndFollowsAChangeOfIt) {
    GameHarness h;
    HarnessClient& a = h.AddClient("a");
    ASSERT_TRUE(h.ConnectAll());
    LocalizationManager& texts = LocalizationManager::Of(a.App());
    texts.SetLanguageChoice(engine::SystemLanguage::Russian);
    h.Relay().SetLoopBehind(true, 0);
    EXPECT_FALSE(h.EnterLocation(a, 2, 30));
    ASSERT_TRUE(Notice(a).IsShown());
    EXPECT_EQ(Notice(a).Message(), "Сервер сейчас заполнен и не открывает новых комнат.");
    // A search with rfind from position 0 can match only at the start, so this asks whether the
    // detail begins with that word and leaves the rest of its wording free.
    EXPECT_EQ(TextAt(a, "Global menu/ConnectionNotice/Window/Detail").rfind("Сначала", 0), 0u);
    EXPECT_EQ(TextAt(a, "Global menu/ConnectionNotice/Window/OkButton/Caption"), "ОК");

    texts.SetLanguageChoice(engine::SystemLanguage::Portuguese);
    // The notice is still open when the language changes; two frames are given for it to show the
    // new text.
    h.Step(2, kDt);
    EXPECT_EQ(Notice(a).Message(), "O servidor está cheio agora e não abre novas salas.");
    // A localization error logged at any point in the test fails it, even when the visible texts
    // are right.
    for (const auto& error : a.App().GetLog().Errors()) {
        EXPECT_EQ(error.find("Localization item"), std::string::npos) << error;
    }
}

// During an outage of the directory the relays share, a location was refused as if its name were taken,
// and the player could not tell that trying again soon would work.
TEST(ConnectionLife, ALocationRefusedWhileTheRoomDirectoryIsUnreachableSaysToTryAgainSoon) {
    mp::test::CuttableDirectory directory;  // outlives the harness's relay
    GameHarness h;
    mp::server::DirectoryMembership membership;
    membership.directory = &directory;
    membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
    // The relay joins the directory before any client connects, so the location is asked for with
    // the membership in place.
    h.Relay().JoinDirectory(membership);
    HarnessClient& a = h.AddClient("a");
    ASSERT_TRUE(h.ConnectAll());
    // The directory is cut only after connecting, so what fails is the search for a room and not
    // the connection.
    directory.cut = true;
    EXPECT_FALSE(h.EnterLocation(a, 2, 30));
    // The code must name the directory as the cause, since the player is then told something else
    // than for a full server.
    EXPECT_EQ(Keeper(a).LocationRefused(), mp::protocol::RoomErrorCode::DirectoryUnreachable);
    EXPECT_TRUE(Notice(a).IsShown());
    EXPECT_EQ(Notice(a).Message(), "The server cannot reach its list of rooms right now.");
    ASSERT_TRUE(Press(a, "Global menu/ConnectionNotice/Window/OkButton"));
    h.Step(2, kDt);
    EXPECT_FALSE(Notice(a).IsShown());

    directory.cut = false;
    EXPECT_TRUE(h.EnterLocation(a, 2)) << "once the directory answers the same choice works";
}

}  // namespace
}  // namespace game

// Connection life over real ENet through the relay program: links cut and healed, a relay killed
// and started again, a wrong address and a refused application key, each as a player meets it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GameClient.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/ui/ConnectionNotice.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/EnetPlayers.h"

namespace game {
namespace {

using mp::test::RelayProcess;

// Two workers: a relay started again on its ports needs one free port in a row for each worker.
std::vector<std::string> RelayArgs(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--workers", "2"});
    return more;
}

// An ENet link the test can cut as a pulled cable: nothing goes out or comes in, and no connection
// starts, until it is healed. Neither side is told; each finds out by its own time-outs.
class CuttableTransport final : public mp::client::IClientTransport {
public:
    CuttableTransport(std::uint16_t port, const bool& cut) : _inner("127.0.0.1", port), _cut(cut) {}
    bool Connect() override { return !_cut && _inner.Connect(); }
    bool Send(mp::protocol::Channel channel, std::span<const std::uint8_t> frame) override {
        return !_cut && _inner.Send(channel, frame);
    }
    void Disconnect() override { _inner.Disconnect(); }
    void Abandon() override { _inner.Abandon(); }
    void Poll(std::vector<mp::client::TransportEvent>& out) override {
        if (!_cut) {
            _inner.Poll(out);
        }
    }
    void Flush() override {
        if (!_cut) {
            _inner.Flush();
        }
    }
    bool Redirect(const std::string& address) override { return _inner.Redirect(address); }

private:
    mp::client::EnetClientTransport _inner;
    const bool& _cut;
};

struct Player {
    Player(const std::filesystem::path& dir, const std::string& name, std::uint16_t port,
           const std::string& appKey = "") {
        ClientOptions options = testsupport::EnetClientOptions(dir, name, port);
        options.appKey = appKey;
        options.serverAddress = "127.0.0.1:" + std::to_string(port);
        options.makeTransport = [port, this] { return std::make_unique<CuttableTransport>(port, cut); };
        game = std::make_unique<GameClient>(std::move(options));
        game->Start();
    }
    engine::Application& App() { return game->App(); }
    NetworkManager& Net() { return *NetworkManager::Instance(App()); }
    int Actor() { return Net().LocalActorNumber(); }
    std::string Room() { return Net().InRoom() ? Net().Client()->CurrentRoom().name : ""; }
    ConnectionNotice& Notice() {
        return *engine::FindWidget<ConnectionNotice>(App(), "Global menu/ConnectionNotice");
    }
    std::size_t Avatars() { return App().FindObjectsOfType<PlayerManager>().size(); }
    bool Sees(int actor) {
        for (PlayerManager* p : App().FindObjectsOfType<PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == actor) {
                return true;
            }
        }
        return false;
    }
    bool SeesAway(int actor) {
        const PlayerRef p = Net().InRoom() ? Net().GetPlayer(actor) : nullptr;
        return p && p->away;
    }
    bool Press(const std::string& path) {
        auto* button = engine::FindWidget<engine::Button>(App(), path);
        return button && button->Click();
    }
    bool cut = false;
    std::unique_ptr<GameClient> game;
};

// Frames of every player with a short real pause, for at most about realSeconds. A machine busy with
// other tests may take a second or more a frame of two debug games, so the limit is generous; a test
// that passes never waits for it.
bool StepUntil(std::initializer_list<Player*> players, const std::function<bool()>& done,
               double realSeconds = 40) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) {
            return true;
        }
        for (Player* p : players) {
            p->game->Step(1.0f / 60.0f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("connection-life-" + std::to_string(std::random_device{}()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Both players in one room of location 2, each seeing the other. Loading a location on a machine busy
// with other tests can take a while, so meeting has a longer limit than the steps under test; the
// relays of these tests notice a silent peer after 4 s, longer than such a frame lasts.
constexpr double kMeetSeconds = 40;

bool MeetInLocation(Player& a, Player& b) {
    if (!StepUntil(
            {&a, &b}, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); },
            kMeetSeconds)) {
        return false;
    }
    a.Net().JoinOrCreateLocation(2);
    if (!StepUntil(
            {&a, &b}, [&] { return a.Net().InRoom(); }, kMeetSeconds)) {
        return false;
    }
    b.Net().JoinOrCreateLocation(2);
    return StepUntil(
        {&a, &b}, [&] { return b.Net().InRoom() && a.Sees(b.Actor()) && b.Sees(a.Actor()); }, kMeetSeconds);
}

TEST(ConnectionLifeOverEnet, ALinkCutAndHealedTakesThePlaceBack) {
    Folder dir;
    RelayProcess relay(RelayArgs({"--peer-timeout-ms", "4000"}));
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    Player a(dir.path, "a", relay.Port());
    Player b(dir.path, "b", relay.Port());
    ASSERT_TRUE(MeetInLocation(a, b));
    const std::string room = b.Room();
    const int actor = b.Actor();

    b.cut = true;
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return a.SeesAway(actor); })) << "the relay marks the player away";
    EXPECT_TRUE(a.Sees(actor)) << "the avatar stays in the room";
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.Notice().IsShown(); }));
    EXPECT_EQ(b.Notice().Message(), "Connection lost, reconnecting…");

    b.cut = false;
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.Net().InRoom() && !a.SeesAway(actor); }));
    EXPECT_EQ(b.Room(), room);
    EXPECT_EQ(b.Actor(), actor);
    StepUntil(
        {&a, &b}, [] { return false; }, 0.3);
    EXPECT_EQ(a.Avatars(), 2u);
    EXPECT_EQ(b.Avatars(), 2u) << "nothing doubled";
    EXPECT_FALSE(b.Notice().IsShown());
}

TEST(ConnectionLifeOverEnet, APlaceNotTakenBackInTimeIsRemovedAndTheMainMenuSaysSo) {
    Folder dir;
    RelayProcess relay(RelayArgs({"--peer-timeout-ms", "4000", "--rejoin-seconds", "1"}));
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    Player a(dir.path, "a", relay.Port());
    Player b(dir.path, "b", relay.Port());
    ASSERT_TRUE(MeetInLocation(a, b));
    const int actor = b.Actor();

    b.cut = true;
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return !a.Sees(actor) && a.Net().GetPlayer(actor) == nullptr; }))
        << "removed everywhere";
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.App().ActiveSceneIndex() == 0; }));
    b.cut = false;
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.Net().IsConnectedAndReady() && b.Notice().IsShown(); }));
    EXPECT_EQ(b.Notice().Message(),
              "The connection was lost for too long, and the room went on without you.");
}

TEST(ConnectionLifeOverEnet, AfterTheRelayIsKilledAndStartedAgainEveryoneIsBackInTheLocation) {
    Folder dir;
    RelayProcess relay(RelayArgs(), {.appKey = "", .restartable = true});
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    Player a(dir.path, "a", relay.Port());
    Player b(dir.path, "b", relay.Port());
    ASSERT_TRUE(MeetInLocation(a, b));

    relay.Kill();
    ASSERT_TRUE(relay.Restart()) << relay.Log();
    ASSERT_TRUE(StepUntil(
        {&a, &b},
        [&] {
            return relay.LogCount("logged in") >= 2 && relay.LogCount(" created by ") >= 1 &&
                   a.Net().InRoom() && b.Net().InRoom() && a.App().ActiveSceneIndex() == 2 &&
                   b.App().ActiveSceneIndex() == 2 && a.Sees(a.Actor()) && b.Sees(b.Actor());
        },
        30))
        << "both logged in to the new relay and are in a room of their location, each with an avatar";
    EXPECT_FALSE(a.Notice().IsShown());
    EXPECT_FALSE(b.Notice().IsShown());
}

TEST(ConnectionLifeOverEnet, AWrongAddressIsToldAndRetryWorksOnceTheRelayIsUp) {
    Folder dir;
    RelayProcess relay(RelayArgs(), {.appKey = "", .restartable = true});
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    const std::uint16_t port = relay.Port();
    relay.Kill();  // a port where no relay answers
    Player c(dir.path, "c", port);
    ASSERT_TRUE(StepUntil({&c}, [&] { return c.Notice().IsShown(); }));
    EXPECT_EQ(c.Notice().Message(), "Cannot reach the server at 127.0.0.1:" + std::to_string(port) +
                                        ": the server does not answer");
    EXPECT_GT(ConnectionKeeper::Instance(c.App())->SecondsUntilRetry(), 0);

    ASSERT_TRUE(relay.Restart()) << relay.Log();
    ASSERT_TRUE(c.Press("Global menu/ConnectionNotice/Window/RetryButton"));
    ASSERT_TRUE(StepUntil({&c}, [&] { return c.Net().IsConnectedAndReady(); }));
    StepUntil(
        {&c}, [] { return false; }, 0.1);
    EXPECT_FALSE(c.Notice().IsShown());
}

TEST(ConnectionLifeOverEnet, ARefusedAppKeyIsTold) {
    Folder dir;
    RelayProcess relay(RelayArgs(), {.appKey = "secret-key"});
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    Player wrong(dir.path, "wrong", relay.Port(), "guess");
    Player right(dir.path, "right", relay.Port(), "secret-key");
    ASSERT_TRUE(StepUntil({&wrong, &right},
                          [&] { return wrong.Notice().IsShown() && right.Net().IsConnectedAndReady(); }));
    EXPECT_EQ(wrong.Notice().Message(), "The server refused the game's application key.");
    EXPECT_FALSE(right.Notice().IsShown());
}

}  // namespace
}  // namespace game

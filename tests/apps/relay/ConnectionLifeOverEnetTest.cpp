// Connection life over real ENet through the relay program: links cut and healed, a relay killed
// and started again, a wrong address and a refused application key, each as a player meets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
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

extern char** environ;

namespace game {
namespace {

// The relay program on a loopback port, killed when the test ends.
class RelayProcess {
public:
    explicit RelayProcess(const std::filesystem::path& log) : _log(log) {}
    ~RelayProcess() { Kill(); }

    // Starts it on port (0: a free one of a random pick); false when it does not listen.
    bool Start(std::vector<std::string> args, std::uint16_t port = 0, const std::string& appKey = "") {
        for (int attempt = 0; attempt < 5; ++attempt) {
            _port = port != 0 ? port : static_cast<std::uint16_t>(20000 + std::random_device{}() % 40000);
            // Two workers: a relay of many needs as many free ports in a row, which a busy machine may lack.
            std::vector<std::string> argv{RELAY_PROGRAM, "--port", std::to_string(_port), "--workers", "2"};
            argv.insert(argv.end(), args.begin(), args.end());
            if (Spawn(argv, appKey) && WaitForListening()) {
                return true;
            }
            Kill();
            if (port != 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the old socket lingers
            }
        }
        return false;
    }
    void Kill() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    std::uint16_t Port() const { return _port; }
    std::size_t LogCount(const std::string& what) const {
        std::ifstream in(_log);
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) {
            count += line.find(what) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    bool Spawn(const std::vector<std::string>& args, const std::string& appKey) {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).rfind("RELAY_APP_KEY=", 0) != 0) {
                envText.emplace_back(*e);
            }
        }
        if (!appKey.empty()) {
            envText.push_back("RELAY_APP_KEY=" + appKey);
        }
        std::vector<char*> envp;
        for (std::string& e : envText) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return error == 0;
    }
    bool WaitForListening() const {
        for (int i = 0; i < 50; ++i) {
            if (LogCount("listening on") > 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::filesystem::path _log;
    pid_t _pid = -1;
    std::uint16_t _port = 0;
};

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
        auto device = std::make_shared<engine::SettableDevice>();
        device->uniqueId = "device-" + name;
        ClientOptions options;
        options.dataDir = dir / name;
        options.clock = std::make_shared<engine::ManualClock>(
            engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), 0);
        options.device = device;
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

// Frames of every player with a short real pause, for at most about realSeconds.
bool StepUntil(std::initializer_list<Player*> players, const std::function<bool()>& done,
               double realSeconds = 15) {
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
    RelayProcess relay(dir.path / "relay.log");
    ASSERT_TRUE(relay.Start({"--peer-timeout-ms", "4000"}));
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
    RelayProcess relay(dir.path / "relay.log");
    ASSERT_TRUE(relay.Start({"--peer-timeout-ms", "4000", "--rejoin-seconds", "1"}));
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
    RelayProcess relay(dir.path / "relay.log");
    ASSERT_TRUE(relay.Start({}));
    Player a(dir.path, "a", relay.Port());
    Player b(dir.path, "b", relay.Port());
    ASSERT_TRUE(MeetInLocation(a, b));

    relay.Kill();
    RelayProcess again(dir.path / "relay-again.log");
    ASSERT_TRUE(again.Start({}, relay.Port()));
    ASSERT_TRUE(StepUntil(
        {&a, &b},
        [&] {
            return again.LogCount("logged in") >= 2 && again.LogCount(" created by ") >= 1 &&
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
    RelayProcess probe(dir.path / "probe.log");
    ASSERT_TRUE(probe.Start({}));
    const std::uint16_t port = probe.Port();
    probe.Kill();  // a port where no relay answers
    Player c(dir.path, "c", port);
    ASSERT_TRUE(StepUntil({&c}, [&] { return c.Notice().IsShown(); }));
    EXPECT_EQ(c.Notice().Message(), "Cannot reach the server at 127.0.0.1:" + std::to_string(port) +
                                        ": the server does not answer");
    EXPECT_GT(ConnectionKeeper::Instance(c.App())->SecondsUntilRetry(), 0);

    RelayProcess relay(dir.path / "relay.log");
    ASSERT_TRUE(relay.Start({}, port));
    ASSERT_TRUE(c.Press("Global menu/ConnectionNotice/Window/RetryButton"));
    ASSERT_TRUE(StepUntil({&c}, [&] { return c.Net().IsConnectedAndReady(); }));
    StepUntil(
        {&c}, [] { return false; }, 0.1);
    EXPECT_FALSE(c.Notice().IsShown());
}

TEST(ConnectionLifeOverEnet, ARefusedAppKeyIsTold) {
    Folder dir;
    RelayProcess relay(dir.path / "relay.log");
    ASSERT_TRUE(relay.Start({}, 0, "secret-key"));
    Player wrong(dir.path, "wrong", relay.Port(), "guess");
    Player right(dir.path, "right", relay.Port(), "secret-key");
    ASSERT_TRUE(StepUntil({&wrong, &right},
                          [&] { return wrong.Notice().IsShown() && right.Net().IsConnectedAndReady(); }));
    EXPECT_EQ(wrong.Notice().Message(), "The server refused the game's application key.");
    EXPECT_FALSE(right.Notice().IsShown());
}

}  // namespace
}  // namespace game

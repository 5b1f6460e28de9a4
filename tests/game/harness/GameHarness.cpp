/*
 * Runs several game clients against one relay in a single process, where the clocks move only when
 * a test steps them. AddClient gives each game its own clock, device and transport factory, and
 * the transports meet the relay through the shared hub. Step is the one loop that drives both
 * sides; StepUntil, ConnectAll and EnterLocation are built on it. The relay's time, _nowMs, runs
 * on across RestartRelay, although the relay itself is replaced.
 */
#include "harness/GameHarness.h"

#include <random>

#include "game/net/NetworkManager.h"
#include "multiplayer/client/InMemoryClientTransport.h"

namespace game::testing {

namespace {
// An in-memory link that a test can cut off from the relay.
class HarnessTransport final : public mp::client::InMemoryClientTransport {
public:
    HarnessTransport(mp::server::InMemoryHub& hub, const bool& cutOff)
        : InMemoryClientTransport(hub), _cutOff(cutOff) {}
    bool Connect() override { return !_cutOff && InMemoryClientTransport::Connect(); }

private:
    // Refers to the client's own flag, so a test's change takes effect at the next Connect; the
    // HarnessClient must outlive its transports.
    const bool& _cutOff;
};

std::filesystem::path MakeTempRoot() {
    std::random_device seed;
    auto root = std::filesystem::temp_directory_path() / ("game-harness-" + std::to_string(seed()));
    std::filesystem::create_directories(root);
    return root;
}
}  // namespace

GameHarness::GameHarness(mp::server::RelayLimits limits, std::string appKey)
    : _root(MakeTempRoot()), _limits(limits), _appKey(std::move(appKey)) {
    RestartRelay();
}

void GameHarness::RestartRelay() {
    for (auto& client : _clients) {
        if (client->transport && client->transport->Link() != 0) {
            _hub.DropLink(client->transport->Link());
        }
    }
    if (_relay) {
        _hub.Service(*_relay, _nowMs);  // the old relay hears the drops, as it dies
    }
    _relay = std::make_unique<mp::server::RelayCore>(
        _limits, _appKey, _hub,
        [this](mp::LogLevel, std::string_view line) { _relayLog.emplace_back(line); });
}

GameHarness::~GameHarness() {
    // Clients go first, so no game is still using its folder when the root is deleted. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    _clients.clear();
    std::error_code error;
    std::filesystem::remove_all(_root, error);
}

HarnessClient& GameHarness::AddClient(const std::string& name, ClientSetup setup) {
    auto client = std::make_unique<HarnessClient>();
    client->name = name;
    client->dataDir = setup.dataDir.empty() ? _root / name : setup.dataDir;
    client->clock = std::make_shared<engine::ManualClock>(
        engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), setup.utcOffsetHours);
    client->device = std::make_shared<engine::SettableDevice>();
    client->device->uniqueId = "device-" + name;
    client->device->networkReachable = setup.networkReachable;

    ClientOptions options;
    options.dataDir = client->dataDir;
    // Without a given seed, the first client gets 1 and the second 2, so runs are repeatable.
    options.seed = setup.seed != 0 ? setup.seed : _clients.size() + 1;
    options.unguessable = setup.unguessable;
    options.clock = client->clock;
    options.device = client->device;
    options.services = setup.services;
    options.appKey = setup.appKey;
    options.serverAddress = setup.serverAddress;
    // The raw pointer stays valid after the move into _clients, because the client itself stays on
    // the heap. Each new transport overwrites the last pointer, so DropLink acts on the newest
    // one.
    options.makeTransport = [this, raw = client.get()] {
        auto transport = std::make_unique<HarnessTransport>(_hub, raw->cutOff);
        raw->transport = transport.get();
        return transport;
    };
    client->game = std::make_unique<GameClient>(std::move(options));
    if (setup.startMainMenu) {
        client->game->Start();
    }
    _clients.push_back(std::move(client));
    return *_clients.back();
}

void GameHarness::RemoveClient(HarnessClient& client) {
    std::erase_if(_clients, [&](const std::unique_ptr<HarnessClient>& c) { return c.get() == &client; });
    _hub.Service(*_relay, _nowMs);
}

void GameHarness::DropLink(HarnessClient& client) {
    _hub.DropLink(client.transport->Link());
}

void GameHarness::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        for (auto& client : _clients) {
            client->clock->Advance(dt);
            client->game->Step(dt);
        }
        ServiceRelay(dt);
    }
}

void GameHarness::ServiceRelay(float dt) {
    // The cast cuts off the fraction: a frame of 1/60 s adds 16 ms, so 60 frames move the relay by
    // 960 ms, while a frame of 0.05 s adds 50 ms.
    _nowMs += static_cast<std::int64_t>(dt * 1000.0f);
    _hub.Service(*_relay, _nowMs);
}

bool GameHarness::StepUntil(const std::function<bool()>& condition, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) {
            return true;
        }
        Step(1, dt);
    }
    // The last step may have met the condition, so it is checked once more; with maxFrames 0 this
    // is the only check.
    return condition();
}

}  // namespace game::testing

namespace game::testing {

bool GameHarness::ConnectAll(int maxFrames) {
    return StepUntil(
        [&] {
            for (auto& client : _clients) {
                const auto* net = NetworkManager::Instance(client->App());
                if (!net || !net->IsConnectedAndReady()) {
                    return false;
                }
            }
            return true;
        },
        maxFrames);
}

bool GameHarness::EnterLocation(HarnessClient& client, int sceneIndex, int maxFrames) {
    auto* net = NetworkManager::Instance(client.App());
    if (!net) {
        return false;
    }
    net->JoinOrCreateLocation(sceneIndex);
    // Being in the room and having its scene active may come in different frames, so both are
    // awaited.
    return StepUntil([&] { return net->InRoom() && client.App().ActiveSceneIndex() == sceneIndex; },
                     maxFrames);
}

}  // namespace game::testing

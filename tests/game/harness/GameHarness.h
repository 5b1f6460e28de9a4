#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/core/GameClient.h"
#include "multiplayer/client/InMemoryClientTransport.h"
#include "multiplayer/server/InMemoryHub.h"
#include "multiplayer/server/RelayCore.h"

namespace game::testing {

// A player of a harness: its game, its own data folder, clock and device.
struct HarnessClient {
    std::string name;
    std::filesystem::path dataDir;
    std::shared_ptr<engine::ManualClock> clock;
    std::shared_ptr<engine::SettableDevice> device;
    std::unique_ptr<GameClient> game;
    mp::client::InMemoryClientTransport* transport = nullptr;  // the newest link of this client
    bool cutOff = false;  // while set, the relay cannot be reached: every connection fails to start

    engine::Application& App() { return game->App(); }
};

struct ClientSetup {
    std::uint64_t seed = 0;                      // 0: derived from the client's position in the harness
    std::function<std::uint64_t()> unguessable;  // the system's random device when empty
    double utcOffsetHours = 0;
    bool networkReachable = true;
    bool startMainMenu = true;      // load scene 0 as the application does at start
    std::filesystem::path dataDir;  // empty: a fresh folder of the harness
    ServiceSettings services;       // ads, remote settings, analytics
    std::string appKey;             // presented to the relay
    std::string serverAddress;      // as the connection notice names the relay
};

// N game clients and one in-memory relay in one process, stepped frame by frame: each frame every
// client runs one frame, then the relay handles what they sent. Data folders live under one
// temporary folder, removed with the harness.
class GameHarness {
public:
    // appKey: the key the relay asks for; empty: none.
    explicit GameHarness(mp::server::RelayLimits limits = {}, std::string appKey = "");
    ~GameHarness();

    HarnessClient& AddClient(const std::string& name, ClientSetup setup = {});
    HarnessClient& Client(std::size_t index) { return *_clients.at(index); }
    std::size_t ClientCount() const { return _clients.size(); }
    // Destroys a client as a closed application would: its link drops, the relay notices.
    void RemoveClient(HarnessClient& client);
    // Breaks a client's link as a network failure would.
    void DropLink(HarnessClient& client);
    // The relay process ends and a new one starts: every link breaks, every room is gone.
    void RestartRelay();

    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    // The relay's half of a frame: it handles what the clients sent. Step calls it after the clients.
    void ServiceRelay(float dt);
    // Steps until the condition holds; false when it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600, float dt = 1.0f / 60.0f);
    // Steps until every client is connected to the service and ready for matchmaking.
    bool ConnectAll(int maxFrames = 600);
    // Sends the client into a location and steps until it is in a room of it with its scene loaded.
    bool EnterLocation(HarnessClient& client, int sceneIndex, int maxFrames = 600);

    mp::server::RelayCore& Relay() { return *_relay; }
    mp::server::InMemoryHub& Hub() { return _hub; }
    const std::filesystem::path& Root() const { return _root; }
    std::vector<std::string>& RelayLog() { return _relayLog; }

private:
    std::filesystem::path _root;
    mp::server::InMemoryHub _hub;
    std::unique_ptr<mp::server::RelayCore> _relay;
    std::vector<std::unique_ptr<HarnessClient>> _clients;
    std::vector<std::string> _relayLog;
    mp::server::RelayLimits _limits;
    std::string _appKey;
    std::int64_t _nowMs = 0;
};

}  // namespace game::testing

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/app/Application.h"
#include "game/net/RelayLink.h"
#include "game/services/ServiceSettings.h"
#include "platform/voice/MicrophoneChoice.h"

namespace game {

struct ClientOptions {
    std::filesystem::path dataDir;                        // the player's data folder
    std::filesystem::path contentDir = GAME_CONTENT_DIR;  // authored content
    std::shared_ptr<engine::ContentLibrary> content;      // read once for the clients of a thread
    std::uint64_t seed = 1;
    std::function<std::uint64_t()> unguessable;  // draws for secrets and tokens; the system's when empty
    std::shared_ptr<engine::IClock> clock;       // the machine's clock when empty
    std::shared_ptr<engine::IDevice> device;     // a settable test device when empty
    bool isEditor = false;
    bool audioOutput = false;  // play through the machine's sound device when there is one
    // The voice recorder's microphone; machine devices only with audioOutput.
    platform::MicrophoneChoice microphone;
    TransportFactory makeTransport;  // how to reach the relay; empty: the game runs offline
    std::string appKey;              // the relay's application key, when it asks for one
    std::string serverAddress;       // host:port of the relay, as the player's notices name it
    mp::client::RelayClientSettings relaySettings;
    ServiceSettings services;  // ads, remote settings, analytics, store links
};

// One player's running game: the engine application with every component type of the game
// registered. Start loads the main menu; Step runs one frame.
class GameClient {
public:
    explicit GameClient(ClientOptions options);
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;
    ~GameClient();

    engine::Application& App() { return *_app; }
    const ClientOptions& Options() const { return _options; }

    void Start();
    void Step(float dt) { _app->Step(dt); }

private:
    void AddOutsideServices();
    void AddVoice();

    ClientOptions _options;
    std::unique_ptr<engine::Application> _app;
};

// Every component type that content may name: the engine's and the game's.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game

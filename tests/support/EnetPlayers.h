#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace testsupport {

// The real relay on a free loopback port, on its own thread, and a scratch folder for the players'
// data; both go when it does. Declare it before the players, so they leave first.
class LoopbackRelay {
public:
    explicit LoopbackRelay(const std::string& folderPrefix)
        : dir(std::filesystem::temp_directory_path() /
              (folderPrefix + "-" + std::to_string(std::random_device{}()))) {
        _running = relay.Start("127.0.0.1", 0) && relay.RunOnThread();
    }
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;
    ~LoopbackRelay() {
        relay.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    bool Running() const { return _running; }
    std::uint16_t Port() const { return relay.Port(); }

    const std::filesystem::path dir;
    mp::server::EnetRelayServer relay{{}, "", {}};

private:
    bool _running = false;
};

// A player's options for the relay on loopback: a data folder of its own under dir, a device named
// after it and a clock stopped at one date, so every run starts alike.
inline game::ClientOptions EnetClientOptions(const std::filesystem::path& dir, const std::string& name,
                                             std::uint16_t port) {
    auto device = std::make_shared<engine::SettableDevice>();
    device->uniqueId = "device-" + name;
    game::ClientOptions options;
    options.dataDir = dir / name;
    options.clock = std::make_shared<engine::ManualClock>(
        engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), 0);
    options.device = device;
    options.makeTransport = [port] {
        return std::make_unique<mp::client::EnetClientTransport>("127.0.0.1", port);
    };
    return options;
}

// One running game over ENet. beforeStart sets up the profile before the main menu loads.
struct EnetPlayer {
    explicit EnetPlayer(game::ClientOptions options,
                        const std::function<void(engine::Application&)>& beforeStart = {})
        : game(std::make_unique<game::GameClient>(std::move(options))) {
        if (beforeStart) {
            beforeStart(game->App());
        }
        game->Start();
    }
    EnetPlayer(const LoopbackRelay& relay, const std::string& name,
               const std::function<void(engine::Application&)>& beforeStart = {})
        : EnetPlayer(EnetClientOptions(relay.dir, name, relay.Port()), beforeStart) {}

    engine::Application& App() { return game->App(); }
    game::NetworkManager& Net() { return *game::NetworkManager::Instance(App()); }
    int Actor() { return Net().LocalActorNumber(); }
    // The avatar of that player as this client shows it, once its character is set.
    game::PlayerManager* AvatarOf(int actor) {
        for (game::PlayerManager* p : App().FindObjectsOfType<game::PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == actor && p->CharId() >= 0) {
                return p;
            }
        }
        return nullptr;
    }
    // This player's own avatar, once the room has given it a view id.
    game::PlayerManager* Own() {
        for (game::PlayerManager* p : App().FindObjectsOfType<game::PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == Actor() && p->View()->ViewId() != 0) {
                return p;
            }
        }
        return nullptr;
    }

    std::unique_ptr<game::GameClient> game;
};

// Frames of both players with a short real pause, for at most a few seconds of packets.
inline bool StepUntil(EnetPlayer& a, EnetPlayer& b, const std::function<bool()>& done) {
    for (int i = 0; i < 1500; ++i) {
        if (done()) {
            return true;
        }
        a.game->Step(1.0f / 60.0f);
        b.game->Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace testsupport

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/activities/FlagGameMarker.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace game {
namespace {

constexpr int Park = 1;  // its marker needs two players

struct EnetPlayer {
    EnetPlayer(const std::filesystem::path& dir, const std::string& name, std::uint16_t port) {
        auto device = std::make_shared<engine::SettableDevice>();
        device->uniqueId = "device-" + name;
        ClientOptions options;
        options.dataDir = dir / name;
        options.clock = std::make_shared<engine::ManualClock>(
            engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), 0);
        options.device = device;
        options.makeTransport = [port] {
            return std::make_unique<mp::client::EnetClientTransport>("127.0.0.1", port);
        };
        game = std::make_unique<GameClient>(std::move(options));
        game->Start();
    }
    NetworkManager& Net() { return *NetworkManager::Instance(game->App()); }
    FlagGameMarker* Marker() { return FlagGameMarker::Instance(game->App()); }
    PlayerManager* Own() {
        for (PlayerManager* p : game->App().FindObjectsOfType<PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == Net().LocalActorNumber() &&
                p->View()->ViewId() != 0) {
                return p;
            }
        }
        return nullptr;
    }
    std::unique_ptr<GameClient> game;
};

// Frames of both players with a short real pause, for at most a few seconds of packets.
bool StepUntil(EnetPlayer& a, EnetPlayer& b, const std::function<bool()>& done) {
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

TEST(FlagOverEnet, TwoPlayersOnTheMarkerStartTheCountdownAndOneSteppingOffStopsItOverLoopback) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("flag-enet-" + std::to_string(std::random_device{}()));
    {
        mp::server::EnetRelayServer relay({}, "", {});
        ASSERT_TRUE(relay.Start("127.0.0.1", 0));
        ASSERT_TRUE(relay.RunOnThread());
        EnetPlayer a(dir, "a", relay.Port());
        EnetPlayer b(dir, "b", relay.Port());
        ASSERT_TRUE(
            StepUntil(a, b, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); }));
        a.Net().JoinOrCreateLocation(Park);
        ASSERT_TRUE(StepUntil(a, b, [&] { return a.Own() && a.Marker(); }));
        b.Net().JoinOrCreateLocation(Park);
        ASSERT_TRUE(StepUntil(a, b, [&] { return b.Own() && b.Marker(); }));

        const glm::vec3 marker = a.Marker()->GetTransform().Position();
        a.Own()->GetTransform().SetPosition(marker + glm::vec3(1.0f, 0.05f, 0));
        b.Own()->GetTransform().SetPosition(marker + glm::vec3(-1.0f, 0.05f, 0));
        ASSERT_TRUE(StepUntil(a, b, [&] {
            return a.Marker()->State() == GameState::WaitingForStart &&
                   b.Marker()->State() == GameState::WaitingForStart;
        })) << "the master's countdown reaches the other player";

        b.Own()->GetTransform().SetPosition(glm::vec3(0, 0.05f, 0));
        EXPECT_TRUE(StepUntil(a, b, [&] {
            return a.Marker()->State() == GameState::Initial && b.Marker()->State() == GameState::Initial;
        })) << "one player off the marker is too few";
        EXPECT_EQ(a.Marker()->PlayersInMarker(), std::vector<int>{a.Net().LocalActorNumber()});
        relay.Stop();
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace game

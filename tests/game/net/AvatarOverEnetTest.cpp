#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/core/GameClient.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace game {
namespace {

struct EnetPlayer {
    EnetPlayer(const std::filesystem::path& dir, const std::string& name, std::uint16_t port, int charIndex) {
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
        PlayerData::Of(game->App()).SetCharacterIndex(charIndex);
        game->Start();
    }
    NetworkManager& Net() { return *NetworkManager::Instance(game->App()); }
    PlayerManager* AvatarOf(int actor) {
        for (PlayerManager* p : game->App().FindObjectsOfType<PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == actor && p->CharId() >= 0) {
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

TEST(AvatarOverEnet, TwoPlayersSeeEachOthersCharacterAndMovesOverLoopback) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("avatar-enet-" + std::to_string(std::random_device{}()));
    {
        mp::server::EnetRelayServer relay({}, "", {});
        ASSERT_TRUE(relay.Start("127.0.0.1", 0));
        ASSERT_TRUE(relay.RunOnThread());
        EnetPlayer a(dir, "a", relay.Port(), 1);
        EnetPlayer b(dir, "b", relay.Port(), 2);
        ASSERT_TRUE(
            StepUntil(a, b, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); }));
        a.Net().JoinOrCreateLocation(3);
        ASSERT_TRUE(StepUntil(a, b, [&] { return a.Net().InRoom(); }));
        b.Net().JoinOrCreateLocation(3);
        ASSERT_TRUE(StepUntil(a, b, [&] {
            return a.AvatarOf(b.Net().LocalActorNumber()) && b.AvatarOf(a.Net().LocalActorNumber());
        })) << "each sees the other's avatar";
        EXPECT_EQ(b.AvatarOf(a.Net().LocalActorNumber())->CharId(), 1);
        EXPECT_EQ(a.AvatarOf(b.Net().LocalActorNumber())->CharId(), 2);

        PlayerManager& mine = *a.AvatarOf(a.Net().LocalActorNumber());
        const glm::vec3 target = mine.GetTransform().Position() + glm::vec3(2, 0, 0);
        mine.GetTransform().SetPosition(target);
        EXPECT_TRUE(StepUntil(a, b, [&] {
            return glm::distance(b.AvatarOf(a.Net().LocalActorNumber())->GetTransform().Position(),
                                 mine.GetTransform().Position()) < 0.05f;
        })) << "the copy follows the owner";
        relay.Stop();
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace game

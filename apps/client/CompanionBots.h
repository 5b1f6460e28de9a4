#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameSystem.h"

namespace bots {
class Bot;
}

namespace client {

// Bots beside the player, so a person who starts the game alone finds a living location: whole game
// clients in this process, stepped with the player's frames, each wearing one of the characters of
// the catalogue, that enter whatever location the player is in and follow them to the next. Their
// number follows the player's Bots setting from frame to frame: new ones join, the last ones leave.
class CompanionBots final : public engine::IFrameSystem {
public:
    struct Settings {
        std::string host;
        std::uint16_t port = 0;
        std::filesystem::path dataRoot;  // each bot keeps its data in a folder of its own below
        std::filesystem::path contentDir;
        std::uint64_t seed = 1;
    };

    explicit CompanionBots(const Settings& settings);
    CompanionBots(const CompanionBots&) = delete;
    CompanionBots& operator=(const CompanionBots&) = delete;
    ~CompanionBots() override;

    void BeginFrame(engine::Application& app) override;
    std::size_t Count() const { return _bots.size(); }

private:
    void Follow(engine::Application& app, int wanted);

    Settings _settings;
    std::vector<std::unique_ptr<bots::Bot>> _bots;
    std::vector<bool> _withPlayer;  // by bot: in the player's room at the last frame
};

}  // namespace client

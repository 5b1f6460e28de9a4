#include "CompanionBots.h"

#include "apps/bots/Bot.h"
#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"
#include "multiplayer/client/RelayClient.h"

namespace client {

CompanionBots::CompanionBots(const Settings& settings) {
    for (int i = 0; i < settings.count; ++i) {
        bots::BotSettings bot;
        bot.name = "companion-" + std::to_string(i + 1);
        bot.dataDir = settings.dataRoot / bot.name;
        bot.contentDir = settings.contentDir;
        bot.host = settings.host;
        bot.port = settings.port;
        bot.location = 0;  // until the player is in a location
        bot.seed = settings.seed + static_cast<std::uint64_t>(i) + 1;
        bot.joinDelay = 0.5f + 0.25f * static_cast<float>(i);  // after the player, one at a time
        bot.portalChance = 0;                                  // they stay with the player
        bot.anyCharacter = true;
        _bots.push_back(std::make_unique<bots::Bot>(bot));
    }
    _withPlayer.assign(_bots.size(), false);
}

CompanionBots::~CompanionBots() = default;

void CompanionBots::BeginFrame(engine::Application& app) {
    const int scene = app.ActiveSceneIndex();
    const float dt = app.Time().unscaledDeltaTime > 0 ? app.Time().unscaledDeltaTime : 1.0f / 60.0f;
    auto* net = game::NetworkManager::Instance(app);
    const std::string room = net && net->InRoom() ? net->Client()->CurrentRoom().name : std::string();
    for (std::size_t i = 0; i < _bots.size(); ++i) {
        bots::Bot& bot = *_bots[i];
        if (scene > 0) {
            bot.SetLocation(scene);
        }
        bot.Step(dt);
        const bool withPlayer = !room.empty() && bot.RoomName() == room;
        if (withPlayer && !_withPlayer[i]) {
            app.GetLog().Info(bot.Name() + " is with you in room " + room + ".");
        }
        _withPlayer[i] = withPlayer;
    }
}

}  // namespace client

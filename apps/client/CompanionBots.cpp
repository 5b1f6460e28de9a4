#include "CompanionBots.h"

#include <algorithm>
#include "apps/bots/Bot.h"

#include "engine/app/Application.h"
#include "engine/core/Preferences.h"
#include "game/net/NetworkManager.h"
#include "game/ui/SettingsPanel.h"
#include "multiplayer/client/RelayClient.h"

namespace client {

CompanionBots::CompanionBots(const Settings& settings) : _settings(settings) {}

CompanionBots::~CompanionBots() = default;

void CompanionBots::Follow(engine::Application& app, int wanted) {
    while (static_cast<int>(_bots.size()) < wanted) {
        const std::size_t i = _bots.size();
        bots::BotSettings bot;
        bot.name = "companion-" + std::to_string(i + 1);
        bot.dataDir = _settings.dataRoot / bot.name;
        bot.contentDir = _settings.contentDir;
        bot.host = _settings.host;
        bot.port = _settings.port;
        bot.location = 0;  // until the player is in a location
        bot.seed = _settings.seed + static_cast<std::uint64_t>(i) + 1;
        bot.joinDelay = 0.5f + 0.25f * static_cast<float>(i % 4);  // after the player, a few at a time
        bot.portalChance = 0;                                      // they stay with the player
        bot.anyCharacter = true;
        _bots.push_back(std::make_unique<bots::Bot>(bot));
        _withPlayer.push_back(false);
    }
    while (static_cast<int>(_bots.size()) > wanted) {
        app.GetLog().Info(_bots.back()->Name() + " leaves.");
        _bots.pop_back();
        _withPlayer.pop_back();
    }
}

void CompanionBots::BeginFrame(engine::Application& app) {
    Follow(app,
           std::clamp(app.Prefs().GetInt(game::SettingsPanel::BotsKey, 0), 0, game::SettingsPanel::MaxBots));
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

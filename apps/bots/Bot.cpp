/*
 * Runs one headless game client and drives it through a set of habits. The constructor builds the
 * client, dresses it and starts it; Step then asks to join the location once the network is ready,
 * lets the habits act while in a room, and ends by advancing the client. Advertisements, the flag
 * game and the cinema are tried in that order, and the first one that is busy keeps the later ones
 * and Wander from running. _joinRequested is shared by Step and SetLocation, so that neither
 * repeats a join the other has sent for the same location.
 */
#include "Bot.h"

#include <sstream>
#include <vector>

#include "engine/input/InputState.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/NetworkManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"

namespace bots {

Bot::Bot(const BotSettings& settings)
    : _name(settings.name),
      _location(settings.location),
      _joinDelay(settings.joinDelay),
      _portals(settings.portalChance),
      _flag(settings.flagChance) {
    game::ClientOptions options;
    options.dataDir = settings.dataDir;
    options.contentDir = settings.contentDir;
    options.content = settings.content;
    options.seed = settings.seed;
    options.microphone.kind = platform::MicrophoneChoice::Kind::Voice;  // a murmur of its own
    options.microphone.seed = settings.seed;
    auto device = std::make_shared<engine::SettableDevice>();
    device->uniqueId = settings.name;
    options.device = device;
    // Host and port are captured by value, since settings is only a reference and the factory may
    // be called after the constructor has returned.
    options.makeTransport = [host = settings.host, port = settings.port] {
        return std::make_unique<mp::client::EnetClientTransport>(host, port);
    };
    options.appKey = settings.appKey;
    options.serverAddress = settings.host + ":" + std::to_string(settings.port);
    _game = std::make_unique<game::GameClient>(std::move(options));
    // Dress reads the profile and catalogue through the client's App, so _game must exist by now;
    // it comes before Start so that look and name are set when the client starts.
    Dress(settings.anyCharacter);
    _game->Start();
}

void Bot::Dress(bool anyCharacter) {
    // A crowd of one look and one name is hard to follow: each bot wears one of the characters it
    // owns and a nickname from the game's list.
    auto& app = _game->App();
    auto& profile = game::PlayerData::Of(app);
    auto owned = game::ShopDataManager::Of(app).GetAvailableCharactersList();
    if (anyCharacter) {
        owned.clear();
        const int count =
            game::Linker::Instance(app)
                ? static_cast<int>(game::Linker::Instance(app)->GameDataAsset().Characters.size())
                : 0;
        for (int id = 0; id < count; ++id) {
            owned.push_back(id);
        }
    }
    // The drawn number is used directly as an index, so Range must leave out its upper bound:
    // three owned characters need 0, 1 or 2. With nothing owned the profile keeps its character.
    if (!owned.empty()) {
        profile.SetCharacterIndex(
            owned[static_cast<std::size_t>(app.Rng().Range(0, static_cast<int>(owned.size())))]);
    }
    std::vector<std::string> names;
    std::istringstream list(app.Content().TextResource("Nicknames").value_or(""));
    for (std::string line; std::getline(list, line);) {
        // A list with CRLF line ends leaves a '\r' after getline; cutting it keeps it out of the
        // nickname and lets a blank line count as empty.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    if (!names.empty()) {
        profile.SetPlayerName(
            names[static_cast<std::size_t>(app.Rng().Range(0, static_cast<int>(names.size())))]);
    }
}

bool Bot::InRoom() const {
    auto* net = game::NetworkManager::Instance(_game->App());
    return net && net->InRoom();
}

std::string Bot::RoomName() const {
    auto* net = game::NetworkManager::Instance(_game->App());
    return net && net->InRoom() ? net->Client()->CurrentRoom().name : std::string();
}

void Bot::Step(float dt) {
    auto* net = game::NetworkManager::Instance(_game->App());
    // The countdown stands last in the condition, so it runs only while the bot is connected,
    // outside a room and has not asked yet. A delay of 2 is thus two seconds of being ready to
    // join, not two seconds since construction.
    if (net && _location > 0 && !_joinRequested && net->IsConnectedAndReady() && !net->InRoom() &&
        (_joinDelay -= dt) <= 0) {
        net->JoinOrCreateLocation(_location);
        _joinRequested = true;
    }
    if (InRoom()) {
        const bool watching = _ads.Step(_game->App(), dt);
        if (!watching && !_flag.Step(_game->App(), dt) && !_cinema.Step(_game->App(), dt)) {
            Wander(dt);
        }
        _portals.Step(_game->App());
        _expression.Step(_game->App(), dt);
        _friends.Step(_game->App(), dt);
        _lootboxes.Step(_game->App());
        _voice.Step(_game->App(), dt);
    }
    // Both habits wait for the first join, so they cannot get ahead of the join delay. When
    // _refused returns true, the comeback timer does not advance in that step.
    if (_joinRequested && !_refused.Step(_game->App(), dt, _location)) {
        _comeback.Step(_game->App(), dt, _location);
    }
    _game->Step(dt);
}

// Inside a room the move to another location is asked for at once. Otherwise clearing
// _joinRequested leaves the join to Step, where a join delay that has already run out is not
// waited for again.
void Bot::SetLocation(int sceneIndex) {
    if (sceneIndex == _location) {
        return;
    }
    _location = sceneIndex;
    _joinRequested = false;
    auto* net = game::NetworkManager::Instance(_game->App());
    if (net && net->InRoom() && sceneIndex > 0) {
        net->JoinOrCreateLocation(sceneIndex);
        _joinRequested = true;
    }
}

void Bot::Wander(float dt) {
    auto& input = engine::InputState::Of(_game->App());
    auto& random = _game->App().Rng();
    // A jump pressed at a turn is let go on the next call, so it lasts one step while the bot
    // keeps wandering. The axes, in contrast, hold their values until the next turn.
    input.ReleaseButton("Jump");
    _untilTurn -= dt;
    if (_untilTurn > 0) {
        return;
    }
    _untilTurn = random.Range(1.0f, 4.0f);
    const bool walk = random.Value() < 0.75f;
    input.SetAxis("Horizontal", walk ? random.Range(-1.0f, 1.0f) : 0.0f);
    input.SetAxis("Vertical", walk ? random.Range(-1.0f, 1.0f) : 0.0f);
    if (random.Value() < 0.2f) {
        input.PressButton("Jump");
    }
}

}  // namespace bots

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "AdsHabit.h"
#include "CinemaHabit.h"
#include "ComebackHabit.h"
#include "ExpressionHabit.h"
#include "FlagHabit.h"
#include "FriendHabit.h"
#include "LootboxHabit.h"
#include "PortalHabit.h"
#include "RefusedLocationHabit.h"
#include "VoiceHabit.h"
#include "game/core/GameClient.h"

namespace bots {

struct BotSettings {
    std::string name;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::shared_ptr<engine::ContentLibrary> content;  // shared by the bots of one thread; empty: its own
    std::string host;
    std::uint16_t port = 0;
    std::string appKey;         // the relay's application key; empty when it asks for none
    int location = 1;           // scene index to enter once connected; 0: none until SetLocation
    bool anyCharacter = false;  // wear any character of the catalogue, not only the owned ones
    std::uint64_t seed = 1;
    float joinDelay = 0;  // seconds after connecting; random joins made at once would each create a room
    float portalChance = 0.5f;  // 0 to 1: how often the bot goes through a portal that opens
    float flagChance = 0.3f;    // 0 to 1: how often an idle bot starts a flag game gathering
};

// One headless player: a full game client over ENet that enters a location once connected and then
// wanders, turning the stick now and then and jumping at times; in the cinema it buys a ticket, sits
// and leaves; short of coins it watches a video for more, and it closes every advertisement.
class Bot {
public:
    explicit Bot(const BotSettings& settings);

    void Step(float dt);
    // Enters that location (leaving the room of another one) once connected; 0 keeps the bot out.
    void SetLocation(int sceneIndex);
    bool InRoom() const;
    std::string RoomName() const;
    engine::Application& App() { return _game->App(); }
    const std::string& Name() const { return _name; }
    mp::protocol::RoomErrorCode LocationRefused() const { return _refused.LastRefusal(); }

private:
    void Dress(bool anyCharacter);
    void Wander(float dt);

    std::string _name;
    int _location;
    std::unique_ptr<game::GameClient> _game;
    float _joinDelay;
    bool _joinRequested = false;
    float _untilTurn = 0;  // seconds until the next change of direction
    AdsHabit _ads;
    PortalHabit _portals;
    CinemaHabit _cinema;
    ExpressionHabit _expression;
    FlagHabit _flag;
    FriendHabit _friends;
    LootboxHabit _lootboxes;
    VoiceHabit _voice;
    ComebackHabit _comeback;
    RefusedLocationHabit _refused;
};

}  // namespace bots

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "multiplayer/protocol/Value.h"

namespace mp::client {

struct RoomPlayer {
    int32_t actorNumber = 0;
    std::string userId;  // empty when the room does not publish user ids
    std::string nickName;
    protocol::Properties properties;
    bool away = false;  // the link dropped; the relay keeps the place for a while
};

// The client's view of its current room, kept up to date from the relay's notices.
struct RoomInfo {
    std::string name;
    uint8_t maxPlayers = 0;
    protocol::Properties properties;
    bool isOpen = true;
    bool isVisible = true;
    int32_t masterActor = 0;
    std::map<int32_t, RoomPlayer> players;  // by actor number

    const RoomPlayer* Player(int32_t actorNumber) const {
        auto it = players.find(actorNumber);
        return it == players.end() ? nullptr : &it->second;
    }
};

}  // namespace mp::client

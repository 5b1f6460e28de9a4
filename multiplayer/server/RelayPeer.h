#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "multiplayer/protocol/Messages.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/Room.h"

namespace mp::server {

// Traffic of one peer within the current one-second window.
struct RateWindow {
    int64_t startMs = 0;
    uint32_t messages = 0;
    uint64_t bytes = 0;
};

// Errors of one peer within the current logging window.
struct ErrorWindow {
    int64_t startMs = 0;
    uint32_t logged = 0;
    uint32_t unlogged = 0;  // counted, to be told in one line
};

// What the relay knows of one connected peer.
struct RelayPeer {
    PeerId id = 0;
    std::string address;    // network address, as the transport tells it
    bool accepted = false;  // the connect request was accepted
    std::string userId;
    protocol::PlayerProfile profile;
    Room* room = nullptr;      // owned by the lobby
    int32_t actor = 0;         // actor number in room
    std::string rejoinTicket;  // given with the join; takes the place back after a drop
    std::string grantedRoom;   // a place reserved by the redirect ticket of the login, not taken yet
    // The login's redirect ticket while the directory could not check it; tried with the next operation.
    std::string uncheckedTicket;
    int64_t connectedAtMs = 0;
    int64_t lastHeardMs = 0;
    RateWindow rate;
    ErrorWindow errors;
    std::deque<int64_t> chatTimesMs;  // when the last chat lines were passed on, oldest first
    int64_t chatMutedUntilMs = 0;
};

// "peer 7 (user id)", for log lines.
std::string PeerName(const RelayPeer& peer);

}  // namespace mp::server

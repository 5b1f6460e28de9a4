#pragma once

#include <cstdint>
#include <string_view>

namespace mp::protocol {

// Why a room operation failed; sent with every failed join or creation.
enum class RoomErrorCode : int16_t {
    Ok = 0,
    NoMatch = 1,   // random join: no open, visible room with space matches
    NotFound = 2,  // named join: no such room
    Full = 3,
    Closed = 4,
    NameTaken = 5,       // creation: a room of that name exists
    InvalidOptions = 6,  // creation: options out of range
    RoomLimit = 7,       // creation: the server hosts its maximum of rooms
    NotReady = 8,        // not connected, already in a room or in a room change
    PlaceGone = 9,       // rejoin: no place kept for that ticket (expired, or never given)
    // creation: the rooms made from the creator's network address that still exist are at their cap
    AddressRoomLimit = 10,
    ServerFull = 11,  // creation: the server is past its load and serves the rooms it holds first
    // the directory of rooms shared by the server's relays cannot be reached for now; try again soon
    DirectoryUnreachable = 12,
};

constexpr RoomErrorCode EnumLast(RoomErrorCode) {
    return RoomErrorCode::DirectoryUnreachable;
}

std::string_view RoomErrorCodeName(RoomErrorCode code);

}  // namespace mp::protocol

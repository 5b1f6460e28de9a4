/*
 * Turns the protocol's cause and error enums into short English texts, one switch for each enum.
 * The functions share no state and do not call each other. Each returned view points at a string
 * literal, so it stays valid for the whole run and nobody has to free it. The switches have no
 * default label, which lets a compiler that warns about unhandled enumerators point at a new one
 * that has no text yet.
 */
#include "multiplayer/protocol/DisconnectCause.h"
#include "multiplayer/protocol/RefusalCause.h"
#include "multiplayer/protocol/RoomErrorCode.h"

namespace mp::protocol {

std::string_view DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            // No cause has a text of its own, so it reads differently from a value outside the
            // enum, which gives "unknown".
            return "none";
        case DisconnectCause::DisconnectByClient:
            return "disconnect by client";
        case DisconnectCause::Exception:
            return "exception";
        case DisconnectCause::ServerTimeout:
            return "server time-out";
        case DisconnectCause::ClientTimeout:
            return "client time-out";
        case DisconnectCause::KickedForLimits:
            return "kicked for limits";
        case DisconnectCause::InvalidAppKey:
            return "invalid app key";
        case DisconnectCause::ServerFull:
            return "server full";
        case DisconnectCause::ProtocolMismatch:
            return "protocol mismatch";
        case DisconnectCause::DuplicateUserId:
            return "duplicate user id";
        case DisconnectCause::ConnectFailed:
            return "connect failed";
        case DisconnectCause::ServerShutdown:
            return "server shutdown";
        case DisconnectCause::UserIdNotProven:
            return "user id not proven";
        case DisconnectCause::TicketRefused:
            return "ticket refused";
    }
    // Reached when the number matches no enumerator, which a cast from an integer can produce.
    return "unknown";
}

std::string_view RoomErrorCodeName(RoomErrorCode code) {
    switch (code) {
        case RoomErrorCode::Ok:
            return "ok";
        case RoomErrorCode::NoMatch:
            return "no match";
        case RoomErrorCode::NotFound:
            return "room not found";
        case RoomErrorCode::Full:
            return "room full";
        case RoomErrorCode::Closed:
            return "room closed";
        case RoomErrorCode::NameTaken:
            return "room name taken";
        case RoomErrorCode::InvalidOptions:
            return "invalid room options";
        case RoomErrorCode::RoomLimit:
            return "server room limit reached";
        // One code stands for several states (not connected, already in a room, in a room change),
        // so the text names none of them.
        case RoomErrorCode::NotReady:
            return "not ready for a room operation";
        case RoomErrorCode::PlaceGone:
            return "no kept place for that ticket";
        // Differs from RoomLimit above: that one is about the number of rooms, this one about the
        // server's load.
        case RoomErrorCode::ServerFull:
            return "server full";
        case RoomErrorCode::AddressRoomLimit:
            return "this address made its maximum of rooms";
        case RoomErrorCode::DirectoryUnreachable:
            return "the room directory cannot be reached";
    }
    // The enumerators run from 0 to 12, so a code of 13 ends here instead of failing.
    return "unknown";
}

// These texts speak to the member whose request was refused, hence "your share"; shown to somebody
// else they would be misleading.
std::string_view RefusalCauseName(RefusalCause cause) {
    switch (cause) {
        case RefusalCause::ObjectShare:
            return "your share of the room's objects is used up";
        case RefusalCause::EventShare:
            return "your share of the room's kept events is used up";
        case RefusalCause::CallShare:
            return "your share of the room's kept calls is used up";
        case RefusalCause::ReplayBytesShare:
            return "your share of what the room keeps for joiners is used up";
        case RefusalCause::PropertiesTooLarge:
            return "the properties would be too large";
    }
    return "unknown";
}

}  // namespace mp::protocol

// The relay core's caps that are shares of a room or sizes of one player's or room's record.
#include <algorithm>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/server/RelayCore.h"

namespace mp::server {

using namespace mp::protocol;

// Keeps what a room stores for replay within shares, and bounds the size of property records.
// WithinShare asks the room's shares whether a holder may add an entry; on a refusal it picks the
// cap that was hit and lets Refuse count, log and answer the request. TrimRoomShare works the
// other way round, dropping entries already stored until the room's own share fits again. The
// remaining checks only measure and leave the refusal to their caller.
bool RelayCore::WithinShare(RelayPeer& peer, Room& room, int32_t holder, ReplayKind kind, size_t bytes,
                            MessageType request) {
    const ShareCaps caps = RoomShares::CapsFor(_limits, room.options.maxPlayers);
    const std::optional<RefusalCause> cause = room.shares.Refusal(holder, kind, bytes, caps);
    if (!cause) {
        return true;
    }
    // Picks the cap that belongs to the cause, so the player is told the number it ran into; a
    // cause other than the three named reports the byte cap.
    const size_t limit = *cause == RefusalCause::ObjectShare  ? caps.objects
                         : *cause == RefusalCause::EventShare ? caps.events
                         : *cause == RefusalCause::CallShare  ? caps.calls
                                                              : caps.bytes;
    Refuse(peer, request, *cause, limit);
    return false;
}

void RelayCore::Refuse(RelayPeer& peer, MessageType request, RefusalCause cause, size_t limit) {
    ++_stats.sharesRefused;
    LogPeerError(peer, "Refused " + std::string(MessageName(request)) + " of " + PeerName(peer) + ": " +
                           std::string(RefusalCauseName(cause)) + " (" + std::to_string(limit) + ")");
    // The limit is clamped before it is narrowed to 32 bits: 4294967296 would otherwise arrive as
    // 0.
    Send(peer.id, RequestRefused{request, cause, static_cast<uint32_t>(std::min<size_t>(limit, UINT32_MAX))});
}

// Of the kind over its cap (any kind when the bytes are), the oldest entry a leaver left goes first;
// room objects were let in within the room's share and stay.
void RelayCore::TrimRoomShare(Room& room) {
    const ShareCaps caps = RoomShares::CapsFor(_limits, room.options.maxPlayers);
    const auto leftBehind = [&room](int32_t actor) {
        return room.shares.HolderOf(actor) == RoomShares::kRoomHolder;
    };
    size_t dropped = 0;
    // Each pass removes at most one entry and then measures again, so no more is dropped than the
    // caps require.
    while (room.shares.IsOver(RoomShares::kRoomHolder, caps)) {
        const Holding held = room.shares.Of(RoomShares::kRoomHolder);
        const bool bytesOver = held.bytes > caps.bytes;
        auto event = std::find_if(room.cache.begin(), room.cache.end(),
                                  [&](const CachedEvent& e) { return leftBehind(e.senderActor); });
        // With bytes over, leavers' events go before any call, and calls before any object. With
        // only a count over, just that kind is touched: at 61 events against a cap of 60, one
        // event goes and the calls stay.
        if ((bytesOver || held.events > caps.events) && event != room.cache.end()) {
            // The share is lowered before the erase, because erasing invalidates the iterator the
            // frame size is read through.
            room.shares.Remove(RoomShares::kRoomHolder, ReplayKind::Event, event->frame.size());
            room.cache.erase(event);
            ++dropped;
            continue;
        }
        auto call = std::find_if(room.bufferedRpcs.begin(), room.bufferedRpcs.end(),
                                 [&](const BufferedRpc& rpc) { return leftBehind(rpc.senderActor); });
        if ((bytesOver || held.calls > caps.calls) && call != room.bufferedRpcs.end()) {
            room.shares.Remove(RoomShares::kRoomHolder, ReplayKind::Call, call->frame.size());
            room.bufferedRpcs.erase(call);
            ++dropped;
            continue;
        }
        auto object = std::find_if(room.objects.begin(), room.objects.end(), [&](const auto& entry) {
            return !entry.second.roomObject && leftBehind(entry.second.ownerActor);
        });
        if ((bytesOver || held.objects > caps.objects) && object != room.objects.end()) {
            // Unlike the two branches above, this one does not lower the share itself; that is
            // left to RemoveObject.
            RemoveObject(room, object->first);
            ++dropped;
            continue;
        }
        // Still over, but nothing a leaver left can be dropped for it, as when room objects alone
        // fill the share. Without this exit the loop would never end.
        break;
    }
    if (dropped > 0) {
        Log(LogLevel::Info, "Room " + room.name + " dropped " + std::to_string(dropped) +
                                " of the oldest entries its leavers left: the room's share is full");
    }
}

// The size is that of the whole encoded message, so the nickname and the message's own fields
// count too. Both limits are inclusive, and too many keys fail before anything is encoded.
bool RelayCore::FitsPlayerRecord(const std::string& nickName, const Properties& properties) const {
    return properties.size() <= _limits.maxPropertiesPerEntity &&
           EncodeMessage(PlayerPropertiesChanged{0, nickName, properties}).size() <=
               _limits.maxPlayerPropertyBytes;
}

bool RelayCore::FitsRoomProperties(const Properties& properties) const {
    return properties.size() <= _limits.maxPropertiesPerEntity &&
           EncodeMessage(RoomPropertiesChanged{properties}).size() <= _limits.maxRoomPropertyBytes;
}

size_t RelayCore::RoomsCreatedFrom(const std::string& address) const {
    const std::vector<Room*> rooms = _lobby.Rooms();
    return static_cast<size_t>(std::count_if(rooms.begin(), rooms.end(),
                                             [&](const Room* r) { return r->creatorAddress == address; }));
}

}  // namespace mp::server

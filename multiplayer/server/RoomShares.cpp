/*
 * Keeps running totals of what each holder has in a room and compares them with the caps. Refusal
 * only reads and Add does not check, so a caller asks Refusal before it adds. Objects are also
 * remembered by view id, so their removal needs neither owner nor size.
 */
#include "multiplayer/server/RoomShares.h"

#include "multiplayer/server/RelayLimits.h"

namespace mp::server {

using protocol::RefusalCause;

// The extra holder is the room itself. Division rounds down, so the shares together stay within
// the room's cap: 1002 objects for 4 players give 1002 / 5 = 200 each.
ShareCaps RoomShares::CapsFor(const RelayLimits& limits, uint8_t maxPlayers) {
    const size_t holders = static_cast<size_t>(maxPlayers) + 1;
    return ShareCaps{limits.maxObjectsPerRoom / holders, limits.maxCachedEventsPerRoom / holders,
                     limits.maxBufferedRpcsPerRoom / holders, limits.maxReplayBytesPerRoom / holders};
}

// An actor that already has a holding keeps its totals: try_emplace does not overwrite.
void RoomShares::Join(int32_t actor) {
    _holdings.try_emplace(actor);
}

void RoomShares::Leave(int32_t actor) {
    auto it = _holdings.find(actor);
    if (it == _holdings.end() || actor == kRoomHolder) {
        return;
    }
    // This may insert the room's entry; a std::map insertion leaves the iterator it valid.
    Holding& room = _holdings[kRoomHolder];
    room.objects += it->second.objects;
    room.events += it->second.events;
    room.calls += it->second.calls;
    room.bytes += it->second.bytes;
    _holdings.erase(it);
}

// Once Leave has erased an actor, its entries resolve to the room, where Leave moved their totals.
int32_t RoomShares::HolderOf(int32_t actor) const {
    return _holdings.contains(actor) ? actor : kRoomHolder;
}

std::optional<RefusalCause> RoomShares::Refusal(int32_t holder, ReplayKind kind, size_t bytes,
                                                const ShareCaps& caps) const {
    const Holding held = Of(holder);
    switch (kind) {
        case ReplayKind::Object:
            if (held.objects >= caps.objects) {
                return RefusalCause::ObjectShare;
            }
            break;
        case ReplayKind::Event:
            if (held.events >= caps.events) {
                return RefusalCause::EventShare;
            }
            break;
        case ReplayKind::Call:
            if (held.calls >= caps.calls) {
                return RefusalCause::CallShare;
            }
            break;
    }
    // Filling the share exactly is allowed: with 900 of 1000 bytes held, 100 more pass and 101 are
    // refused.
    if (held.bytes + bytes > caps.bytes) {
        return RefusalCause::ReplayBytesShare;
    }
    return std::nullopt;
}

size_t& RoomShares::CountOf(Holding& holding, ReplayKind kind) {
    switch (kind) {
        case ReplayKind::Object:
            return holding.objects;
        case ReplayKind::Event:
            return holding.events;
        case ReplayKind::Call:
            break;
    }
    return holding.calls;
}

void RoomShares::Add(int32_t holder, ReplayKind kind, size_t bytes) {
    Holding& holding = _holdings[holder];
    ++CountOf(holding, kind);
    holding.bytes += bytes;
}

void RoomShares::Remove(int32_t holder, ReplayKind kind, size_t bytes) {
    auto it = _holdings.find(holder);
    if (it == _holdings.end()) {
        return;
    }
    size_t& count = CountOf(it->second, kind);
    // The counts are unsigned, so both subtractions stop at zero instead of wrapping to a huge
    // total.
    count -= count > 0 ? 1 : 0;
    it->second.bytes -= std::min(it->second.bytes, bytes);
}

void RoomShares::AddObject(int32_t viewId, int32_t ownerActor, size_t bytes) {
    _objects[viewId] = ObjectEntry{ownerActor, bytes};
    Add(HolderOf(ownerActor), ReplayKind::Object, bytes);
}

void RoomShares::RemoveObject(int32_t viewId) {
    auto it = _objects.find(viewId);
    if (it == _objects.end()) {
        return;
    }
    // The holder is looked up now, not stored: the owner may have left since the object was added.
    Remove(HolderOf(it->second.owner), ReplayKind::Object, it->second.bytes);
    _objects.erase(it);
}

Holding RoomShares::Of(int32_t holder) const {
    auto it = _holdings.find(holder);
    return it == _holdings.end() ? Holding{} : it->second;
}

bool RoomShares::IsOver(int32_t holder, const ShareCaps& caps) const {
    const Holding held = Of(holder);
    return held.objects > caps.objects || held.events > caps.events || held.calls > caps.calls ||
           held.bytes > caps.bytes;
}

}  // namespace mp::server

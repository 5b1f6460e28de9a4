#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "multiplayer/protocol/RefusalCause.h"

namespace mp::server {

struct RelayLimits;

// What one holder keeps in a room's replay to joiners.
struct Holding {
    size_t objects = 0;
    size_t events = 0;  // cached
    size_t calls = 0;   // buffered
    size_t bytes = 0;   // of all three, as they are sent
};

// The most one holder may keep in a room.
struct ShareCaps {
    size_t objects = 0;
    size_t events = 0;
    size_t calls = 0;
    size_t bytes = 0;
};

enum class ReplayKind : uint8_t { Object, Event, Call };

// The share accountant of one room. Every player in the room (present or away) holds its own share;
// the room holds one more for room objects and for what players who left for good left behind. Shares
// are the room's caps split between maxPlayers + 1 holders, so no holder can take another's room.
class RoomShares {
public:
    static constexpr int32_t kRoomHolder = 0;  // actor numbers start at 1

    static ShareCaps CapsFor(const RelayLimits& limits, uint8_t maxPlayers);

    void Join(int32_t actor);   // the actor holds its own share from now on
    void Leave(int32_t actor);  // what the actor still holds passes to the room's share
    // Whose share an entry of this actor (0: the room) counts against.
    int32_t HolderOf(int32_t actor) const;

    // The cause, when one more entry of kind and bytes would take holder past caps.
    std::optional<protocol::RefusalCause> Refusal(int32_t holder, ReplayKind kind, size_t bytes,
                                                  const ShareCaps& caps) const;
    void Add(int32_t holder, ReplayKind kind, size_t bytes);
    void Remove(int32_t holder, ReplayKind kind, size_t bytes);

    // Objects keep the size they were announced with; their holder follows their owner (0: the room).
    void AddObject(int32_t viewId, int32_t ownerActor, size_t bytes);
    void RemoveObject(int32_t viewId);

    Holding Of(int32_t holder) const;
    bool IsOver(int32_t holder, const ShareCaps& caps) const;

private:
    struct ObjectEntry {
        int32_t owner = 0;
        size_t bytes = 0;
    };
    static size_t& CountOf(Holding& holding, ReplayKind kind);

    std::map<int32_t, Holding> _holdings;  // by holder; the room's share is always there
    std::map<int32_t, ObjectEntry> _objects;
};

}  // namespace mp::server

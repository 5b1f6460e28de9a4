#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "multiplayer/protocol/Messages.h"
#include "multiplayer/protocol/Value.h"

namespace game {

using EventContent = mp::protocol::Value;
using ReceiverGroup = mp::protocol::ReceiverGroup;
using EventCaching = mp::protocol::EventCaching;

// One room event as a receiver sees it. The sender's actor number is the one the service stamped.
// It owns its payload, so a receiver may keep the event (a queued request) past the delivery.
struct RoomEvent {
    std::uint8_t code;
    EventContent content;
    int senderActor;
    bool fromCache = false;  // replayed to this joiner from the room's cache, with its original sender
};

// A payload that names its sender must name the actor the service stamped; anything else is forged.
inline bool NamesItsSender(const RoomEvent& e, int namedActor) {
    return e.senderActor == namedActor;
}

// Reads a payload by position. Each getter fails with a readable reason when the element is missing
// or of another type; the receiver logs that reason and applies nothing.
class PayloadReader {
public:
    explicit PayloadReader(const EventContent& content) : _content(content) {}

    std::optional<int> Int(std::size_t index);
    std::optional<std::int64_t> Long(std::size_t index);
    std::optional<bool> Bool(std::size_t index);
    std::optional<float> Float(std::size_t index);
    std::optional<std::string> String(std::size_t index);
    std::optional<std::vector<std::int32_t>> IntArray(std::size_t index);
    std::optional<std::vector<float>> FloatArray(std::size_t index);

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }  // the first failure

private:
    const EventContent* Element(std::size_t index, mp::protocol::ValueType expected);

    const EventContent& _content;
    std::string _error;
};

}  // namespace game

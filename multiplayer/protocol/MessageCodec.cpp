/*
 * Turns messages into frames and back. The type byte is the message's index in the variant:
 * encoding writes it and visits the held alternative, decoding uses it to pick a function from a
 * table built at compile time. Both directions run the same Fields function of the message, so one
 * field list fixes the layout for writer and reader. Decoding faults gather in the reader and are
 * checked once, after the whole message has been read.
 */
#include "multiplayer/protocol/MessageCodec.h"

#include <array>
#include <utility>

#include "multiplayer/protocol/WireReader.h"
#include "multiplayer/protocol/WireWriter.h"

namespace mp::protocol {

namespace {

using Decoder = Message (*)(WireReader&);

template <size_t I>
Message DecodeAlternative(WireReader& reader) {
    std::variant_alternative_t<I, Message> message;
    std::remove_reference_t<decltype(message)>::Fields(message, reader);
    return message;
}

// Expands to one function pointer per index in variant order, so a message appended to the variant
// gets its decoder without a change here.
template <size_t... I>
constexpr std::array<Decoder, sizeof...(I)> MakeDecoders(std::index_sequence<I...>) {
    return {&DecodeAlternative<I>...};
}

// One decoder per message type, indexed by the type byte.
constexpr auto kDecoders = MakeDecoders(std::make_index_sequence<kMessageTypeCount>{});

// Callers may pass no error string, so every fault is reported through this null check.
void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

}  // namespace

std::vector<uint8_t> EncodeMessage(const Message& message) {
    WireWriter writer;
    writer(static_cast<uint8_t>(message.index()));
    // The visitor receives a const reference; decay_t strips it down to the plain message type,
    // whose static Fields can then be named.
    std::visit([&writer](const auto& m) { std::decay_t<decltype(m)>::Fields(m, writer); }, message);
    return writer.Take();
}

std::optional<Message> DecodeMessage(std::span<const uint8_t> frame, const DecodeLimits& limits,
                                     std::string* error) {
    if (frame.empty()) {
        SetError(error, "empty frame");
        return std::nullopt;
    }
    // Size is checked before any field is decoded, and the limit counts the type byte too.
    if (frame.size() > limits.maxMessageSize) {
        SetError(error, "frame larger than the limit");
        return std::nullopt;
    }
    MessageType type = frame[0];
    // This bound also protects the table lookup below, which does no check of its own.
    if (type >= kMessageTypeCount) {
        SetError(error, "unknown message type " + std::to_string(type));
        return std::nullopt;
    }
    WireReader reader(frame.subspan(1), limits);
    Message message = kDecoders[type](reader);
    // Leftover bytes count as a fault only when decoding succeeded, so an earlier error keeps its
    // own text. LeaveRoom has index 7 and no fields: the single byte 7 is a whole frame, while 7
    // followed by 0 is rejected here.
    if (!reader.Failed() && !reader.AtEnd()) {
        reader.Fail("trailing bytes after the message");
    }
    if (reader.Failed()) {
        // The type is known to be valid by now, so the error can name the message that failed.
        SetError(error, std::string(MessageName(type)) + ": " + reader.Error());
        return std::nullopt;
    }
    return message;
}

// Relies on protocolVersion staying the first field of ConnectRequest and on that message keeping
// its index, in every version of the protocol.
std::optional<uint16_t> PeekConnectVersion(std::span<const uint8_t> frame) {
    // Three bytes are the least that hold the type and a 16-bit version.
    if (frame.size() < 3 || frame[0] != TypeOf<ConnectRequest>()) {
        return std::nullopt;
    }
    // The bytes 0, 5, 0 give 5 | (0 << 8), which is version 5.
    return static_cast<uint16_t>(frame[1] | (frame[2] << 8));  // little-endian, as WireWriter puts it
}

// The names are indexed by type byte, so a new message needs its name at the same position as in
// the variant.
std::string_view MessageName(MessageType type) {
    static constexpr std::string_view kNames[] = {"ConnectRequest",
                                                  "Ping",
                                                  "SetNickName",
                                                  "SetPlayerProperties",
                                                  "JoinRandomRoom",
                                                  "CreateRoom",
                                                  "JoinRoom",
                                                  "LeaveRoom",
                                                  "RaiseEvent",
                                                  "SetRoomProperties",
                                                  "FindFriends",
                                                  "Instantiate",
                                                  "Destroy",
                                                  "RpcCall",
                                                  "SendObjectState",
                                                  "SendVoice",
                                                  "RejoinRoom",
                                                  "ConnectAccepted",
                                                  "Pong",
                                                  "DisconnectNotice",
                                                  "RoomOperationFailed",
                                                  "RoomJoined",
                                                  "RoomLeft",
                                                  "PlayerJoined",
                                                  "PlayerLeft",
                                                  "MasterChanged",
                                                  "PlayerPropertiesChanged",
                                                  "RoomPropertiesChanged",
                                                  "EventDelivery",
                                                  "FriendsList",
                                                  "ObjectCreated",
                                                  "ObjectRemoved",
                                                  "RpcDelivery",
                                                  "ObjectStateDelivery",
                                                  "VoiceDelivery",
                                                  "LoadScene",
                                                  "EventRefused",
                                                  "PlayerAwayChanged",
                                                  "Redirect",
                                                  "RequestRefused"};
    // Only the count is checked: two names swapped would still compile and mislabel errors.
    static_assert(std::size(kNames) == kMessageTypeCount,
                  "one name per message, in the order of the variant");
    // Any byte may be passed in; one past the last type gets a fallback instead of reading beyond
    // the array.
    return type < kMessageTypeCount ? kNames[type] : "unknown";
}

}  // namespace mp::protocol

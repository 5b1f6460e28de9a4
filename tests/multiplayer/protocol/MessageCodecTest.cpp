/*
 * Checks the message codec from both sides: what it encodes must decode to the same message, and
 * damaged frames must be refused with the expected error. The round trips mostly compare bytes,
 * encoding the decoded message again, and look into the fields where a loss on both sides would go
 * unseen. The refusals start from small valid RaiseEvent frames and spoil them at known offsets,
 * so those cases depend on the wire layout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "multiplayer/protocol/MessageCodec.h"

using namespace mp::protocol;

namespace {

// Tests look elements up by position: 1 is the int, 2 the long and 6 the byte, so new kinds belong
// at the end. The long, 1 << 40, does not fit in 32 bits, and the accented strings take more bytes
// than characters.
Value EveryKindOfValue() {
    Properties map{{"map", Value(3)}, {"name", Value("Zoë")}};
    return Value(ValueArray{Value(), Value(int32_t{-7}), Value(int64_t{1} << 40), Value(true), Value("héllo"),
                            Value(1.5f), Value::Byte(200), Value(std::vector<int32_t>{1, -2, 3}),
                            Value(std::vector<float>{0.25f, -1.0f}), Value(Vector3{1, 2, 3}),
                            Value(Quaternion{0, 0.5f, 0, 0.5f}),
                            Value(ValueArray{Value(1), Value(ValueArray{})}), Value(map)});
}

std::optional<Message> RoundTrip(const Message& message, const DecodeLimits& limits = {}) {
    return DecodeMessage(EncodeMessage(message), limits);
}

// The content's tag is at offset 2 of the frame, after the type and the code; the offsets patched
// below count on that.
std::vector<uint8_t> EncodeEvent(const Value& content) {
    return EncodeMessage(RaiseEvent{5, content, {}, {}, {}});
}

}  // namespace

TEST(MessageCodec, ValuesKeepTheirTypesThroughTheWire) {
    RaiseEvent sent{88, EveryKindOfValue(), ReceiverGroup::All, {2, 3}, EventCaching::AddToGlobalCache};
    auto decoded = RoundTrip(sent);
    ASSERT_TRUE(decoded.has_value());
    const auto& got = std::get<RaiseEvent>(*decoded);
    EXPECT_EQ(got.code, 88);
    EXPECT_EQ(got.receivers, ReceiverGroup::All);
    EXPECT_EQ(got.targetActors, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(got.caching, EventCaching::AddToGlobalCache);
    EXPECT_EQ(got.content, sent.content) << ToString(got.content);
    ASSERT_NE(got.content.At(1), nullptr);
    EXPECT_TRUE(got.content.At(1)->IsInt()) << "an int must not come back as a long";
    // GetLong does not widen an int, so reading a value as the wrong type gives nothing rather
    // than a converted number.
    EXPECT_FALSE(got.content.At(1)->GetLong().has_value());
    EXPECT_TRUE(got.content.At(2)->IsLong());
    EXPECT_TRUE(got.content.At(6)->IsByte());
}

TEST(MessageCodec, EveryMessageTypeRoundTrips) {
    for (size_t type = 0; type < kMessageTypeCount; ++type) {
        SCOPED_TRACE(std::string(MessageName(static_cast<MessageType>(type))));
        // A default-constructed message of each type.
        Message message = [&] {
            Message m;
            // The variant's alternatives are chosen at compile time but type is a runtime value,
            // so the fold walks the indices and assigns only where they match: for type 2 it
            // assigns alternative 2. The trailing 0 gives both branches of the conditional the
            // type int.
            [&]<size_t... I>(std::index_sequence<I...>) {
                ((I == type ? (m = std::variant_alternative_t<I, Message>{}, 0) : 0), ...);
            }
            (std::make_index_sequence<kMessageTypeCount>{});
            return m;
        }();
        auto bytes = EncodeMessage(message);
        // The first byte is both the message type and the variant index, so the enum and the
        // variant must keep the same order.
        EXPECT_EQ(bytes[0], type);
        auto decoded = DecodeMessage(bytes, {});
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->index(), type);
        EXPECT_EQ(EncodeMessage(*decoded), bytes);
    }
}

TEST(MessageCodec, RichMessagesRoundTrip) {
    RoomSnapshot room{"room-1", 16, {{"map", Value(2)}}, true, false, 1, {}};
    room.players.push_back({1, "u1", "Ann", {{"level", Value(4)}}, false});
    room.players.push_back({3, "", "Bob", {}, true});
    std::vector<Message> messages = {
        RoomJoined{true, 3, room, true, "0123456789abcdef", 30000, {7, 9}},
        RejoinRoom{"room-1", "0123456789abcdef", {"Ann", {{"charId", Value(2)}}}},
        PlayerAwayChanged{3, true},
        Redirect{"127.0.0.1:5056", "0123.4567", "room-1"},
        ConnectRequest{kProtocolVersion, "u1", "key", "secret", "0123.4567"},
        ObjectCreated{7, 2, "Player", {1, 2, 3}, {0, 1, 0, 0}, EveryKindOfValue(), false},
        RpcDelivery{7, "SetPlayerModel", {Value(4)}, 2},
        ObjectStateDelivery{7, {{1, 0, 1}, {}, {Value(0.5f), Value(true), Value(2)}}, 2},
        VoiceDelivery{2, {1, 2, 3, 255}},
        FriendsList{{{"a", true, "room-1"}, {"b", false, ""}}},
        CreateRoom{
            "", {16, {{"map", Value(1)}}, {"map"}, true, true, true, true}, {"Ann", {{"charId", Value(2)}}}},
    };
    for (const Message& message : messages) {
        SCOPED_TRACE(std::string(MessageName(static_cast<MessageType>(message.index()))));
        auto bytes = EncodeMessage(message);
        auto decoded = DecodeMessage(bytes, {});
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(EncodeMessage(*decoded), bytes);
    }
    // Equal bytes alone would not show a field that encoder and decoder both leave out, so one
    // decoded message is read field by field.
    auto joined = std::get<RoomJoined>(*RoundTrip(messages[0]));
    EXPECT_EQ(joined.room.players.at(1).nickName, "Bob");
    EXPECT_EQ(joined.room.properties.at("map"), Value(2));
}

TEST(MessageCodec, MalformedFramesAreRejectedWhole) {
    // Small limits let a case step just past one of them: 17 characters against 16, 9 elements
    // against 8, depth 4 against 3. The 200 ints also break the list limit, but at 800 bytes the
    // frame limit of 512 has to answer first.
    DecodeLimits limits;
    limits.maxMessageSize = 512;
    limits.maxStringLength = 16;
    limits.maxArrayLength = 8;
    limits.maxDepth = 3;

    // Takes the frame by value, so the base frame stays whole for the other cases; at() throws if
    // a layout change moves the offset out of the frame.
    auto withByte = [](std::vector<uint8_t> bytes, size_t at, uint8_t v) {
        bytes.at(at) = v;
        return bytes;
    };
    auto nested = [](int depth) {
        Value v(1);
        for (int i = 0; i < depth; ++i) {
            v = Value(ValueArray{v});
        }
        return v;
    };
    // By offset: type 0, code 1, tag 2, the int 3 to 6, receiver group 7, target count 8 to 11,
    // caching 12. The cases that patch bytes 2 and 7 therefore hit the tag and the group.
    auto event = EncodeEvent(Value(1));  // [type][code][tag int][4 bytes][group][count 4][caching]
    auto truncated = event;
    truncated.pop_back();
    auto trailing = event;
    trailing.push_back(0);
    std::vector<uint8_t> forgedCount = EncodeEvent(Value(ValueArray{}));
    forgedCount[3] = 5;  // array count low byte: 5 elements claimed (within the limit), none present
    // Built with two different keys because a map cannot hold one twice; renaming b to a in the
    // bytes keeps the lengths right, so only the duplicate is wrong.
    std::vector<uint8_t> duplicateKey = EncodeEvent(Value(Properties{{"a", Value(1)}, {"b", Value(2)}}));
    *std::find(duplicateKey.begin(), duplicateKey.end(), 'b') = 'a';

    // Failures found once the type is known carry the message name in front; an empty frame, an
    // unknown type and an oversized frame do not.
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        const char* error;
    };
    std::vector<Case> cases = {
        {"empty frame", {}, "empty frame"},
        {"unknown message type", {250}, "unknown message type 250"},
        {"truncated", truncated, "RaiseEvent: truncated frame"},
        {"trailing byte", trailing, "RaiseEvent: trailing bytes after the message"},
        {"larger than the frame limit", EncodeEvent(Value(std::vector<int32_t>(200, 1))),
         "frame larger than the limit"},
        {"string over its limit", EncodeEvent(Value(std::string(17, 'x'))),
         "RaiseEvent: string longer than the limit"},
        {"array over its limit", EncodeEvent(Value(std::vector<int32_t>(9, 1))),
         "RaiseEvent: list longer than the limit"},
        {"forged array count", forgedCount, "RaiseEvent: truncated frame"},
        {"nested too deep", EncodeEvent(nested(4)), "RaiseEvent: value nested deeper than the limit"},
        {"unknown value tag", withByte(event, 2, 99), "RaiseEvent: unknown value type"},
        {"bool byte not 0 or 1", withByte(EncodeEvent(Value(true)), 3, 2),
         "RaiseEvent: bool byte out of range"},
        {"invalid UTF-8", withByte(EncodeEvent(Value("ab")), 7, 0xC3), "RaiseEvent: string is not UTF-8"},
        {"overlong UTF-8",
         [] {
             // The string's length fills bytes 3 to 6, so its characters are at 7 and 8. C0 80 is
             // a two-byte spelling of NUL, which UTF-8 forbids; the case before it has a lead
             // byte, C3, with no continuation byte after it.
             auto f = EncodeEvent(Value("ab"));
             f[7] = 0xC0;
             f[8] = 0x80;
             return f;
         }(),
         "RaiseEvent: string is not UTF-8"},
        {"receiver group out of range", withByte(event, 7, 9), "RaiseEvent: enum value out of range"},
        {"duplicate property key", duplicateKey, "RaiseEvent: duplicate property key"},
    };
    ASSERT_TRUE(DecodeMessage(event, limits).has_value()) << "the base frame must be valid";
    ASSERT_TRUE(DecodeMessage(EncodeEvent(nested(3)), limits).has_value())
        << "the depth limit itself is allowed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeMessage(c.frame, limits, &error).has_value());
        // Comparing the exact text proves that the frame failed for the reason meant, not for some
        // earlier damage.
        EXPECT_EQ(error, c.error);
    }
}

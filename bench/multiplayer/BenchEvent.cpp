/*
 * Builds the timestamped payloads that load clients send and reads the send time back from what a
 * recipient got. The constructor measures an encoded relay frame and picks the padding to reach
 * the wanted size. FanoutPacket then takes its length from that same measurement.
 */
#include "bench/multiplayer/BenchEvent.h"

#include <algorithm>
#include <cstring>

#include "multiplayer/protocol/MessageCodec.h"

namespace mp::bench {

using namespace mp::protocol;

namespace {

size_t RelayFrameSize(const Value& content) {
    return EncodeMessage(EventDelivery{BenchEvent::kCode, content, 1, false}).size();
}

}  // namespace

BenchEvent::BenchEvent(size_t frameBytes) {
    // Fixed-width fields: the frame grows by one byte per byte of padding.
    const size_t bare = RelayFrameSize(RelayContent(0));
    // Padding is still empty during the first measurement, so a bare frame of 40 bytes and a
    // request for 100 give 60 bytes of padding. A request below 40 gives none, which is why the
    // size is measured again.
    _padding.assign(frameBytes > bare ? frameBytes - bare : 0, 'x');
    _frameBytes = RelayFrameSize(RelayContent(0));
}

Value BenchEvent::RelayContent(int64_t sentUs) const {
    return Value(ValueArray{Value(sentUs), Value(_padding)});
}

std::optional<int64_t> BenchEvent::RelaySentUs(const Value& content) {
    const Value* sent = content.At(0);
    return sent != nullptr ? sent->GetLong() : std::nullopt;
}

std::vector<uint8_t> BenchEvent::FanoutPacket(int64_t sentUs) const {
    std::vector<uint8_t> packet(std::max(_frameBytes, sizeof sentUs), 'x');
    std::memcpy(packet.data(), &sentUs, sizeof sentUs);
    return packet;
}

std::optional<int64_t> BenchEvent::FanoutSentUs(const uint8_t* data, size_t length) {
    if (length < sizeof(int64_t)) {
        return std::nullopt;
    }
    int64_t sent = 0;
    std::memcpy(&sent, data, sizeof sent);
    return sent;
}

}  // namespace mp::bench

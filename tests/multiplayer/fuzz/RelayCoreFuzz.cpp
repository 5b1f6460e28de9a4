// Frames from a few peers into a relay core that already has a room with two members. The input is
// a list of records: [op][peer][u16 length][frame]; op picks a frame, a tick or a hang-up. Every frame
// the core sends must decode.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "multiplayer/server/RelayCore.h"

namespace {

using namespace mp;
using namespace mp::protocol;

// Aborting on an undecodable frame turns a silent protocol error into a crash that libFuzzer
// records along with the input behind it.
class CheckingOutput : public server::IRelayOutput {
public:
    void Send(std::span<const server::PeerId>, Channel, std::span<const uint8_t> frame) override {
        if (!DecodeMessage(frame, DecodeLimits{1 << 20, 1 << 16, 1 << 16, 64})) {
            std::abort();
        }
    }
    void Disconnect(server::PeerId) override {}
};

void Deliver(server::RelayCore& core, server::PeerId peer, const Message& m, int64_t now) {
    auto frame = EncodeMessage(m);
    core.OnPeerFrame(peer, frame, now);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingOutput output;
    server::RelayLimits limits;
    // The clock moves only on tick records, so a long input can fall into a single instant; high
    // rates keep the flood limits from swallowing its frames.
    limits.maxMessagesPerSecond = 100000;
    limits.maxBytesPerSecond = 1 << 30;
    server::RelayCore core(limits, "", output, {});
    int64_t now = 0;
    constexpr std::array<server::PeerId, 4> kPeers{1, 2, 3, 4};
    for (server::PeerId peer : kPeers) {
        core.OnPeerConnected(peer, now);
        Deliver(core, peer,
                ConnectRequest{kProtocolVersion, UserIdForSecret("user" + std::to_string(peer)), "",
                               "user" + std::to_string(peer), ""},
                now);
    }
    RoomOptions options;
    options.properties = {{"map", Value(1)}};
    options.lobbyProperties = {"map"};
    // Peers 1 and 2 become members while 3 and 4 stay logged in outside the room, so records can
    // act from both sides.
    Deliver(core, 1, CreateRoom{"fuzz", options, {}}, now);
    Deliver(core, 2, JoinRoom{"fuzz", {}}, now);
    Deliver(core, 1, Instantiate{"Player", {}, {}, false, Value()}, now);

    size_t pos = 0;
    while (pos + 4 <= size) {
        uint8_t op = data[pos];
        server::PeerId peer = kPeers[data[pos + 1] % kPeers.size()];
        // The length is little-endian: bytes 0x2C 0x01 give 300. The clamp below cuts a claim past
        // the end, which keeps the span in bounds and pos at or below size.
        size_t length = data[pos + 2] | (static_cast<size_t>(data[pos + 3]) << 8);
        pos += 4;
        length = std::min(length, size - pos);
        switch (op % 8) {
            case 0:
                core.OnPeerDisconnected(peer);
                break;
            case 1:
                core.OnPeerConnected(peer, now);
                break;
            case 2:
                // A tick reuses the length as time, so 100 payload bytes move the clock by 1600.
                // It never runs backwards.
                now += static_cast<int64_t>(length) * 16;
                core.Tick(now);
                break;
            // Values 3 to 7 land here, so five of the eight choices feed a frame.
            default:
                core.OnPeerFrame(peer, std::span(data + pos, length), now);
                break;
        }
        pos += length;
    }
    return 0;
}

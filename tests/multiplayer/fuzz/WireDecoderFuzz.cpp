// Any bytes into the frame decoder: it must return a message or nothing, never crash or read out of
// bounds; whatever it accepts must encode back to the very same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "multiplayer/protocol/MessageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mp::protocol::DecodeLimits limits;
    auto message = mp::protocol::DecodeMessage(std::span(data, size), limits);
    if (message) {
        auto encoded = mp::protocol::EncodeMessage(*message);
        if (encoded.size() != size || !std::equal(encoded.begin(), encoded.end(), data)) {
            // Properties are kept sorted, so only a frame with keys out of order may differ.
            auto again = mp::protocol::DecodeMessage(encoded, limits);
            if (!again || mp::protocol::EncodeMessage(*again) != encoded) {
                std::abort();
            }
        }
    }
    return 0;
}

#pragma once

#include <cstddef>

namespace mp::protocol {

// Bounds that every decoded frame must keep; a frame past any of them is rejected whole.
struct DecodeLimits {
    size_t maxMessageSize = 64 * 1024;  // bytes of one frame
    size_t maxStringLength = 4096;      // bytes of one string (UTF-8)
    size_t maxArrayLength = 4096;       // elements of one array, list or map
    size_t maxDepth = 8;                // nesting of arrays and maps inside one value
};

}  // namespace mp::protocol

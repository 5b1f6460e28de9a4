/*
 * Reduces floats, strings, keyed properties and tagged values to the header's little-endian and
 * count helpers.
 */
#include "multiplayer/protocol/WireWriter.h"

#include <bit>

namespace mp::protocol {

void WireWriter::Write(float v) {
    WriteLe(std::bit_cast<uint32_t>(v));
}

void WireWriter::Write(const std::string& v) {
    WriteCount(v.size());
    _bytes.insert(_bytes.end(), v.begin(), v.end());
}

void WireWriter::Write(const Properties& v) {
    WriteCount(v.size());
    for (const auto& [key, item] : v) {
        Write(key);
        Write(item);
    }
}

void WireWriter::Write(const Value& v) {
    Write(static_cast<uint8_t>(v.Type()));
    std::visit(
        [this](const auto& item) {
            // A monostate value ends after its tag byte, so the tag alone has to tell a reader
            // that no body follows.
            if constexpr (!std::is_same_v<std::decay_t<decltype(item)>, std::monostate>) {
                Write(item);
            }
        },
        v.Data());
}

}  // namespace mp::protocol

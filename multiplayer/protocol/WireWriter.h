/*
 * Turns typed fields into one growing byte buffer. A call with several fields writes them left to
 * right, each through the overload its type selects; enums, lists and message structs recurse into
 * the same overloads until plain bytes are appended. The output carries no field names or
 * separators, so a reader must take the same types in the same order.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "multiplayer/protocol/Value.h"

namespace mp::protocol {

// Appends fields in the wire form: little-endian numbers, u32 length before strings and lists,
// a one-byte type tag before each Value.
class WireWriter {
public:
    template <class... T>
    void operator()(const T&... fields) {
        (Write(fields), ...);
    }

    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    // Moves the buffer out, so call it last: what the writer holds afterwards is not to be relied
    // on.
    std::vector<uint8_t> Take() { return std::move(_bytes); }

private:
    void Write(uint8_t v) { _bytes.push_back(v); }
    void Write(bool v) { _bytes.push_back(v ? 1 : 0); }
    void Write(int16_t v) { WriteLe(static_cast<uint16_t>(v)); }
    void Write(uint16_t v) { WriteLe(v); }
    void Write(int32_t v) { WriteLe(static_cast<uint32_t>(v)); }
    void Write(uint32_t v) { WriteLe(v); }
    void Write(int64_t v) { WriteLe(static_cast<uint64_t>(v)); }
    void Write(float v);
    void Write(const std::string& v);
    void Write(const Vector3& v) { (*this)(v.x, v.y, v.z); }
    void Write(const Quaternion& v) { (*this)(v.x, v.y, v.z, v.w); }
    void Write(const Value& v);
    void Write(const Properties& v);
    void WriteCount(size_t n) { WriteLe(static_cast<uint32_t>(n)); }

    // The underlying type sets the width on the wire, so changing it changes the format.
    template <class E>
    requires std::is_enum_v<E>
    void Write(E v) { Write(static_cast<std::underlying_type_t<E>>(v)); }

    template <class T>
    void Write(const std::vector<T>& items) {
        WriteCount(items.size());
        for (const T& item : items) {
            Write(item);
        }
    }

    // Message structs are written through their static Fields(self, archive).
    template <class M>
    requires requires(const M& m, WireWriter& w) { M::Fields(m, w); }
    void Write(const M& m) { M::Fields(m, *this); }

    template <class U>
    void WriteLe(U v) {
        // Shifting puts the low byte first whatever the host's byte order: uint16_t 0x0102 is
        // appended as 02 01.
        for (size_t i = 0; i < sizeof(U); ++i) {
            _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }

    std::vector<uint8_t> _bytes;
};

}  // namespace mp::protocol

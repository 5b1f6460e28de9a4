#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "multiplayer/protocol/DecodeLimits.h"
#include "multiplayer/protocol/Value.h"

namespace mp::protocol {

// Reads fields written by WireWriter. The first violation (truncation, a bound of DecodeLimits, a bad
// tag, an enum out of range, invalid UTF-8) marks the reader failed and every later read is a no-op;
// callers check Failed() once at the end and discard everything read.
class WireReader {
public:
    WireReader(std::span<const uint8_t> bytes, const DecodeLimits& limits) : _bytes(bytes), _limits(limits) {}

    template <class... T>
    void operator()(T&... fields) {
        (Read(fields), ...);
    }

    bool Failed() const { return _failed; }
    bool AtEnd() const { return _pos == _bytes.size(); }
    const std::string& Error() const { return _error; }
    void Fail(std::string error);

private:
    void Read(uint8_t& v);
    void Read(bool& v);
    void Read(int16_t& v) { v = static_cast<int16_t>(ReadLe<uint16_t>()); }
    void Read(uint16_t& v) { v = ReadLe<uint16_t>(); }
    void Read(int32_t& v) { v = static_cast<int32_t>(ReadLe<uint32_t>()); }
    void Read(uint32_t& v) { v = ReadLe<uint32_t>(); }
    void Read(int64_t& v) { v = static_cast<int64_t>(ReadLe<uint64_t>()); }
    void Read(float& v);
    void Read(std::string& v);
    void Read(Vector3& v) { (*this)(v.x, v.y, v.z); }
    void Read(Quaternion& v) { (*this)(v.x, v.y, v.z, v.w); }
    void Read(Value& v);
    void Read(Properties& v);
    void ReadValueBody(ValueType type, Value& v);
    // Reads a u32 count and checks it against the array bound and the bytes left (each element
    // takes at least minElementSize bytes), so a forged count never drives a huge allocation.
    size_t ReadCount(size_t minElementSize);

    template <class E>
    requires std::is_enum_v<E>
    void Read(E& v) {
        using Raw = std::underlying_type_t<E>;
        Raw raw{};
        Read(raw);
        bool belowFirst = false;
        if constexpr (std::is_signed_v<Raw>) {
            belowFirst = raw < 0;
        }
        if (!_failed && (belowFirst || raw > static_cast<Raw>(EnumLast(E{})))) {
            Fail("enum value out of range");
        }
        v = static_cast<E>(raw);
    }

    template <class T>
    void Read(std::vector<T>& items) {
        size_t n = ReadCount(1);
        items.clear();
        items.reserve(n);
        for (size_t i = 0; i < n && !_failed; ++i) {
            Read(items.emplace_back());
        }
    }

    template <class M>
    requires requires(M& m, WireReader& r) { M::Fields(m, r); }
    void Read(M& m) { M::Fields(m, *this); }

    template <class U>
    U ReadLe() {
        if (!Need(sizeof(U))) {
            return 0;
        }
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) {
            v |= static_cast<U>(static_cast<U>(_bytes[_pos + i]) << (8 * i));
        }
        _pos += sizeof(U);
        return v;
    }

    bool Need(size_t n);

    std::span<const uint8_t> _bytes;
    const DecodeLimits& _limits;
    size_t _pos = 0;
    size_t _depth = 0;
    bool _failed = false;
    std::string _error;
};

bool IsValidUtf8(std::string_view text);

}  // namespace mp::protocol

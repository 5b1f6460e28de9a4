/*
 * Decodes values from a received frame, moving _pos forward through _bytes and checking lengths
 * against both the configured limits and the bytes that are left. Errors are kept as state and not
 * thrown: the first failure sets _failed, and the later steps test it and stop. A target may be
 * left unchanged or partly filled by then, so what was read counts only if the reader has not
 * failed at the end. Nested values recurse from Read(Value&) through ReadValueBody and back.
 */
#include "multiplayer/protocol/WireReader.h"

#include <bit>

namespace mp::protocol {

void WireReader::Fail(std::string error) {
    // Only the first error is kept, since later ones are mostly its consequences.
    if (!_failed) {
        _failed = true;
        _error = std::move(error);
    }
}

bool WireReader::Need(size_t n) {
    if (_failed) {
        return false;
    }
    // Subtracting keeps the test right for a huge n, where _pos + n could wrap around. Need does
    // not move _pos; the caller does that after reading.
    if (_bytes.size() - _pos < n) {
        Fail("truncated frame");
        return false;
    }
    return true;
}

void WireReader::Read(uint8_t& v) {
    v = ReadLe<uint8_t>();
}

void WireReader::Read(bool& v) {
    uint8_t raw = ReadLe<uint8_t>();
    // Only 0 and 1 are accepted, so each bool has a single encoding; a 2 fails the frame and
    // leaves v false.
    if (raw > 1) {
        Fail("bool byte out of range");
    }
    v = raw == 1;
}

void WireReader::Read(float& v) {
    // The bits are taken as they are, so NaN and infinity get through here; IsUsable is the check
    // for positions and rotations.
    v = std::bit_cast<float>(ReadLe<uint32_t>());
}

// Reads a list's length and returns 0 on failure, so a loop over the result does not run. An empty
// list gives 0 too; only _failed tells them apart.
size_t WireReader::ReadCount(size_t minElementSize) {
    uint32_t n = ReadLe<uint32_t>();
    if (_failed) {
        return 0;
    }
    if (n > _limits.maxArrayLength) {
        Fail("list longer than the limit");
        return 0;
    }
    // A count must be backed by bytes really present, before anyone sizes a list by it: 1000
    // elements of at least 5 bytes need 5000 bytes left. The 64-bit product cannot wrap where
    // size_t has 32 bits.
    if (static_cast<uint64_t>(n) * minElementSize > _bytes.size() - _pos) {
        Fail("truncated frame");
        return 0;
    }
    return n;
}

void WireReader::Read(std::string& v) {
    uint32_t n = ReadLe<uint32_t>();
    if (_failed) {
        return;
    }
    if (n > _limits.maxStringLength) {
        Fail("string longer than the limit");
        return;
    }
    if (!Need(n)) {
        return;
    }
    v.assign(reinterpret_cast<const char*>(_bytes.data() + _pos), n);
    _pos += n;
    // Checked after the copy, so on this failure v already holds the bad bytes.
    if (!IsValidUtf8(v)) {
        Fail("string is not UTF-8");
    }
}

void WireReader::Read(Properties& v) {
    v.clear();
    size_t n = ReadCount(5);  // key length and a value tag at least
    for (size_t i = 0; i < n && !_failed; ++i) {
        std::string key;
        Read(key);
        Value item;
        Read(item);
        // Testing _failed first keeps a half-read pair out of the map. emplace leaves an existing
        // key alone and reports false, which makes a repeated key an error instead of a silent
        // choice between two values.
        if (!_failed && !v.emplace(std::move(key), std::move(item)).second) {
            Fail("duplicate property key");
        }
    }
}

void WireReader::Read(Value& v) {
    uint8_t tag = ReadLe<uint8_t>();
    if (_failed) {
        return;
    }
    // The tag must be in range before the cast, because the switch in ReadValueBody has no
    // default: 12 is Properties, 13 fails.
    if (tag > static_cast<uint8_t>(ValueType::Properties)) {
        Fail("unknown value type");
        return;
    }
    ReadValueBody(static_cast<ValueType>(tag), v);
}

void WireReader::ReadValueBody(ValueType type, Value& v) {
    // The type of the initial value selects both the Read overload and the Value constructor, so
    // it must be exactly the type that belongs to the tag.
    auto readAs = [&]<class T>(T initial) {
        T item = std::move(initial);
        Read(item);
        v = Value(std::move(item));
    };
    switch (type) {
        case ValueType::Null:
            v = Value();
            break;
        case ValueType::Int:
            readAs(int32_t{});
            break;
        case ValueType::Long:
            readAs(int64_t{});
            break;
        case ValueType::Bool:
            readAs(false);
            break;
        case ValueType::String:
            readAs(std::string{});
            break;
        case ValueType::Float:
            readAs(0.0f);
            break;
        case ValueType::Byte:
            // Does not go through readAs, as Value has no uint8_t constructor and the byte would
            // turn into an Int.
            v = Value::Byte(ReadLe<uint8_t>());
            break;
        case ValueType::IntArray:
            readAs(std::vector<int32_t>{});
            break;
        case ValueType::FloatArray:
            readAs(std::vector<float>{});
            break;
        case ValueType::Vector3:
            readAs(Vector3{});
            break;
        case ValueType::Quaternion:
            readAs(Quaternion{});
            break;
        case ValueType::Array:
        case ValueType::Properties:
            // Bounds the recursion, and so the stack, that a frame can cause: with a limit of 2 an
            // array within an array passes and a third level fails. The early return leaves _depth
            // raised, which no longer matters once the reader has failed.
            if (++_depth > _limits.maxDepth) {
                Fail("value nested deeper than the limit");
                return;
            }
            if (type == ValueType::Array) {
                readAs(ValueArray{});
            } else {
                readAs(Properties{});
            }
            --_depth;
            break;
    }
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so it must lie inside the text.
        if (i + extra >= text.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: e2 82 ac builds 0x2, 0x82 and then 0x20ac.
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, numbers past the Unicode range and surrogates. The bytes c0 af
        // would decode to 0x2f, which is below the two-byte minimum of 0x80.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace mp::protocol

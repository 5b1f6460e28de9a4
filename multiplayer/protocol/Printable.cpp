/*
 * Escapes text byte by byte into a new string, one pass from left to right. Bytes from 0x20 up,
 * other than the backslash, DEL and encoded C1 characters, are copied as they are, so other
 * multi-byte UTF-8 text stays readable.
 */
#include "multiplayer/protocol/Printable.h"

#include <cstdio>

namespace mp::protocol {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    // Four characters and the terminating zero: byte 0x0a becomes \x0a.
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // In UTF-8 a C1 character is 0xc2 followed by 0x80 to 0x9f; the length test keeps a 0xc2
        // at the very end from reading past the text.
        const bool c1 = byte == 0xc2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        // Doubling it keeps a literal \x0a typed by a peer distinct from an escaped line feed.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendEscaped(out, byte);
        } else if (c1) {
            // The increment consumes both bytes of the pair and only the second is written: c2 85
            // becomes \x85.
            AppendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace mp::protocol

/*
 * Converts between UTF-8 and code points, and classifies and case-maps letters and digits without
 * using the locale. Case questions rest on one table of upper-case blocks plus a few single
 * exceptions: ToLower adds a block's distance, ToUpper subtracts it, and IsUpper and IsLower build
 * on the same data. Malformed bytes and code points that cannot be encoded become a replacement
 * character instead of an error.
 */
#include "engine/ui/Unicode.h"

namespace engine {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// A block of case pairs: `upper` and `upper + distance` for every code point in the range whose
// parity (for alternating blocks) matches.
struct CaseBlock {
    char32_t first;
    char32_t last;
    int distance;    // lower - upper
    bool alternate;  // upper and lower alternate one by one, the upper on `first`'s parity
};

// A block may not cover code points without a pair, hence the gap at 0xD7, the multiplication
// sign. An entry added here changes all four case functions.
constexpr CaseBlock UpperBlocks[] = {
    {U'A', U'Z', 32, false},   {0xC0, 0xD6, 32, false},   {0xD8, 0xDE, 32, false},
    {0x100, 0x12F, 1, true},   {0x132, 0x137, 1, true},   {0x139, 0x148, 1, true},
    {0x14A, 0x177, 1, true},   {0x179, 0x17E, 1, true},   {0x386, 0x386, 38, false},
    {0x388, 0x38A, 37, false}, {0x38C, 0x38C, 64, false}, {0x38E, 0x38F, 63, false},
    {0x391, 0x3A1, 32, false}, {0x3A3, 0x3AB, 32, false}, {0x400, 0x40F, 80, false},
    {0x410, 0x42F, 32, false}, {0x460, 0x481, 1, true},   {0x48A, 0x4BF, 1, true},
    {0x4C1, 0x4CE, 1, true},   {0x4D0, 0x52F, 1, true},   {0x531, 0x556, 48, false},
    {0x1E00, 0x1E95, 1, true}, {0x1EA0, 0x1EFF, 1, true},
};

// Parity counts from the block's first code point, which may be odd: in the block from 0x139,
// 0x13B is upper and 0x13A is not.
bool InBlock(const CaseBlock& b, char32_t upper) {
    return upper >= b.first && upper <= b.last && (!b.alternate || (upper - b.first) % 2 == 0);
}

struct Range {
    char32_t first;
    char32_t last;
};

// Letters with no case mapping here (or none at all).
constexpr Range OtherLetters[] = {
    {0xAA, 0xAA},     {0xB5, 0xB5},     {0xBA, 0xBA},     {0xDF, 0xDF},     {0x138, 0x138},
    {0x149, 0x149},   {0x17F, 0x24F},   {0x250, 0x2AF},   {0x5D0, 0x5EA},   {0x620, 0x64A},
    {0x904, 0x939},   {0xE01, 0xE30},   {0x10D0, 0x10FA}, {0x1E00, 0x1EFF}, {0x3041, 0x3096},
    {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0x3B0, 0x3B0},   {0x390, 0x390},
    {0x130, 0x131},
};

// Callers must pass a valid code point, as nothing is checked here. 0x20AC takes three bytes: E2,
// 82, AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // Catches a byte that cannot lead a sequence and a sequence cut off by the end of the
        // text, before its bytes are read.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out += Replacement;
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // The lowest code point that needs each length. Longer spellings are refused: C0 80
        // decodes to 0, below 0x80.
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += Replacement;
            // Only one byte is skipped, so text after a broken lead survives: E2 41 42 gives a
            // replacement, then A and B.
            ++i;
            continue;
        }
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        // Surrogates and values above 0x10FFFF have no UTF-8 form.
        AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? Replacement : c);
    }
    return out;
}

bool IsUpper(char32_t c) {
    for (const CaseBlock& b : UpperBlocks) {
        if (InBlock(b, c)) {
            return true;
        }
    }
    // Their lower-case forms, 0xFF and 0x4CF, fit no block, so they are handled singly.
    return c == 0x178 || c == 0x4C0;
}

bool IsLower(char32_t c) {
    // Having an upper-case form makes a letter lower case; 0xDF has none here and is named.
    return ToUpper(c) != c || c == 0xDF || c == 0x3C2;
}

char32_t ToLower(char32_t c) {
    for (const CaseBlock& b : UpperBlocks) {
        if (InBlock(b, c)) {
            return c + static_cast<char32_t>(b.distance);
        }
    }
    if (c == 0x178)
        return 0xFF;
    if (c == 0x4C0)
        return 0x4CF;
    return c;
}

char32_t ToUpper(char32_t c) {
    if (c == 0xFF)
        return 0x178;
    if (c == 0x4CF)
        return 0x4C0;
    // Subtracting 32 would give 0x3A2, which is in no block. ToLower turns 0x3A3 into 0x3C3, so a
    // round trip loses the final form.
    if (c == 0x3C2)
        return 0x3A3;  // final sigma
    for (const CaseBlock& b : UpperBlocks) {
        const auto upper = c - static_cast<char32_t>(b.distance);
        // The first test rejects a subtraction that wrapped below zero.
        if (c >= static_cast<char32_t>(b.distance) && InBlock(b, upper)) {
            return upper;
        }
    }
    return c;
}

bool IsLetter(char32_t c) {
    if (IsUpper(c) || IsLower(c)) {
        return true;
    }
    for (const Range& r : OtherLetters) {
        if (c >= r.first && c <= r.last) {
            return true;
        }
    }
    return false;
}

// The first code point of each run of ten decimal digits (Unicode 15, category Nd).
constexpr char32_t DigitZeros[] = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

bool IsDecimalDigit(char32_t c) {
    for (char32_t zero : DigitZeros) {
        // With zero at 0x660, 0x665 is inside and 0x66A is not.
        if (c >= zero && c < zero + 10) {
            return true;
        }
    }
    return false;
}

}  // namespace engine

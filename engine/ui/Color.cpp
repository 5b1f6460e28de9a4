/*
 * Parses a color from a hex code after '#' or from a name, giving components from 0 to 1. Both
 * routes produce one packed 32-bit value that FromRgba unpacks, and text that fits neither gives
 * an empty optional.
 */
#include "engine/ui/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

namespace {

// Packed with red in the top byte and alpha in the lowest. Names must be in lower case, because
// the input is lowered before the comparison.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 24> NamedColors{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},   {"blue", 0x0000ffff},     {"brown", 0xa52a2aff},
    {"clear", 0x00000000},  {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},
    {"gray", 0x808080ff},   {"green", 0x008000ff},   {"grey", 0x808080ff},     {"lightblue", 0xadd8e6ff},
    {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},
    {"olive", 0x808000ff},  {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff}, {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
}};

glm::vec4 FromRgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f, static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Takes 3, 4, 6 or 8 digits without the '#'. Other lengths, including none, or a character that
// isn't a hex digit give nullopt.
std::optional<glm::vec4> ParseHex(std::string_view digits) {
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8) {
        return std::nullopt;
    }
    std::uint32_t rgba = 0;
    int channels = 0;
    for (std::size_t i = 0; i < digits.size(); i += shortForm ? 1 : 2) {
        const auto high = HexDigit(digits[i]);
        // A short digit stands for itself twice: in "f80", 8 becomes 0x88 = 8 * 16 + 8 = 136. In
        // the long form i + 1 stays in range because the length is even.
        const auto low = shortForm ? high : HexDigit(digits[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        rgba = (rgba << 8) | static_cast<std::uint32_t>(*high * 16 + *low);
        ++channels;
    }
    // Without alpha digits only 24 bits are filled. Shifting makes room for an opaque alpha, so
    // "f80" ends as 0xff8800ff.
    if (channels == 3) {
        rgba = (rgba << 8) | 0xff;
    }
    return FromRgba(rgba);
}

}  // namespace

std::optional<glm::vec4> ParseHtmlColor(std::string_view text) {
    if (text.starts_with('#')) {
        return ParseHex(text.substr(1));
    }
    std::string lower(text);
    // Going through unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, rgba] : NamedColors) {
        if (name == lower) {
            return FromRgba(rgba);
        }
    }
    return std::nullopt;
}

}  // namespace engine

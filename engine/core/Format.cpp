/*
 * Expands numbered placeholders in one pass from left to right, copying every character that is
 * not part of a usable placeholder.
 */
#include "engine/core/Format.h"

#include <cctype>

namespace engine::detail {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                bool allDigits = true;
                for (char c : digits) {
                    allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
                }
                // At most three digits, so stoul cannot overflow; a longer number stays in the
                // text as written.
                if (allDigits && digits.size() < 4) {
                    std::size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        out += args[index];
                        // Continues behind the closing brace, so braces inside an inserted
                        // argument are not expanded again: "{0}!" with "{1}" gives "{1}!".
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace engine::detail

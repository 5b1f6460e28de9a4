#pragma once

#include <string_view>

namespace engine {

// The built-in rules of a text input for each character typed.
//   Integer: digits, a minus sign first. Decimal: the same and one point.
//   Alphanumeric: ASCII letters and digits.
//   Name: letters, single spaces and at most one apostrophe; a word starts with a capital and goes
//   on in lower case (a letter right after the apostrophe keeps the case it was typed in); no
//   space first, no space or apostrophe next to another.
enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name };

// What `ch` becomes when typed at `position` of `text`: itself, a case change, or 0 when refused.
char32_t ValidateCharacter(CharacterValidation validation, std::u32string_view text, std::size_t position,
                           char32_t ch);

}  // namespace engine

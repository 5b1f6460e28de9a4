/*
 * Decides, one typed character at a time, what a text input accepts. ValidateCharacter picks the
 * rule, and each rule looks at the text before the insertion to judge the character at its
 * position. A result of 0 means refused. The position may run from 0 to the text's length, where
 * the length means typing at the end.
 */
#include "engine/ui/CharacterValidation.h"

#include "engine/ui/Unicode.h"

namespace engine {

namespace {

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char32_t Number(std::u32string_view text, std::size_t position, char32_t ch, bool decimal) {
    if (IsDigit(ch)) {
        // Nothing goes in front of the sign.
        return position == 0 && text.starts_with(U'-') ? 0 : ch;
    }
    if (ch == U'-') {
        // A minus sign is accepted only at the front and only once: typing it at 0 turns "12" into
        // "-12", but "-12" takes no second one.
        return position == 0 && !text.starts_with(U'-') ? ch : 0;
    }
    if (decimal && ch == U'.') {
        // A point typed at 0 of "-5" would end up in front of the sign.
        const bool afterSign = position == 0 && text.starts_with(U'-');
        return text.find(U'.') == std::u32string_view::npos && !afterSign ? ch : 0;
    }
    return 0;
}

bool IsSeparator(char32_t c) {
    return c == U' ' || c == U'\'';
}

// Looks at both neighbours of the insertion point, as a character can be typed in the middle of
// the text.
bool NextToSeparator(std::u32string_view text, std::size_t position) {
    return (position > 0 && IsSeparator(text[position - 1])) ||
           (position < text.size() && IsSeparator(text[position]));
}

char32_t Name(std::u32string_view text, std::size_t position, char32_t ch) {
    if (IsLetter(ch)) {
        // The start of the text counts as following a space, so the first letter becomes a
        // capital.
        const char32_t before = position > 0 ? text[position - 1] : U' ';
        if (before == U' ') {
            return ToUpper(ch);
        }
        // After "O'" both b and B stay as typed, which allows O'Brien; elsewhere inside a word,
        // letters are lowered.
        return before == U'\'' ? ch : ToLower(ch);
    }
    if (ch == U'\'') {
        const bool hasApostrophe = text.find(U'\'') != std::u32string_view::npos;
        return hasApostrophe || NextToSeparator(text, position) ? 0 : ch;
    }
    if (ch == U' ') {
        return position == 0 || NextToSeparator(text, position) ? 0 : ch;
    }
    return 0;
}

}  // namespace

char32_t ValidateCharacter(CharacterValidation validation, std::u32string_view text, std::size_t position,
                           char32_t ch) {
    switch (validation) {
        case CharacterValidation::None:
            return ch;
        case CharacterValidation::Integer:
            return Number(text, position, ch, false);
        case CharacterValidation::Decimal:
            return Number(text, position, ch, true);
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name:
            return Name(text, position, ch);
    }
    // Reached only by a value outside the enum, which refuses everything.
    return 0;
}

}  // namespace engine

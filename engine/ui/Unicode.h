#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text of the interface is UTF-8; editing works on code points.
std::u32string DecodeUtf8(std::string_view text);  // a malformed byte becomes U+FFFD
std::string EncodeUtf8(std::u32string_view text);

// Letter classes and case pairs of the scripts players write names in: Latin (with its
// accented and extended letters), Greek, Cyrillic and Armenian have case; Hebrew, Arabic,
// Devanagari, Thai, Georgian, kana, Han and Hangul are letters without case.
bool IsLetter(char32_t c);
bool IsUpper(char32_t c);
bool IsLower(char32_t c);
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
// A decimal digit of any script (Unicode category Nd).
bool IsDecimalDigit(char32_t c);

}  // namespace engine

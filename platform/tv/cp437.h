// Code page 437 <-> Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// The Unicode code point that shows CP437 character `ch` (control codes as their PC glyphs,
// 0x00 as a blank).
char32_t Cp437ToUnicode(uint8_t ch);

// The CP437 character for a code point; false when the code page has none.
bool UnicodeToCp437(char32_t code_point, uint8_t& ch);

// Appends the UTF-8 encoding of `code_point`.
void AppendUtf8(std::string& out, char32_t code_point);

// CP437 text to UTF-8.
std::string Cp437ToUtf8(const std::string& text);

// UTF-8 text of printable characters to CP437; false (and `out` unspecified) for a byte
// sequence that is not UTF-8, a control character, or a character the code page lacks.
bool Utf8ToCp437(std::string_view text, std::string& out);

}  // namespace tv

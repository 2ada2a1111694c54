#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo::present {

// The Unicode character that shows code page 437 character `code` (its graphic form: 01h is a
// smiling face, 00h a blank).
char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 character for `c`, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t c);
// Reads one UTF-8 character of `text` at `i` (advancing `i`) and returns its code page 437
// code, or -1 for a malformed sequence or a character code page 437 lacks.
int NextCp437(std::string_view text, size_t& i);
// UTF-8 encoding of `c`.
std::string Utf8(char32_t c);

}  // namespace demo::present

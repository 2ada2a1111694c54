#pragma once
// Number texts that follow the Hex Display option, the readers for typed numbers, and small
// text and flag helpers. None of them fails; out-of-range input is the caller's to clamp.
#include <cstdint>
#include <string>
#include <string_view>

// Two characters: two hex digits, or the decimal value with a leading zero below 10 and only
// its first two digits from 100 on (127 gives "12").
std::string FormatByte2(uint8_t value);
// Three characters: "0" and two hex digits, or the decimal value zero-padded to three digits.
std::string FormatByte3(uint8_t value);
// Three decimal digits, zero-padded, whatever Hex Display says.
std::string FormatDecimal3(uint8_t value);

// Reads from the last character to the first, skipping anything but 0-9; every digit found
// counts one decimal place. Wraps in 32 bits; no range check.
int32_t ParseDecimal(std::string_view text);
// Reads from the last character to the first; a character that is no hex digit counts as F.
// Only the last four characters count: the result is 0..0xFFFF.
int32_t ParseHex(std::string_view text);
// ParseHex with Hex Display on, ParseDecimal otherwise: a typed number in the shown base.
int32_t ParseNumber(std::string_view text);

// The name without its directory: everything up to and including the last '/' is removed.
std::string StripDirectory(std::string_view name);

// 1 becomes 0; anything else becomes 1.
void ToggleFlag(uint8_t& flag);

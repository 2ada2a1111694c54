/*
 * Formats byte values and reads typed numbers, with the Hex Display setting looked up at each call
 * that depends on it, so those calls need a session. Both readers walk the text backwards, so the
 * place value grows as they go.
 */
#include "base/text_helpers.h"

#include <cctype>

#include "base/settings.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string HexPair(uint8_t value) {
    return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

}  // namespace

std::string FormatByte2(uint8_t value) {
    if (Settings().hex_display) return HexPair(value);
    std::string text = std::to_string(value);
    if (text.size() < 2) text.insert(0, 1, '0');
    text.resize(2);
    return text;
}

std::string FormatByte3(uint8_t value) {
    if (Settings().hex_display) return HexPair(value).insert(0, 1, '0');
    return FormatDecimal3(value);
}

std::string FormatDecimal3(uint8_t value) {
    std::string text = std::to_string(value);
    // A byte has at most three decimal digits, so this count cannot drop below zero and wrap.
    text.insert(0, 3 - text.size(), '0');
    return text;
}

int32_t ParseDecimal(std::string_view text) {
    uint32_t result = 0;
    // Unsigned, so that a long number wraps instead of overflowing a signed type, which would be
    // undefined.
    uint32_t place = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        // A skipped character leaves the place unchanged: "1a2" gives 2 * 1 + 1 * 10 = 12.
        if (*it < '0' || *it > '9') continue;
        result += static_cast<uint32_t>(*it - '0') * place;
        place *= 10;
    }
    return static_cast<int32_t>(result);
}

int32_t ParseHex(std::string_view text) {
    uint32_t result = 0;
    unsigned shift = 0;
    // Each digit takes 4 bits, so the shift reaches 16 after four: "12345" gives 0x2345.
    for (auto it = text.rbegin(); it != text.rend() && shift < 16; ++it, shift += 4) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
        const size_t digit = kHexDigits.find(upper);
        // Signs and spaces count too: "-5" gives 0xF5.
        result |= (digit == std::string_view::npos ? 0xFu : static_cast<uint32_t>(digit)) << shift;
    }
    return static_cast<int32_t>(result);
}

int32_t ParseNumber(std::string_view text) {
    return Settings().hex_display ? ParseHex(text) : ParseDecimal(text);
}

std::string StripDirectory(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    return std::string(name.substr(slash + 1));
}

void ToggleFlag(uint8_t& flag) {
    flag = flag == 1 ? 0 : 1;
}

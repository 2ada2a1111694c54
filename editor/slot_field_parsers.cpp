/*
 * Turns the text typed into a slot's fields into the numbers a slot stores. ValidateCommandText
 * comes first for commands: it may complete or replace the text, and ParseCommandText then packs
 * it without checking the letter's range. The sample and volume parsers need no check beforehand,
 * since they bring whatever they get into range.
 */
#include "editor/slot_field_parsers.h"

#include <cctype>

#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr uint8_t kHighestSample = 63;
constexpr uint8_t kLoudest = 15;

char Upper(char ch) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

// 0..15, or -1 when `ch` is no hex digit.
int HexValue(char ch) {
    // The table holds capitals only, so the character is raised first.
    size_t position = kHexDigits.find(Upper(ch));
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

}  // namespace

bool ValidateCommandText(std::string& text, const Slot& slot) {
    if (text.empty()) return false;
    if (text.size() == 1) text.push_back('0');
    const char highest = Settings().extended_commands ? 'H' : 'F';
    const char letter = Upper(text[0]);
    if (letter < 'A' || letter > highest) return false;
    if (HexValue(text[1]) < 0) return false;
    // This comes before the slot kind is looked at, so F0 on a null slot also warns and passes as
    // F1.
    if (letter == 'F' && text[1] == '0' && !Settings().extended_commands) {
        WarningBox(
            "This is an extended tempo setting. I can`t let you use it unless you have "
            "\"Extended commands\" set to ON.");
        text = "F1";
    }
    if (KindOf(slot) == SlotKind::kNote) return true;
    if (letter == 'C' || letter == 'H') {
        ErrorBox("Command is illegal for NULL or VOLUME ONLY slots.");
        return false;
    }
    return true;
}

uint8_t ParseSampleText(std::string_view text) {
    int32_t value = ParseNumber(text);
    // The low byte is taken before the limit applies: 300 becomes 44 and stays 44.
    uint8_t sample = static_cast<uint8_t>(value & 0xFF);
    return sample > kHighestSample ? kHighestSample : sample;
}

uint8_t ParseVolumeText(std::string_view text) {
    int value = text.empty() ? -1 : HexValue(text[0]);
    return value < 0 ? kLoudest : static_cast<uint8_t>(value);
}

uint8_t ParseCommandText(std::string_view text) {
    if (text.empty()) return kNoCommand;
    int command = Upper(text[0]) - 'A';
    int parameter = text.size() < 2 ? 0 : HexValue(text[1]);
    if (parameter < 0) parameter = 0;
    // "F1" gives 5 << 4 | 1 = 0x51.
    return static_cast<uint8_t>(command << 4 | parameter);
}

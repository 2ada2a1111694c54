#include "platform/tv/key_report.h"

#include "platform/tv/cp437.h"
#include "platform/tv/keys.h"

namespace tv {
namespace {

// Kitty's numbers for keys without a character: the keypad and the keys it shares.
constexpr int kKeypad0 = 57399;        // KP_0 .. KP_9 follow
constexpr int kKeypadDecimal = 57409;  // then divide, multiply, subtract, add, enter, equal,
                                       // separator
constexpr int kKeypadEnter = 57414;
constexpr int kKeypadLeft = 57417;    // then right, up, down, page up, page down, home, end,
constexpr int kKeypadDelete = 57426;  // insert, delete
constexpr int kPrivateKeys = 57344;   // the first number of keys with no character

// The characters of KP_DECIMAL .. KP_SEPARATOR.
constexpr char kKeypadChars[] = "./*-+\r=,";
// KP_LEFT .. KP_DELETE.
constexpr uint16_t kKeypadNav[] = {kbLeft, kbRight, kbUp,  kbDown, kbPgUp,
                                   kbPgDn, kbHome,  kbEnd, kbIns,  kbDel};

bool Letter(int c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

uint8_t ShiftFromModifier(int modifier) {
    int bits = modifier > 1 ? modifier - 1 : 0;
    uint8_t shift = 0;
    if (bits & 1) shift |= kbLeftShift;
    if (bits & 2) shift |= kbAltShift;
    if (bits & 4) shift |= kbCtrlShift;
    if (bits & 64) shift |= kbCapsState;
    if (bits & 128) shift |= kbNumState;
    return shift;
}

bool DecodeKeyReport(const KeyReport& report, Event& event) {
    const uint8_t shift = ShiftFromModifier(report.modifier);
    const bool with_shift = shift & kbShift;
    const bool ctrl = shift & kbCtrlShift;
    const bool alt = shift & kbAltShift;
    int key = report.key;
    if (key == kKeypadEnter) key = '\r';
    switch (key) {
        case '\r':
            event = Event::Key(ctrl ? kbCtrlEnter : kbEnter, shift);
            return true;
        case '\t':
            event = Event::Key(with_shift ? kbShiftTab : kbTab, shift);
            return true;
        case 0x1B:
            event = Event::Key(kbEsc, shift);
            return true;
        case 0x7F:
        case 0x08:
            event = Event::Key(kbBack, shift);
            return true;
        default:
            break;
    }
    if (key >= kKeypad0 && key < kKeypad0 + 10) {
        event = Event::Key(KeypadCodeForChar(static_cast<uint8_t>('0' + key - kKeypad0)), shift);
        return true;
    }
    if (key >= kKeypadDecimal && key < kKeypadDecimal + 8) {
        event = Event::Key(
            KeypadCodeForChar(static_cast<uint8_t>(kKeypadChars[key - kKeypadDecimal])), shift);
        return true;
    }
    if (key >= kKeypadLeft && key <= kKeypadDelete) {
        event = Event::Key(kKeypadNav[key - kKeypadLeft], shift);
        return true;
    }
    if (key >= kPrivateKeys || key < 0x20) return false;  // modifier keys alone, media keys
    if (alt && key == ' ') {
        event = Event::Key(kbAltSpace, shift);
        return true;
    }
    if (alt && !ctrl && key < 0x80) {
        if (uint16_t code = AltCodeForChar(static_cast<char>(key))) {
            event = Event::Key(code, shift);
            return true;
        }
    }
    if (ctrl && !alt && key < 0x80) {
        if (uint16_t code = CtrlCodeForLetter(static_cast<char>(key))) {
            event = Event::Key(code, shift);
            return true;
        }
    }
    // The character the key types: the terminal's own word, else the key with Shift.
    int ch = report.text;
    if (ch == 0) ch = with_shift && report.shifted != 0 ? report.shifted : key;
    if (report.text == 0 && report.shifted == 0 && Letter(key) &&
        with_shift != static_cast<bool>(shift & kbCapsState)) {
        ch = key - 'a' + 'A';
    }
    if (ch < 0x80) {
        event = Event::Key(KeyCodeForChar(static_cast<uint8_t>(ch)), shift);
        return true;
    }
    uint8_t cp437 = 0;
    if (!UnicodeToCp437(static_cast<char32_t>(ch), cp437)) return false;
    event = Event::Key(cp437, shift);
    return true;
}

}  // namespace tv

/*
 * Converts between characters and 16-bit PC key codes, with the scan code in the high byte and the
 * character in the low byte. The encoders look up the scan code in shared tables and differ in
 * what they put in the low byte: the character itself, a control code for Ctrl, or zero for Alt.
 * AltCharForCode goes the other way for the Alt codes. There is no mutable state.
 */
#include "platform/tv/keys.h"

#include <array>
#include <cctype>

namespace tv {
namespace {

// Scan codes of the letter keys a..z.
constexpr std::array<uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Scan codes of the printable characters 0x20..0x40 and 0x5B..0x60, 0x7B..0x7E.
constexpr std::array<uint8_t, 33> kScan20 = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x37, 0x4E, 0x33, 0x4A, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0..7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03};                                           // @
constexpr std::array<uint8_t, 6> kScan5B = {0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29};  // [ \ ] ^ _ `
constexpr std::array<uint8_t, 4> kScan7B = {0x1A, 0x2B, 0x1B, 0x29};              // { | } ~

// The CP437 character ≡, the title of the first menu; Alt+Space opens it.
constexpr int kMenuChar = 0xF0;

// Each range subtracts its first character to index its own table, so bounds and table sizes must
// change together. Control characters, 0x7F and everything from 0x80 up give 0.
uint8_t ScanOf(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return kLetterScan[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return kLetterScan[ch - 'A'];
    if (ch >= 0x20 && ch <= 0x40) return kScan20[ch - 0x20];
    if (ch >= 0x5B && ch <= 0x60) return kScan5B[ch - 0x5B];
    if (ch >= 0x7B && ch <= 0x7E) return kScan7B[ch - 0x7B];
    return 0;
}

}  // namespace

// 'a' gives 0x1E61 and 'A' 0x1E41: same key, different character. A character without a scan code
// comes back alone, 0x80 as 0x0080.
uint16_t KeyCodeForChar(uint8_t ch) {
    return static_cast<uint16_t>(ScanOf(ch) << 8 | ch);
}

uint16_t KeypadCodeForChar(uint8_t ch) {
    // Scan codes of the keypad digits 0..9, the point and the slash.
    constexpr std::array<uint8_t, 10> kDigitScan = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                    0x4C, 0x4D, 0x47, 0x48, 0x49};
    constexpr uint8_t kPointScan = 0x53;
    constexpr uint8_t kSlashScan = 0x35;
    // '5' gives 0x4C35 here but 0x0635 from KeyCodeForChar.
    if (ch >= '0' && ch <= '9') return static_cast<uint16_t>(kDigitScan[ch - '0'] << 8 | ch);
    if (ch == '.') return static_cast<uint16_t>(kPointScan << 8 | ch);
    if (ch == '/') return static_cast<uint16_t>(kSlashScan << 8 | ch);
    return KeyCodeForChar(ch);
}

uint16_t CtrlCodeForLetter(char letter) {
    // tolower needs a value in unsigned char range; a negative char would be undefined behaviour.
    int c = std::tolower(static_cast<unsigned char>(letter));
    if (c < 'a' || c > 'z') return 0;
    // Ctrl+M gives 0x320D, which the scan code keeps apart from kbEnter, 0x1C0D.
    return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8 | (c - 'a' + 1));
}

uint16_t AltCodeForChar(char ch) {
    // Compared as unsigned, since 0xF0 is negative where char is signed.
    if (static_cast<uint8_t>(ch) == kMenuChar) return kbAltSpace;
    int c = std::tolower(static_cast<unsigned char>(ch));
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8);
    if (c >= '1' && c <= '9') return static_cast<uint16_t>(kbAlt1 + ((c - '1') << 8));
    if (c == '0') return kbAlt0;
    return 0;
}

char AltCharForCode(uint16_t key_code) {
    // A non-zero low byte means a typed character, not an Alt code.
    if ((key_code & 0xFF) != 0) return 0;
    for (int i = 0; i < 26; ++i) {
        if (kLetterScan[i] << 8 == key_code) return static_cast<char>('A' + i);
    }
    if (key_code >= kbAlt1 && key_code < kbAlt0) {
        // 0x7A00 is two steps of 0x100 above kbAlt1, so it gives '3'.
        return static_cast<char>('1' + ((key_code - kbAlt1) >> 8));
    }
    if (key_code == kbAlt0) return '0';
    if (key_code == kbAltSpace) return static_cast<char>(kMenuChar);
    return 0;
}

}  // namespace tv

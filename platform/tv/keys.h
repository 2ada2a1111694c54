// PC keyboard codes: scan code in the high byte, character in the low byte, as the BIOS
// keyboard service reports them, and the BIOS shift-state bits.
#pragma once

#include <cstdint>

namespace tv {

// clang-format off
inline constexpr uint16_t kbNoKey     = 0x0000;
inline constexpr uint16_t kbEsc       = 0x011B;
inline constexpr uint16_t kbBack      = 0x0E08;
inline constexpr uint16_t kbTab       = 0x0F09;
inline constexpr uint16_t kbShiftTab  = 0x0F00;
inline constexpr uint16_t kbEnter     = 0x1C0D;
inline constexpr uint16_t kbCtrlEnter = 0x1C0A;
inline constexpr uint16_t kbSpace     = 0x3920;
inline constexpr uint16_t kbAltSpace  = 0x0200;  // the Alt code of 0xF0 (the menu titled ≡)

inline constexpr uint16_t kbF1  = 0x3B00, kbF2  = 0x3C00, kbF3  = 0x3D00, kbF4  = 0x3E00;
inline constexpr uint16_t kbF5  = 0x3F00, kbF6  = 0x4000, kbF7  = 0x4100, kbF8  = 0x4200;
inline constexpr uint16_t kbF9  = 0x4300, kbF10 = 0x4400, kbF11 = 0x8500, kbF12 = 0x8600;
inline constexpr uint16_t kbShiftF1 = 0x5400, kbShiftF10 = 0x5D00;
inline constexpr uint16_t kbCtrlF1  = 0x5E00, kbCtrlF10  = 0x6700;
inline constexpr uint16_t kbAltF1   = 0x6800, kbAltF2 = 0x6900, kbAltF3 = 0x6A00;
inline constexpr uint16_t kbAltF4   = 0x6B00, kbAltF5 = 0x6C00, kbAltF6 = 0x6D00;
inline constexpr uint16_t kbAltF7   = 0x6E00, kbAltF8 = 0x6F00, kbAltF9 = 0x7000;
inline constexpr uint16_t kbAltF10  = 0x7100;

inline constexpr uint16_t kbHome  = 0x4700, kbUp   = 0x4800, kbPgUp = 0x4900;
inline constexpr uint16_t kbLeft  = 0x4B00, kbRight = 0x4D00;
inline constexpr uint16_t kbEnd   = 0x4F00, kbDown = 0x5000, kbPgDn = 0x5100;
inline constexpr uint16_t kbIns   = 0x5200, kbDel  = 0x5300;
inline constexpr uint16_t kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbCtrlEnd  = 0x7500;
inline constexpr uint16_t kbCtrlPgDn = 0x7600, kbCtrlHome  = 0x7700, kbCtrlPgUp = 0x8400;
inline constexpr uint16_t kbCtrlUp   = 0x8D00, kbCtrlDown  = 0x9100;
inline constexpr uint16_t kbCtrlIns  = 0x9200, kbCtrlDel   = 0x9300;
inline constexpr uint16_t kbAltHome  = 0x9700, kbAltUp     = 0x9800, kbAltPgUp  = 0x9900;
inline constexpr uint16_t kbAltLeft  = 0x9B00, kbAltRight  = 0x9D00, kbAltEnd   = 0x9F00;
inline constexpr uint16_t kbAltDown  = 0xA000, kbAltPgDn   = 0xA100;
inline constexpr uint16_t kbAltIns   = 0xA200, kbAltDel    = 0xA300;

// The keypad keys; the main keyboard's - + * arrive with these codes too.
inline constexpr uint16_t kbGrayMinus = 0x4A2D, kbGrayPlus = 0x4E2B, kbGrayStar = 0x372A;

inline constexpr uint16_t kbAltA = 0x1E00, kbAltB = 0x3000, kbAltC = 0x2E00, kbAltD = 0x2000;
inline constexpr uint16_t kbAltE = 0x1200, kbAltF = 0x2100, kbAltG = 0x2200, kbAltH = 0x2300;
inline constexpr uint16_t kbAltI = 0x1700, kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600;
inline constexpr uint16_t kbAltM = 0x3200, kbAltN = 0x3100, kbAltO = 0x1800, kbAltP = 0x1900;
inline constexpr uint16_t kbAltQ = 0x1000, kbAltR = 0x1300, kbAltS = 0x1F00, kbAltT = 0x1400;
inline constexpr uint16_t kbAltU = 0x1600, kbAltV = 0x2F00, kbAltW = 0x1100, kbAltX = 0x2D00;
inline constexpr uint16_t kbAltY = 0x1500, kbAltZ = 0x2C00;
inline constexpr uint16_t kbAlt1 = 0x7800, kbAlt0 = 0x8100;  // Alt+1 .. Alt+9 run 0x7800..0x8000

// Shift state (the BIOS keyboard flags byte).
inline constexpr uint8_t kbRightShift = 0x01;
inline constexpr uint8_t kbLeftShift  = 0x02;
inline constexpr uint8_t kbShift      = kbLeftShift | kbRightShift;
inline constexpr uint8_t kbCtrlShift  = 0x04;
inline constexpr uint8_t kbAltShift   = 0x08;
inline constexpr uint8_t kbScrollState = 0x10;
inline constexpr uint8_t kbNumState   = 0x20;
inline constexpr uint8_t kbCapsState  = 0x40;
inline constexpr uint8_t kbInsState   = 0x80;
// clang-format on

// The key code a US keyboard gives for a printable character (the scan code of its key).
uint16_t KeyCodeForChar(uint8_t ch);
// The key code of the keypad key that types `ch` (the digits, '.', '/'); for any other
// character the code KeyCodeForChar gives (the keypad's * - + share the main keys' codes).
uint16_t KeypadCodeForChar(uint8_t ch);
// The key code of Ctrl+letter (letter in either case); 0 for anything else.
uint16_t CtrlCodeForLetter(char letter);
// The key code of Alt with a letter or digit, kbAltSpace for 0xF0 (≡); 0 for anything else.
uint16_t AltCodeForChar(char ch);
// The upper-case letter or digit whose Alt code is `key_code`, 0xF0 for kbAltSpace; 0 when it
// is none.
char AltCharForCode(uint16_t key_code);

}  // namespace tv

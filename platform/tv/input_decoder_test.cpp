/*
 * Feeds terminal byte strings to InputDecoder and checks the events it returns. Feed and Next take
 * the time as an argument, so the tests set the clock themselves and check the Esc timeout, button
 * repeat and double clicks without waiting. The key tables use a new decoder for each row and call
 * Next again a second later, which shows that the row's bytes gave one event and were used up. The
 * table of mouse reports keeps one decoder instead, because a release or a drag depends on the
 * press before it, so its rows must stay in order.
 */
#include "platform/tv/input_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tv/keys.h"

namespace tv {
namespace {

// One row: the bytes of one key press and the event expected for them. The bytes end at the first
// NUL, so a row cannot contain a zero byte. In a key code such as 0x1E61 the low byte is the
// character, here 'a' (0x61), and the high byte is the scan code.
struct KeyCase {
    const char* bytes;
    uint16_t key_code;
    uint8_t shift;
};

// Makes a byte string printable for failure messages, so that a raw Esc does not act on the
// terminal showing the test output. Bytes from 0x20 up, UTF-8 included, pass through as they are.
// The cast to uint8_t matters where char is signed: 0xC3 would be negative there and count as a
// control character.
std::string Show(const char* bytes) {
    std::string out;
    for (const char* p = bytes; *p; ++p) {
        if (*p == 0x1B) {
            out += "\\e";
        } else if (static_cast<uint8_t>(*p) < 0x20) {
            out += '^';
            // Adding '@' (0x40) gives the usual caret form: 0x01 becomes ^A and 0x0D becomes ^M.
            out += static_cast<char>(*p + '@');
        } else {
            out += *p;
        }
    }
    return out;
}

TEST(InputDecoderTest, KeySequencesGivePcKeyCodes) {
    // A hex escape in a literal takes in every hex digit that follows, so Alt+1 and Alt+0 are
    // written as two joined literals. An Alt+letter row needs the same split if its letter is one
    // of a to f.
    const KeyCase cases[] = {
        {"a", 0x1E61, 0},
        {"Z", 0x2C5A, 0},
        {"5", 0x0635, 0},
        {"?", 0x353F, 0},
        {"/", 0x352F, 0},
        {"=", 0x0D3D, 0},
        {"\\", 0x2B5C, 0},
        {"-", kbGrayMinus, 0},
        {"+", kbGrayPlus, 0},
        {"*", kbGrayStar, 0},
        {" ", kbSpace, 0},
        {"\r", kbEnter, 0},
        {"\t", kbTab, 0},
        {"\x7f", kbBack, 0},
        {"\x08", kbBack, 0},
        {"\x01", 0x1E01, kbCtrlShift},
        {"\x18", 0x2D18, kbCtrlShift},
        {"\x1b[A", kbUp, 0},
        {"\x1b[B", kbDown, 0},
        {"\x1b[C", kbRight, 0},
        {"\x1b[D", kbLeft, 0},
        {"\x1bOA", kbUp, 0},
        {"\x1b[1;2D", kbLeft, kbLeftShift},
        {"\x1b[1;2A", kbUp, kbLeftShift},
        {"\x1b[1;5C", kbCtrlRight, kbCtrlShift},
        {"\x1b[1;3B", kbAltDown, kbAltShift},
        {"\x1b[H", kbHome, 0},
        {"\x1b[F", kbEnd, 0},
        {"\x1b[1~", kbHome, 0},
        {"\x1b[4~", kbEnd, 0},
        {"\x1b[2~", kbIns, 0},
        {"\x1b[3~", kbDel, 0},
        {"\x1b[5~", kbPgUp, 0},
        {"\x1b[6~", kbPgDn, 0},
        {"\x1b[5;2~", kbPgUp, kbLeftShift},
        {"\x1b[6;2~", kbPgDn, kbLeftShift},
        {"\x1bOP", kbF1, 0},
        {"\x1bOS", kbF4, 0},
        {"\x1b[11~", kbF1, 0},
        {"\x1b[[E", kbF5, 0},
        {"\x1b[15~", kbF5, 0},
        {"\x1b[17~", kbF6, 0},
        {"\x1b[21~", kbF10, 0},
        {"\x1b[15;3~", kbAltF5, kbAltShift},
        {"\x1b[17;3~", kbAltF6, kbAltShift},
        {"\x1b[18;3~", kbAltF7, kbAltShift},
        {"\x1b[1;2P", kbShiftF1, kbLeftShift},
        {"\x1b[21;5~", kbCtrlF10, kbCtrlShift},
        {"\x1b[Z", kbShiftTab, kbLeftShift},
        {"\x1b[1;3P", kbAltF1, kbAltShift},
        {"\x1b[1;3S", kbAltF4, kbAltShift},
        {"\x1bO3Q", kbAltF2, kbAltShift},
        {"\x1b[1;2S", 0x5700, kbLeftShift},   // Shift+F4
        {"\x1b[15;2~", 0x5800, kbLeftShift},  // Shift+F5
        {"\x1b[21;2~", kbShiftF10, kbLeftShift},
        {"\x1b[21;3~", kbAltF10, kbAltShift},
        {"\x1b[11;5~", kbCtrlF1, kbCtrlShift},
        {"\x1b[1;5H", kbCtrlHome, kbCtrlShift},
        {"\x1b[1;5F", kbCtrlEnd, kbCtrlShift},
        {"\x1b[1;3H", kbAltHome, kbAltShift},
        {"\x1b[1;2F", kbEnd, kbLeftShift},
        {"\x1b[5;5~", kbCtrlPgUp, kbCtrlShift},
        {"\x1b[6;5~", kbCtrlPgDn, kbCtrlShift},
        {"\x1b[6;3~", kbAltPgDn, kbAltShift},
        {"\x1b[2;5~", kbCtrlIns, kbCtrlShift},
        {"\x1b[2;2~", kbIns, kbLeftShift},
        {"\x1b[3;5~", kbCtrlDel, kbCtrlShift},
        {"\x1b[3;3~", kbAltDel, kbAltShift},
        {"\x1b[3;2~", kbDel, kbLeftShift},
        {"\x1b[7~", kbHome, 0},
        {"\x1b[8~", kbEnd, 0},
        {"\x1b[1;5A", kbCtrlUp, kbCtrlShift},
        {"\x1b[1;5B", kbCtrlDown, kbCtrlShift},
        {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
        {"\x1b[1;3A", kbAltUp, kbAltShift},
        {"\x1b[1;3C", kbAltRight, kbAltShift},
        {"\x1b[1;3D", kbAltLeft, kbAltShift},
        {"\x1bx", kbAltX, kbAltShift},
        {"\x1bX", kbAltX, kbAltShift},
        {"\x1bj", kbAltJ, kbAltShift},
        {"\x1b"
         "1",
         kbAlt1, kbAltShift},
        {"\x1bOk", kbGrayPlus, 0},
        {"\x1bOm", kbGrayMinus, 0},
        {"\x1bOj", kbGrayStar, 0},
        {"\x1bOM", kbEnter, 0},
        {"\x1bOw", 0x4737, 0},
        {"\x1bOp", 0x5230, 0},
        {"\x1bOu", 0x4C35, 0},
        {"\x1bOn", 0x532E, 0},
        {"\x1bOo", 0x352F, 0},
        {"\x1b\r", kbEnter, kbAltShift},
        {"\x1bz", kbAltZ, kbAltShift},
        {"\x1b"
         "0",
         kbAlt0, kbAltShift},
        {"\x1a", 0x2C1A, kbCtrlShift},  // Ctrl+Z
        {"\x0f", 0x180F, kbCtrlShift},  // Ctrl+O
        {"\x0a", kbEnter, 0},           // keypad Enter under tmux
        {"\x1b ", kbAltSpace, kbAltShift},
        {"\x1b\xe2\x89\xa1", kbAltSpace, kbAltShift},  // Alt+≡
        {"\x1b\xc3\xa9", 0x0082, kbAltShift},          // Alt+é
        {"\xc3\xa9", 0x0082, 0},                       // é is CP437 0x82
    };
    for (const KeyCase& c : cases) {
        // A new decoder for each row keeps bytes or state left by one row from changing the next.
        InputDecoder decoder;
        decoder.Feed(c.bytes, 1000);
        Event e;
        // ASSERT ends the whole test at the first row without an event, since e would hold nothing
        // to compare. The EXPECT checks below let the remaining rows run.
        ASSERT_TRUE(decoder.Next(e, 1000)) << Show(c.bytes);
        EXPECT_EQ(e.what, evKeyDown) << Show(c.bytes);
        EXPECT_EQ(e.key_down.key_code, c.key_code)
            << Show(c.bytes) << " gave " << std::hex << e.key_down.key_code;
        EXPECT_EQ(e.key_down.shift, c.shift) << Show(c.bytes);
        // The time is now well past kEscapeTimeoutMs, so a leftover Esc would come out as a key
        // here instead of waiting unseen.
        EXPECT_FALSE(decoder.Next(e, 2000)) << Show(c.bytes) << " left something behind";
    }
}

// Keys reported with all their modifiers: the kitty keyboard protocol (key:shifted;modifier;text
// u) and xterm's modifyOtherKeys (27;modifier;key~). Shift is told from Caps Lock.
TEST(InputDecoderTest, KeysReportedWithTheirModifiers) {
    // The modifier field is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Caps Lock 64. So
    // 2 is Shift, 5 is Ctrl, 65 is Caps Lock, and 66 is 1 + 1 + 64, Shift with Caps Lock. In that
    // last case the two cancel out and the letter is a small z (0x7A), though both flags are still
    // reported. An empty or absent field means no modifier.
    const KeyCase cases[] = {
        {"\x1b[122u", 0x2C7A, 0},                             // z
        {"\x1b[122;2u", 0x2C5A, kbLeftShift},                 // Shift+z, no text given
        {"\x1b[122;2;90u", 0x2C5A, kbLeftShift},              // Shift+z, text Z
        {"\x1b[122;65;90u", 0x2C5A, kbCapsState},             // z with Caps Lock, text Z
        {"\x1b[122;65u", 0x2C5A, kbCapsState},                // z with Caps Lock, no text
        {"\x1b[122;66u", 0x2C7A, kbLeftShift | kbCapsState},  // Shift+z with Caps Lock
        {"\x1b[122;;122u", 0x2C7A, 0},                        // empty modifier field
        {"\x1b[122;1:1u", 0x2C7A, 0},                         // press event given
        {"\x1b[49:33;2u", 0x0221, kbLeftShift},               // Shift+1 with its shifted key
        {"\x1b[27;2;90~", 0x2C5A, kbLeftShift},               // xterm: Shift+Z
        {"\x1b[90;2u", 0x2C5A, kbLeftShift},                  // xterm's other form
        {"\x1b[27;5;13~", kbCtrlEnter, kbCtrlShift},
        {"\x1b[27;2;13~", kbEnter, kbLeftShift},
        {"\x1b[13u", kbEnter, 0},
        {"\x1b[57414u", kbEnter, 0},  // keypad Enter
        {"\x1b[9u", kbTab, 0},
        {"\x1b[9;2u", kbShiftTab, kbLeftShift},
        {"\x1b[27u", kbEsc, 0},
        {"\x1b[127u", kbBack, 0},
        {"\x1b[97;5u", 0x1E01, kbCtrlShift},  // Ctrl+A
        {"\x1b[120;3u", kbAltX, kbAltShift},
        {"\x1b[32;3u", kbAltSpace, kbAltShift},
        {"\x1b[32u", kbSpace, 0},
        {"\x1b[57400u", 0x4F31, 0},         // keypad 1
        {"\x1b[57413u", kbGrayPlus, 0},     // keypad +
        {"\x1b[57412u", kbGrayMinus, 0},    // keypad -
        {"\x1b[57419u", kbUp, 0},           // keypad Up
        {"\x1b[233;;233u", 0x0082, 0},      // é
        {"\x1b[1;65A", kbUp, kbCapsState},  // a movement key with Caps Lock on
        {"\x1b[13~", kbF3, 0},              // kitty's F3
    };
    for (const KeyCase& c : cases) {
        InputDecoder decoder;
        decoder.Feed(c.bytes, 1000);
        Event e;
        ASSERT_TRUE(decoder.Next(e, 1000)) << Show(c.bytes);
        EXPECT_EQ(e.key_down.key_code, c.key_code)
            << Show(c.bytes) << " gave " << std::hex << e.key_down.key_code;
        EXPECT_EQ(e.key_down.shift, c.shift) << Show(c.bytes);
        // Both the u and the ~ forms must be taken up to their final byte, or the rest would show
        // up here as typed characters.
        EXPECT_FALSE(decoder.Next(e, 2000)) << Show(c.bytes) << " left something behind";
    }
    // A modifier key alone, a media key and a character the code page lacks give nothing; the
    // key after them comes through.
    InputDecoder decoder;
    decoder.Feed("\x1b[57441;2u\x1b[57428u\x1b[20013ux", 1000);
    Event e;
    // One call to Next has to pass over all three silent sequences and return the x. Returning
    // false at the first of them would leave a key waiting although its bytes had already arrived.
    ASSERT_TRUE(decoder.Next(e, 1000));
    EXPECT_EQ(e.key_down.key_code, 0x2D78);
    EXPECT_FALSE(decoder.Next(e, 2000));
    // A huge number does not overflow.
    decoder.Feed("\x1b[99999999999999999999;2u", 3000);
    // The number has twenty digits, more than even a uint64_t can hold. The sequence must vanish
    // whole: no key from a wrapped value, and no Esc or digits left over a second later.
    EXPECT_FALSE(decoder.Next(e, 4000));
}

// Covers how bytes are grouped into keys over time. One decoder serves all three parts, so each
// part has to leave the buffer empty for the next.
TEST(InputDecoderTest, LoneEscWaitsForTheTimeout) {
    InputDecoder decoder;
    Event e;
    decoder.Feed("\x1b", 1000);
    // Only 10 ms have passed, so the Esc could still be the start of a sequence. Waiting tells the
    // caller that it has to ask again later even if no more bytes come.
    EXPECT_FALSE(decoder.Next(e, 1010));
    EXPECT_TRUE(decoder.Waiting());
    // The limit itself counts: exactly 50 ms after the Feed the Esc is a key.
    ASSERT_TRUE(decoder.Next(e, 1000 + InputDecoder::kEscapeTimeoutMs));
    EXPECT_EQ(e.key_down.key_code, kbEsc);
    // A sequence split across two reads is still one key.
    decoder.Feed("\x1b[1", 2000);
    // The first read ends inside the number, so nothing may come out yet. With the second read the
    // buffer holds the parameter 15 and the final ~, which is F5.
    EXPECT_FALSE(decoder.Next(e, 2001));
    decoder.Feed("5~", 2002);
    ASSERT_TRUE(decoder.Next(e, 2003));
    EXPECT_EQ(e.key_down.key_code, kbF5);
    // Several keys in one read come out in order.
    decoder.Feed("ab\x1b[A\r", 3000);
    std::vector<uint16_t> keys;
    while (decoder.Next(e, 3000)) keys.push_back(e.key_down.key_code);
    // Next hands out one event per call, so the caller loops until it returns false. The arrow's
    // three bytes must not swallow the letter before it or the Enter after it.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, 0x3062, kbUp, kbEnter}));
}

// One mouse report and its event. Reports count cells from 1 and events from 0, so 10;5 in the
// bytes is {9, 4} here. For a release, buttons names the button that was let go.
struct MouseCase {
    const char* bytes;
    uint16_t what;
    Point where;
    uint8_t buttons;
};

TEST(InputDecoderTest, MouseReports) {
    // In the SGR form a final M is a press or a motion and a final m is a release. Motion adds 32
    // to the button number: 34 is 32 + 2, a drag with the right button, and 35 is 32 + 3, motion
    // with none. In the byte form a release is always 3 ('#' is 32 + 3) and does not say which
    // button, so the decoder must remember the one that was pressed.
    const MouseCase cases[] = {
        {"\x1b[<0;10;5M", evMouseDown, {9, 4}, mbLeftButton},
        {"\x1b[<32;12;6M", evMouseMove, {11, 5}, mbLeftButton},
        {"\x1b[<0;12;6m", evMouseUp, {11, 5}, mbLeftButton},
        {"\x1b[<2;1;1M", evMouseDown, {0, 0}, mbRightButton},
        {"\x1b[<2;1;1m", evMouseUp, {0, 0}, mbRightButton},
        {"\x1b[<1;3;3M", evMouseDown, {2, 2}, mbMiddleButton},
        {"\x1b[<1;3;3m", evMouseUp, {2, 2}, mbMiddleButton},
        {"\x1b[M *%", evMouseDown, {9, 4}, mbLeftButton},  // byte form: 32+0, 33+9, 33+4
        {"\x1b[M#*%", evMouseUp, {9, 4}, mbLeftButton},
        {"\x1b[<35;20;10M", evMouseMove, {19, 9}, 0},  // motion with no button down
        {"\x1b[<2;4;4M", evMouseDown, {3, 3}, mbRightButton},
        {"\x1b[<34;5;4M", evMouseMove, {4, 3}, mbRightButton},
        {"\x1b[<2;5;4m", evMouseUp, {4, 3}, mbRightButton},
        {"\x1b[M !!", evMouseDown, {0, 0}, mbLeftButton},
        {"\x1b[M@\"!", evMouseMove, {1, 0}, mbLeftButton},  // byte form: 32+32 motion
        {"\x1b[M#\"!", evMouseUp, {1, 0}, mbLeftButton},
    };
    InputDecoder decoder;  // one decoder: the button state carries over
    for (const MouseCase& c : cases) {
        // The clock stands still at 1000, so a held button never reaches kAutoDelayMs and no
        // evMouseAuto gets between the rows.
        decoder.Feed(c.bytes, 1000);
        Event e;
        ASSERT_TRUE(decoder.Next(e, 1000)) << Show(c.bytes);
        EXPECT_EQ(e.what, c.what) << Show(c.bytes);
        EXPECT_EQ(e.mouse.where, c.where) << Show(c.bytes);
        EXPECT_EQ(e.mouse.buttons, c.buttons) << Show(c.bytes);
    }
}

TEST(InputDecoderTest, WheelNotchesAreWheelEventsAndTheOtherWheelReportsAreDropped) {
    struct WheelCase {
        const char* bytes;
        Point where;
        int wheel;  // 0: no event
    };
    // Wheel reports start at 64: 64 gives -1 and 65 gives 1. Ctrl adds 16, so 80 is 64 + 16 and
    // still gives -1. Motion adds 32, so 96 is 64 + 32 and is dropped.
    const WheelCase cases[] = {
        {"\x1b[<64;1;1M", {0, 0}, -1}, {"\x1b[<65;5;3M", {4, 2}, 1},
        {"\x1b[<64;1;1m", {}, 0},                                 // a release of the wheel
        {"\x1b[<66;1;1M", {}, 0},                                 // sideways
        {"\x1b[<67;1;1M", {}, 0},      {"\x1b[<96;1;1M", {}, 0},  // wheel with motion
        {"\x1b[M`*%", {9, 4}, -1},                                // byte form: 32+64, 33+9, 33+4
        {"\x1b[Ma!!", {0, 0}, 1},      {"\x1b[<80;2;2M", {1, 1}, -1},  // with Ctrl
    };
    for (const WheelCase& c : cases) {
        InputDecoder decoder;
        decoder.Feed(c.bytes, 1000);
        Event e;
        if (c.wheel == 0) {
            EXPECT_FALSE(decoder.Next(e, 1000)) << Show(c.bytes);
            // A dropped report has no event to compare, so the checks below do not apply to it.
            continue;
        }
        ASSERT_TRUE(decoder.Next(e, 1000)) << Show(c.bytes);
        EXPECT_EQ(e.what, evMouseWheel) << Show(c.bytes);
        EXPECT_EQ(e.mouse.where, c.where) << Show(c.bytes);
        EXPECT_EQ(e.mouse.wheel, c.wheel) << Show(c.bytes);
        // A notch holds no button: nothing repeats, and the next click is a plain one.
        EXPECT_FALSE(decoder.Next(e, 1000 + InputDecoder::kAutoDelayMs)) << Show(c.bytes);
        // Had the notch been stored as a held button, this press would show more than the left one
        // in buttons.
        decoder.Feed("\x1b[<0;3;3M", 2000);
        ASSERT_TRUE(decoder.Next(e, 2000));
        EXPECT_EQ(e.what, evMouseDown);
        EXPECT_EQ(e.mouse.buttons, mbLeftButton);
    }
}

TEST(InputDecoderTest, HeldButtonRepeatsUntilReleased) {
    InputDecoder decoder;
    Event e;
    decoder.Feed("\x1b[<0;7;3M", 1000);
    ASSERT_TRUE(decoder.Next(e, 1000));
    // The press was at 1000, so the first repeat is due at 1400: nothing at 1399, one event at
    // 1400.
    EXPECT_FALSE(decoder.Next(e, 1000 + InputDecoder::kAutoDelayMs - 1));
    ASSERT_TRUE(decoder.Next(e, 1000 + InputDecoder::kAutoDelayMs));
    EXPECT_EQ(e.what, evMouseAuto);
    EXPECT_EQ(e.mouse.where, (Point{6, 2}));
    EXPECT_EQ(e.mouse.buttons, mbLeftButton);
    // From the first repeat on the shorter interval counts: nothing at 1499, the second repeat at
    // 1500.
    uint64_t t = 1000 + InputDecoder::kAutoDelayMs;
    EXPECT_FALSE(decoder.Next(e, t + InputDecoder::kAutoIntervalMs - 1));
    EXPECT_TRUE(decoder.Next(e, t + InputDecoder::kAutoIntervalMs));
    decoder.Feed("\x1b[<0;7;3m", 2000);
    // By 2000 another repeat is overdue as well, but the release that has arrived must come out
    // first. A repeat after it would report a button that is already up.
    ASSERT_TRUE(decoder.Next(e, 2000));
    EXPECT_EQ(e.what, evMouseUp);
    EXPECT_FALSE(decoder.Next(e, 5000));
}

// Time runs from press to press: 1000 to 1200 is 200 ms and makes a double click, 1200 to 2000 is
// 800 ms and does not.
TEST(InputDecoderTest, DoubleClickIsTwoPressesAtOneCellInTime) {
    InputDecoder decoder;
    Event e;
    decoder.Feed("\x1b[<0;5;5M\x1b[<0;5;5m", 1000);
    ASSERT_TRUE(decoder.Next(e, 1000));
    EXPECT_FALSE(e.mouse.double_click);
    // Takes the release out of the queue, so that the next call returns the second press.
    decoder.Next(e, 1000);
    decoder.Feed("\x1b[<0;5;5M", 1200);
    ASSERT_TRUE(decoder.Next(e, 1200));
    EXPECT_TRUE(e.mouse.double_click);
    decoder.Feed("\x1b[<0;5;5m\x1b[<0;5;5M", 2000);
    // This is the release again; the press to be checked comes with the following call.
    decoder.Next(e, 2000);
    ASSERT_TRUE(decoder.Next(e, 2000));
    EXPECT_FALSE(e.mouse.double_click);
}

}  // namespace
}  // namespace tv

/*
 * Turns the raw byte stream of a terminal into key and mouse events. Feed appends bytes to a
 * buffer; Next takes one sequence at a time from its front, through ParseOne and the parser for
 * its form, until one yields an event. A parser reports an event, a sequence to skip or an
 * incomplete one, and sets how many bytes it used; only Next removes bytes. Time matters twice: it
 * settles whether an Esc byte stands alone, and it drives double clicks and the repeated events of
 * a held mouse button.
 */
#include "platform/tv/input_decoder.h"

#include <array>
#include <cctype>

#include "platform/tv/cp437.h"
#include "platform/tv/key_report.h"
#include "platform/tv/keys.h"

namespace tv {
namespace {

constexpr char kEsc = 0x1B;
// Numbers in a sequence are capped here (the largest that matters is a code point).
constexpr int kMaxParameter = 0x10FFFF + 1;

// The editing and movement keys, with their Ctrl and Alt codes.
struct NavKey {
    uint16_t plain, ctrl, alt;
};
constexpr NavKey kNavUp = {kbUp, kbCtrlUp, kbAltUp};
constexpr NavKey kNavDown = {kbDown, kbCtrlDown, kbAltDown};
constexpr NavKey kNavLeft = {kbLeft, kbCtrlLeft, kbAltLeft};
constexpr NavKey kNavRight = {kbRight, kbCtrlRight, kbAltRight};
constexpr NavKey kNavHome = {kbHome, kbCtrlHome, kbAltHome};
constexpr NavKey kNavEnd = {kbEnd, kbCtrlEnd, kbAltEnd};
constexpr NavKey kNavPgUp = {kbPgUp, kbCtrlPgUp, kbAltPgUp};
constexpr NavKey kNavPgDn = {kbPgDn, kbCtrlPgDn, kbAltPgDn};
constexpr NavKey kNavIns = {kbIns, kbCtrlIns, kbAltIns};
constexpr NavKey kNavDel = {kbDel, kbCtrlDel, kbAltDel};

// Ctrl wins over Alt when both are held. Shift has no code of its own here; it is seen just in the
// event's shift state.
uint16_t NavCode(const NavKey& key, uint8_t shift) {
    if (shift & kbCtrlShift) return key.ctrl;
    if (shift & kbAltShift) return key.alt;
    return key.plain;
}

// Function key n (1..12) with modifiers.
uint16_t FunctionCode(int n, uint8_t shift) {
    // F11 and F12 have a code range apart from F1-F10, with two codes per modifier: Shift+F12 is
    // 0x87 + 1, so 0x8800.
    if (n >= 11) {
        int base = (shift & kbAltShift)    ? 0x8B
                   : (shift & kbCtrlShift) ? 0x89
                   : (shift & kbShift)     ? 0x87
                                           : 0x85;
        return static_cast<uint16_t>((base + n - 11) << 8);
    }
    // The key number goes into the high byte and the character byte stays 0: Ctrl+F5 is 0x5E + 4,
    // so 0x6200. Alt is tested first, then Ctrl, then Shift.
    int base = (shift & kbAltShift)    ? 0x68
               : (shift & kbCtrlShift) ? 0x5E
               : (shift & kbShift)     ? 0x54
                                       : 0x3B;
    return static_cast<uint16_t>((base + n - 1) << 8);
}

Event KeyEvent(uint16_t code, uint8_t shift) {
    return Event::Key(code, shift);
}

// Keypad keys in application mode (ESC O letter): the character each one types.
char KeypadChar(char final) {
    switch (final) {
        case 'j':
            return '*';
        case 'k':
            return '+';
        case 'l':
            return ',';
        case 'm':
            return '-';
        case 'n':
            return '.';
        case 'o':
            return '/';
        case 'X':
            return '=';
        default:
            // The letters p to y are the digits 0 to 9, so 's' types '3'; 0 means that the letter
            // is no keypad key.
            if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
            return 0;
    }
}

}  // namespace

// New bytes restart the wait for the rest of an incomplete sequence, so one that arrives in pieces
// is not cut while pieces keep coming.
void InputDecoder::Feed(std::string_view bytes, uint64_t now_ms) {
    buffer_.append(bytes);
    last_feed_ms_ = now_ms;
}

// Returns at most one event, so the caller repeats it until it gives false. now_ms must come from
// the same clock as in Feed.
bool InputDecoder::Next(Event& event, uint64_t now_ms) {
    now_ms_ = now_ms;
    while (!buffer_.empty()) {
        size_t used = 0;
        Parse p = ParseOne(event, used);
        if (p == Parse::kIncomplete) {
            if (now_ms - last_feed_ms_ < kEscapeTimeoutMs) return false;
            // Nothing more came: an incomplete sequence was a lone Esc (or a cut UTF-8 byte).
            bool esc = buffer_[0] == kEsc;
            // Just the first byte goes. The rest is decoded afresh: a stale ESC [ becomes the Esc
            // key and then a typed '['.
            buffer_.erase(0, 1);
            if (esc) {
                event = KeyEvent(kbEsc, 0);
                return true;
            }
            continue;
        }
        buffer_.erase(0, used);
        if (p == Parse::kEvent) return true;
    }
    // Reached just with an empty buffer, so real input comes before repeats, and none is made
    // while a sequence is still incomplete.
    if (buttons_ != 0 && now_ms >= next_auto_ms_) {
        event = Event::Mouse(evMouseAuto, last_where_, buttons_);
        // Counted from now and not from the missed time, so a late call gives one repeat and no
        // burst.
        next_auto_ms_ = now_ms + kAutoIntervalMs;
        return true;
    }
    return false;
}

InputDecoder::Parse InputDecoder::ParseOne(Event& event, size_t& used) {
    auto b = static_cast<uint8_t>(buffer_[0]);
    // The default for one-byte keys; the parsers for longer forms set their own count.
    used = 1;
    if (b == static_cast<uint8_t>(kEsc)) return ParseEscape(event, used);
    if (b >= 0x80) return ParseUtf8(event, used);
    switch (b) {
        case 0x0D:
            event = KeyEvent(kbEnter, 0);
            return Parse::kEvent;
        case 0x0A:  // keypad Enter under tmux
            event = KeyEvent(kbEnter, 0);
            return Parse::kEvent;
        case 0x09:
            event = KeyEvent(kbTab, 0);
            return Parse::kEvent;
        case 0x08:
        case 0x7F:
            event = KeyEvent(kbBack, 0);
            return Parse::kEvent;
        case 0x00:
            return Parse::kSkip;
        default:
            break;
    }
    if (b < 0x20) {
        if (b <= 0x1A) {
            // Byte 0x03 gives 'c', so Ctrl+C. Ctrl+H, I, J and M share their bytes with Backspace,
            // Tab and Enter and were taken above.
            event = KeyEvent(CtrlCodeForLetter(static_cast<char>('a' + b - 1)), kbCtrlShift);
        } else {
            // What remains is 0x1C to 0x1F, which belong to no letter and keep the byte as their
            // code.
            event = KeyEvent(b, kbCtrlShift);
        }
        return Parse::kEvent;
    }
    event = KeyEvent(KeyCodeForChar(b), 0);
    return Parse::kEvent;
}

InputDecoder::Parse InputDecoder::ParseUtf8(Event& event, size_t& used, size_t at) {
    auto b = static_cast<uint8_t>(buffer_[at]);
    // A byte from 0x80 to 0xBF cannot start a character; it gets length 1 and is skipped, which
    // clears the tail of a cut character.
    size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    used = at + 1;
    if (len == 1) return Parse::kSkip;
    if (buffer_.size() < at + len) return Parse::kIncomplete;
    // The mask keeps the payload bits of the first byte, and each further byte adds six: E2 89 A1
    // gives 2, then 0x89, then 0x2261, the sign ≡.
    char32_t cp = b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) cp = cp << 6 | (static_cast<uint8_t>(buffer_[at + i]) & 0x3F);
    used = at + len;
    uint8_t ch = 0;
    // A character outside CP437 is dropped whole, as used already covers all its bytes.
    if (!UnicodeToCp437(cp, ch)) return Parse::kSkip;
    event = KeyEvent(ch, 0);
    return Parse::kEvent;
}

InputDecoder::Parse InputDecoder::ParseEscape(Event& event, size_t& used) {
    // Esc alone may be the key or the start of a sequence; Next decides by the time-out.
    if (buffer_.size() < 2) return Parse::kIncomplete;
    char c = buffer_[1];
    if (c == '[') return ParseCsi(event, used);
    if (c == 'O') return ParseSs3(event, used);
    if (c == kEsc) {
        // Takes the first Esc as a key and leaves the second to start its own sequence: ESC ESC [
        // A gives Esc, then Up.
        used = 1;
        event = KeyEvent(kbEsc, 0);
        return Parse::kEvent;
    }
    // Esc followed by a character: the character with Alt.
    used = 2;
    auto uc = static_cast<uint8_t>(c);
    if (uc >= 0xC0) {
        // A character of UTF-8 with Alt; Alt+≡ is the Alt code of ≡, as Alt+Space.
        Parse p = ParseUtf8(event, used, 1);
        // Incomplete and skipped characters pass through; used counts from the buffer's start, so
        // it includes the Esc.
        if (p != Parse::kEvent) return p;
        uint16_t alt = AltCodeForChar(static_cast<char>(event.key_down.CharCode()));
        // A character without an Alt code keeps its own code, and just the shift state tells of
        // Alt.
        event = KeyEvent(alt != 0 ? alt : event.key_down.key_code, kbAltShift);
        return Parse::kEvent;
    }
    if (uc == ' ') {
        event = KeyEvent(kbAltSpace, kbAltShift);
    } else if (uint16_t alt = AltCodeForChar(c)) {
        event = KeyEvent(alt, kbAltShift);
    } else if (uc == 0x7F || uc == 0x08) {
        event = KeyEvent(kbBack, kbAltShift);
    } else if (uc == 0x0D) {
        event = KeyEvent(kbEnter, kbAltShift);
    } else if (uc >= 0x20 && uc < 0x7F) {
        event = KeyEvent(KeyCodeForChar(uc), kbAltShift);
    } else {
        // For a byte that makes no Alt key, only the Esc is used; the byte itself is decoded on
        // the next round.
        used = 1;
        event = KeyEvent(kbEsc, 0);
    }
    return Parse::kEvent;
}

namespace {

// The keys both escape forms end with a letter for: the arrows, Home, End and F1-F4.
bool LetterKey(char final, uint8_t shift, Event& event) {
    switch (final) {
        case 'A':
            event = KeyEvent(NavCode(kNavUp, shift), shift);
            return true;
        case 'B':
            event = KeyEvent(NavCode(kNavDown, shift), shift);
            return true;
        case 'C':
            event = KeyEvent(NavCode(kNavRight, shift), shift);
            return true;
        case 'D':
            event = KeyEvent(NavCode(kNavLeft, shift), shift);
            return true;
        case 'H':
            event = KeyEvent(NavCode(kNavHome, shift), shift);
            return true;
        case 'F':
            event = KeyEvent(NavCode(kNavEnd, shift), shift);
            return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            // P to S follow one another in the alphabet, so 'R' gives F3.
            event = KeyEvent(FunctionCode(final - 'P' + 1, shift), shift);
            return true;
        default:
            return false;
    }
}

}  // namespace

InputDecoder::Parse InputDecoder::ParseSs3(Event& event, size_t& used) {
    // ESC O [modifier digits] final
    size_t i = 2;
    int modifier = 0;
    while (i < buffer_.size() && std::isdigit(static_cast<unsigned char>(buffer_[i]))) {
        modifier = modifier * 10 + (buffer_[i] - '0');
        ++i;
    }
    // Digits without a final letter yet: nothing is used and parsing starts over when more bytes
    // come.
    if (i >= buffer_.size()) return Parse::kIncomplete;
    char final = buffer_[i];
    used = i + 1;
    uint8_t shift = ShiftFromModifier(modifier);
    // ESC O 5 P is Ctrl+F1, since modifier 5 is Ctrl in xterm's numbering.
    if (LetterKey(final, shift, event)) return Parse::kEvent;
    if (final == 'M') {
        event = KeyEvent(kbEnter, shift);
        return Parse::kEvent;
    }
    char k = KeypadChar(final);
    if (k == 0) return Parse::kSkip;
    // The keypad code, not the main keyboard's, so that a program can tell the two keys apart.
    event = KeyEvent(KeypadCodeForChar(static_cast<uint8_t>(k)), shift);
    return Parse::kEvent;
}

InputDecoder::Parse InputDecoder::ParseCsi(Event& event, size_t& used) {
    size_t n = buffer_.size();
    if (n < 3) return Parse::kIncomplete;
    // The byte form of mouse reports: ESC [ M b x y, each plus 32.
    if (buffer_[2] == 'M') {
        if (n < 6) return Parse::kIncomplete;
        used = 6;
        int code = static_cast<uint8_t>(buffer_[3]) - 32;
        // Takes off the 32 and the terminal's counting from 1, so '!' (33) is column 0.
        int x = static_cast<uint8_t>(buffer_[4]) - 33;
        int y = static_cast<uint8_t>(buffer_[5]) - 33;
        // This form marks a release with button bits 3 and does not name the button; 3 with the
        // motion bit is a move with no button down.
        MouseEvent(event, code, x, y, (code & 3) == 3 && !(code & 32));
        return event.what == evNothing ? Parse::kSkip : Parse::kEvent;
    }
    // Linux console F1..F5: ESC [ [ A..E
    if (buffer_[2] == '[') {
        if (n < 4) return Parse::kIncomplete;
        used = 4;
        char f = buffer_[3];
        if (f < 'A' || f > 'E') return Parse::kSkip;
        event = KeyEvent(FunctionCode(f - 'A' + 1, 0), 0);
        return Parse::kEvent;
    }
    bool sgr = buffer_[2] == '<';
    size_t i = sgr ? 3 : 2;
    // Up to four fields separated by ';', each with up to three parts separated by ':'.
    std::array<std::array<int, 3>, 4> fields{};
    size_t count = 0;
    size_t part = 0;
    bool any_digit = false;
    for (; i < n; ++i) {
        char c = buffer_[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Surplus fields and parts are read past but not stored, which keeps the indexes
            // inside the array while the sequence is still used up whole.
            if (count < fields.size() && part < fields[count].size()) {
                int& v = fields[count][part];
                // Capping at each digit keeps a long run of digits from overflowing the int.
                v = std::min(v * 10 + (c - '0'), kMaxParameter);
            }
            any_digit = true;
        } else if (c == ';') {
            ++count;
            part = 0;
        } else if (c == ':') {
            ++part;
        } else {
            break;
        }
    }
    if (i >= n) return Parse::kIncomplete;
    // Until here count held the semicolons; now it is the number of fields: "1;5" gives 2, no
    // parameters give 0.
    if (any_digit || count > 0) ++count;
    char final = buffer_[i];
    used = i + 1;
    const std::array<int, 4> params = {fields[0][0], fields[1][0], fields[2][0], fields[3][0]};
    // Keys reported with their modifiers: kitty's ESC [ key:shifted ; modifier ; text u and
    // xterm's ESC [ 27 ; modifier ; key ~.
    if (!sgr && (final == 'u' || (final == '~' && params[0] == 27 && count >= 3))) {
        KeyReport report;
        if (final == 'u') {
            // An absent or empty modifier becomes 1, which means no modifier. ESC [ 97:65 ; 2 ; 65
            // u gives key 97, shifted 65, modifier 2, text 65.
            report = {params[0], fields[0][1], count >= 2 ? std::max(params[1], 1) : 1, params[2]};
        } else {
            // The key stands in the third field here: ESC [ 27 ; 5 ; 9 ~ is Ctrl+Tab, with key 9
            // and modifier 5.
            report.key = params[2];
            report.modifier = std::max(params[1], 1);
        }
        return DecodeKeyReport(report, event) ? Parse::kEvent : Parse::kSkip;
    }
    if (sgr) {
        if (final != 'M' && final != 'm') return Parse::kSkip;
        // Positions count from 1: ESC [ < 0 ; 10 ; 5 M is a left press at (9, 4). A small m is the
        // release, and the code still names the button.
        MouseEvent(event, params[0], params[1] - 1, params[2] - 1, final == 'm');
        return event.what == evNothing ? Parse::kSkip : Parse::kEvent;
    }
    int modifier = count >= 2 ? params[1] : 0;
    uint8_t shift = ShiftFromModifier(modifier);
    // The first field plays no part for these keys: ESC [ 1 ; 5 A is Ctrl+Up because of the 5.
    if (LetterKey(final, shift, event)) return Parse::kEvent;
    if (final == 'Z') {
        event = KeyEvent(kbShiftTab, kbLeftShift);
        return Parse::kEvent;
    }
    if (final != '~') return Parse::kSkip;
    switch (params[0]) {
        case 1:
        case 7:
            event = KeyEvent(NavCode(kNavHome, shift), shift);
            return Parse::kEvent;
        case 2:
            event = KeyEvent(NavCode(kNavIns, shift), shift);
            return Parse::kEvent;
        case 3:
            event = KeyEvent(NavCode(kNavDel, shift), shift);
            return Parse::kEvent;
        case 4:
        case 8:
            event = KeyEvent(NavCode(kNavEnd, shift), shift);
            return Parse::kEvent;
        case 5:
            event = KeyEvent(NavCode(kNavPgUp, shift), shift);
            return Parse::kEvent;
        case 6:
            event = KeyEvent(NavCode(kNavPgDn, shift), shift);
            return Parse::kEvent;
        default:
            break;
    }
    // ESC [ 11~ .. 15~ F1..F5, 17~ .. 21~ F6..F10, 23~ 24~ F11 F12.
    int f = 0;
    int p = params[0];
    // The numbering has gaps at 16 and 22, hence three ranges: 15 is F5, 17 is F6, 21 is F10 and
    // 23 is F11. Numbers in the gaps leave f at 0 and are skipped.
    if (p >= 11 && p <= 15) f = p - 10;
    if (p >= 17 && p <= 21) f = p - 11;
    if (p == 23 || p == 24) f = p - 12;
    if (f == 0) return Parse::kSkip;
    event = KeyEvent(FunctionCode(f, shift), shift);
    return Parse::kEvent;
}

// Both mouse forms end here, with x and y counted from 0. In code, the low two bits are the
// button, 4, 8 and 16 the modifiers, 32 motion and 64 the wheel. The event stays evNothing when
// the report means nothing, which the callers turn into a skip.
void InputDecoder::MouseEvent(Event& event, int code, int x, int y, bool release) {
    event = Event{};
    uint8_t shift = 0;
    if (code & 4) shift |= kbLeftShift;
    if (code & 8) shift |= kbAltShift;
    if (code & 16) shift |= kbCtrlShift;
    if (code & 64) {
        // Buttons 64 and 65 are the wheel's notches up and down; 66 and 67 (sideways) and
        // their releases mean nothing here.
        if (!release && (code & 32) == 0 && (code & 3) < 2) {
            event = Event::Wheel({std::max(x, 0), std::max(y, 0)}, (code & 3) == 0 ? -1 : 1);
            event.mouse.shift = shift;
        }
        // Leaves before the button state is touched, so turning the wheel neither releases a held
        // button nor delays its repeats.
        return;
    }
    static constexpr std::array<uint8_t, 4> kButtons = {mbLeftButton, mbMiddleButton, mbRightButton,
                                                        0};
    uint8_t button = kButtons[static_cast<size_t>(code & 3)];
    Point where{std::max(x, 0), std::max(y, 0)};
    last_where_ = where;
    // Each press, move or release puts the next repeat off by the full first delay; Next then goes
    // on at the shorter-term kAutoIntervalMs.
    next_auto_ms_ = now_ms_ + kAutoDelayMs;
    if (code & 32) {
        // Reports the buttons known to be held, not the one in the code.
        event = Event::Mouse(evMouseMove, where, buttons_);
    } else if (release) {
        // When the release names no button, all held ones are released; otherwise buttons_ would
        // keep a bit and Next would repeat for ever.
        uint8_t released = button != 0 ? button : buttons_;
        buttons_ = static_cast<uint8_t>(buttons_ & ~released);
        event = Event::Mouse(evMouseUp, where, released);
    } else {
        buttons_ |= button;
        // Needs the same button in the same cell within kDoubleClickMs of the last press; moving
        // one cell makes it a single click.
        bool dbl = button == last_press_button_ && where == last_press_where_ &&
                   now_ms_ - last_press_ms_ <= kDoubleClickMs;
        event = Event::Mouse(evMouseDown, where, button, dbl);
        // Clearing the time after a double click makes a third quick press a single one again, not
        // a second double.
        last_press_ms_ = dbl ? 0 : now_ms_;
        last_press_where_ = where;
        last_press_button_ = button;
    }
    // Set last, because Event::Mouse has replaced the whole event.
    event.mouse.shift = shift;
}

}  // namespace tv

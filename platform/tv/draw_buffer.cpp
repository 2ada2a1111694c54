/*
 * Composes a row of cells in memory, from which a view is later drawn. Cells outside 0 to
 * kMaxWidth - 1 are skipped one by one, so text may start left of the row and still show its tail.
 */
#include "platform/tv/draw_buffer.h"

#include <cctype>

namespace tv {

// A zero character or attribute leaves that half of the cell as it was, so one call can recolour a
// row without touching its text.
void DrawBuffer::MoveChar(int x, uint8_t ch, uint8_t attr, int count) {
    for (int i = 0; i < count; ++i) {
        int cx = x + i;
        if (cx < 0 || cx >= kMaxWidth) continue;
        if (ch != 0) cells_[cx].ch = ch;
        if (attr != 0) cells_[cx].attr = attr;
    }
}

int DrawBuffer::MoveStr(int x, std::string_view text, uint8_t attr) {
    int n = 0;
    for (char c : text) {
        int cx = x + n++;
        if (cx < 0 || cx >= kMaxWidth) continue;
        cells_[cx].ch = static_cast<uint8_t>(c);
        if (attr != 0) cells_[cx].attr = attr;
    }
    // Counts clipped characters too, so a caller can add it to x to find where the text ends.
    return n;
}

int DrawBuffer::MoveCStr(int x, std::string_view text, uint16_t attrs) {
    bool hot = false;
    int n = 0;
    for (char c : text) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        int cx = x + n++;
        if (cx < 0 || cx >= kMaxWidth) continue;
        cells_[cx].ch = static_cast<uint8_t>(c);
        // With attrs 0x2A17, "~N~ame" gets 0x2A on the N and 0x17 on "ame", and the result is 4.
        cells_[cx].attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
    }
    return n;
}

void DrawBuffer::PutAttribute(int x, uint8_t attr) {
    if (x >= 0 && x < kMaxWidth) cells_[x].attr = attr;
}

void DrawBuffer::PutChar(int x, uint8_t ch) {
    if (x >= 0 && x < kMaxWidth) cells_[x].ch = ch;
}

int CStrLen(std::string_view text) {
    int n = 0;
    for (char c : text) n += c != '~';
    return n;
}

char HotKey(std::string_view text) {
    size_t p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    // ASCII letters only: a CP437 character (0xF0, ≡) is no letter of the locale.
    char c = text[p + 1];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tv

/*
 * Lays the text out afresh on each draw, one screen row at a time, with a position in the string
 * carried from row to row. Rows left after the text ends are filled with blanks, and text beyond
 * the last row is not shown.
 */
#include "platform/tv/static_text.h"

namespace tv {

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

const Palette& StaticText::GetPalette() const {
    static const Palette kPalette = {6};
    return kPalette;
}

void StaticText::SetText(std::string text) {
    text_ = std::move(text);
    DrawView();
}

void StaticText::Draw() {
    std::string s = GetText();
    uint8_t color = MapColor(1);
    int w = Size().x;
    size_t p = 0;
    bool centre = false;
    for (int y = 0; y < Size().y; ++y) {
        DrawBuffer b;
        b.MoveChar(0, ' ', color, w);
        if (p < s.size()) {
            if (s[p] == kCentre) {
                centre = true;
                ++p;
            }
            size_t end = s.find('\n', p);
            if (end == std::string::npos) end = s.size();
            size_t len = end - p;
            bool wrapped = false;
            if (static_cast<int>(len) > w) {
                // The search starts one past the width, so a word that just fits stays whole: at
                // width 5, "hello world" breaks at the space in position 5. Without a space after
                // the row's start, the row is cut at the full width.
                size_t space = s.rfind(' ', p + static_cast<size_t>(w));
                len =
                    (space != std::string::npos && space > p) ? space - p : static_cast<size_t>(w);
                wrapped = true;
            }
            int x = centre ? std::max(0, (w - static_cast<int>(len)) / 2) : 0;
            b.MoveStr(x, std::string_view(s).substr(p, len), color);
            p += len;
            if (wrapped) {
                while (p < s.size() && s[p] == ' ') ++p;
            } else if (p < s.size() && s[p] == '\n') {
                ++p;
                centre = false;
            }
        }
        WriteLine(0, y, w, 1, b);
    }
}

}  // namespace tv

/*
 * Sizes, places and draws a framed vertical menu; the modal loop comes from the base class.
 * BoxRect fixes the size from the items when the box is built, and Draw relies on that width, so a
 * text that grows while the box is open does not widen it.
 */
#include "platform/tv/menu_box.h"

namespace tv {
namespace {

constexpr uint8_t kSubMenuMark = 0x10;  // ►

int ItemWidth(const MenuItem& item) {
    int w = CStrLen(item.text);
    // Two columns part the text from the key text: "Open" with "F3" needs 4 + 2 + 2 = 8.
    if (!item.key_text.empty()) w += 2 + static_cast<int>(item.key_text.size());
    if (item.submenu) w += 2;
    return w;
}

}  // namespace

Rect MenuBox::BoxRect(Point origin, const Rect& limits, const Menu& menu) {
    int width = 10;
    // The frame and a blank on either side add four columns, so that "Open" item asks for a box 12
    // wide.
    for (const MenuItem& item : menu.items) width = std::max(width, ItemWidth(item) + 4);
    int height = static_cast<int>(menu.items.size()) + 2;
    Rect r(origin, origin + Point{width, height});
    // A box 30 wide at column 60 of 80 moves 10 to the left. One wider than the limits starts at
    // their left edge; the next line does the same for the height.
    if (r.b.x > limits.b.x) r = r.Moved(std::max(limits.b.x - r.b.x, limits.a.x - r.a.x), 0);
    if (r.b.y > limits.b.y) r = r.Moved(0, std::max(limits.b.y - r.b.y, limits.a.y - r.a.y));
    return r;
}

// The menu is measured before the base is built, so it must not be null.
MenuBox::MenuBox(Point origin, const Rect& limits, Menu* menu, MenuView* parent)
    : MenuView(BoxRect(origin, limits, *menu), menu, parent) {}

Rect MenuBox::ItemRect(int index) const {
    return {1, 1 + index, Size().x - 1, 2 + index};
}

Rect MenuBox::SubMenuRect(int index) const {
    // The corner lies inside this box's right edge, so a nested box overlaps it and both stay
    // recognisable.
    Point corner = MakeGlobal({Size().x - 2, 1 + index});
    return {corner, corner + Point{1, 1}};
}

void MenuBox::Draw() {
    int w = Size().x;
    uint16_t normal = GetColor(0x0301);
    uint8_t frame = static_cast<uint8_t>(normal & 0xFF);
    DrawBuffer top;
    top.MoveChar(0, 0xDA, frame, 1);
    top.MoveChar(1, 0xC4, frame, w - 2);
    top.MoveChar(w - 1, 0xBF, frame, 1);
    WriteLine(0, 0, w, 1, top);
    int n = static_cast<int>(menu_->items.size());
    for (int i = 0; i < n; ++i) {
        const MenuItem& item = menu_->items[i];
        DrawBuffer b;
        if (item.IsSeparator()) {
            b.MoveChar(0, 0xC3, frame, 1);
            b.MoveChar(1, 0xC4, frame, w - 2);
            b.MoveChar(w - 1, 0xB4, frame, 1);
        } else {
            uint16_t colors = ItemColors(i);
            uint8_t attr = static_cast<uint8_t>(colors & 0xFF);
            b.MoveChar(0, 0xB3, frame, 1);
            b.MoveChar(1, ' ', attr, w - 2);
            b.MoveChar(w - 1, 0xB3, frame, 1);
            b.MoveCStr(2, item.text, colors);
            if (!item.key_text.empty()) {
                // The key text is aligned to the right, with one blank before the frame.
                b.MoveStr(w - 2 - static_cast<int>(item.key_text.size()), item.key_text, attr);
            }
            if (item.submenu) b.MoveChar(w - 3, kSubMenuMark, attr, 1);
        }
        WriteLine(0, 1 + i, w, 1, b);
    }
    DrawBuffer bottom;
    bottom.MoveChar(0, 0xC0, frame, 1);
    bottom.MoveChar(1, 0xC4, frame, w - 2);
    bottom.MoveChar(w - 1, 0xD9, frame, 1);
    WriteLine(0, Size().y - 1, w, 1, bottom);
}

}  // namespace tv

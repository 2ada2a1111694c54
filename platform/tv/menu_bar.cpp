/*
 * Shows a menu as one line of titles and turns events into menu runs. HandleEvent picks a title,
 * or none, and Run hands that choice to the inherited modal loop through current_ and
 * open_on_start_. A command that comes back, like one found by its key code, is posted as a new
 * event, not carried out here.
 */
#include "platform/tv/menu_bar.h"

#include "platform/tv/group.h"
#include "platform/tv/keys.h"

namespace tv {

MenuBar::MenuBar(const Rect& bounds, Menu menu)
    : MenuView(bounds, nullptr, nullptr), menu_storage_(std::move(menu)) {
    // The base is built before menu_storage_, so it gets null and the pointer is set here, once
    // the member exists.
    menu_ = &menu_storage_;
    SetOptions(ofPreProcess, true);
    SetGrowMode(gfGrowHiX);
}

Rect MenuBar::ItemRect(int index) const {
    int x = 1;
    int n = static_cast<int>(menu_->items.size());
    for (int i = 0; i < n; ++i) {
        // Column 0 stays free and a title has a blank on either side: after a one-character title
        // in columns 1 to 3, "File" takes 4 to 9.
        int len = CStrLen(menu_->items[i].text) + 2;
        if (i == index) return {x, 0, x + len, 1};
        x += len;
    }
    return {};
}

Rect MenuBar::SubMenuRect(int index) const {
    Point corner = MakeGlobal({ItemRect(index).a.x, 1});
    return {corner, corner + Point{1, 1}};
}

void MenuBar::Draw() {
    DrawBuffer b;
    uint8_t normal = static_cast<uint8_t>(GetColor(0x0301) & 0xFF);
    b.MoveChar(0, ' ', normal, Size().x);
    int n = static_cast<int>(menu_->items.size());
    for (int i = 0; i < n; ++i) {
        Rect r = ItemRect(i);
        uint16_t colors = ItemColors(i);
        b.MoveChar(r.a.x, ' ', static_cast<uint8_t>(colors & 0xFF), r.Width());
        b.MoveCStr(r.a.x + 1, menu_->items[i].text, colors);
    }
    WriteLine(0, 0, Size().x, 1, b);
}

void MenuBar::Run(Event& event, bool open, int index) {
    ClearEvent(event);
    Group* owner = Owner();
    if (!owner) return;
    // Execute reads both fields, so they are set before ExecView; index -1 makes it start on the
    // first selectable title.
    current_ = index;
    open_on_start_ = open;
    uint16_t command = owner->ExecView(*this);
    if (command != 0) PutEvent(Event::Command(command));
}

void MenuBar::HandleEvent(Event& event) {
    switch (event.what) {
        case evKeyDown: {
            uint16_t key = event.key_down.key_code;
            if (key == kbF10) {
                Run(event, false, -1);
                return;
            }
            if (char c = AltCharForCode(key)) {
                int n = static_cast<int>(menu_->items.size());
                for (int i = 0; i < n; ++i) {
                    if (Selectable(i) && HotKey(menu_->items[i].text) == c) {
                        Run(event, true, i);
                        return;
                    }
                }
            }
            if (const MenuItem* item = menu_->FindKey(key)) {
                uint16_t command = item->command;
                ClearEvent(event);
                PutEvent(Event::Command(command));
            }
            break;
        }
        case evCommand:
            if (event.message.command == cmMenu) Run(event, false, -1);
            break;
        case evMouseDown:
            if (MouseInView(event.mouse.where)) {
                // ItemAt gives -1 beside the titles; the bar then becomes active with no box open.
                int i = ItemAt(MakeLocal(event.mouse.where));
                Run(event, i >= 0, i);
            }
            break;
        default:
            break;
    }
}

}  // namespace tv

/*
 * Runs a menu as a modal loop, for the bar and the boxes alike. Execute shows one level; for an
 * open submenu it builds a box and runs that box's Execute inside its own loop, so nested menus
 * are nested calls. The levels talk through exit_: a box leaves its reason there, and its parent
 * decides whether to move on, close the box or end as well. The key and mouse handlers only change
 * current_, open, result and exit_, and Execute acts on them on its next turn.
 */
#include "platform/tv/menu_view.h"

#include <cctype>

#include "platform/tv/commands.h"
#include "platform/tv/group.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_box.h"

namespace tv {

MenuView::MenuView(const Rect& bounds, Menu* menu, MenuView* parent)
    : View(bounds), menu_(menu), parent_(parent) {
    // The loop needs releases, which choose an item, and moves, which drag the selection along.
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

const Palette& MenuView::GetPalette() const {
    static const Palette kPalette = {2, 3, 4, 5, 6, 7};
    return kPalette;
}

uint16_t MenuView::GetHelpCtx() {
    // The bounds are checked because current_ is -1 while a bar is idle; the view's own context is
    // used then.
    if (menu_ && current_ >= 0 && current_ < static_cast<int>(menu_->items.size())) {
        return menu_->items[current_].help_ctx;
    }
    return View::GetHelpCtx();
}

const Menu* MenuView::RootMenu() const {
    const MenuView* v = this;
    while (v->parent_) v = v->parent_;
    return v->menu_;
}

// Disabled items count as selectable, so the selection can rest on them; Choose is what refuses to
// run them.
bool MenuView::Selectable(int index) const {
    return menu_ && index >= 0 && index < static_cast<int>(menu_->items.size()) &&
           !menu_->items[index].IsSeparator();
}

int MenuView::NextItem(int from, int step) const {
    int n = menu_ ? static_cast<int>(menu_->items.size()) : 0;
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one: with n = 3, a step of -1 from 0 gives 2. From -1 a step of 1 gives 0, which is how
        // a search starts at the top.
        i = ((i + step) % n + n) % n;
        if (Selectable(i)) return i;
    }
    return -1;
}

int MenuView::ItemAt(Point local) const {
    int n = menu_ ? static_cast<int>(menu_->items.size()) : 0;
    for (int i = 0; i < n; ++i) {
        if (Selectable(i) && ItemRect(i).Contains(local)) return i;
    }
    return -1;
}

uint16_t MenuView::ItemColors(int index) const {
    // current_ alone is not enough: an item is highlighted only while its menu runs modally.
    bool selected = index == current_ && GetState(sfModal);
    bool disabled = menu_->items[index].disabled;
    // The low byte is the palette entry for the text and the high byte the one for the hot letter:
    // 0x0604 means 4 and 6. Disabled items use one entry for both, so their hot letter does not
    // stand out.
    if (selected) return GetColor(disabled ? 0x0505 : 0x0604);
    return GetColor(disabled ? 0x0202 : 0x0301);
}

void MenuView::Choose(int index, bool& open, uint16_t& result) {
    if (!Selectable(index)) return;
    current_ = index;
    const MenuItem& item = menu_->items[index];
    if (item.submenu) {
        open = true;
        DrawView();
    } else if (!item.disabled) {
        // Nothing happens for a disabled item, so the menu stays open.
        result = item.command;
        exit_ = Exit::kChosen;
    }
}

uint16_t MenuView::Execute() {
    exit_ = Exit::kNone;
    uint16_t result = 0;
    bool open = open_on_start_;
    // The request holds for one run only; the next starts closed unless Run asks again.
    open_on_start_ = false;
    if (!Selectable(current_)) current_ = NextItem(-1, 1);
    // Drawing comes before a box is built, because a Draw override may change item texts, and a
    // box takes its size from them.
    DrawView();
    while (exit_ == Exit::kNone) {
        if (open && Selectable(current_) && menu_->items[current_].submenu) {
            View* top = TopLevel();
            auto* top_group = dynamic_cast<Group*>(top);
            // exit_ is still kNone here, so the run returns 0.
            if (!top_group) break;
            // The box lives for this one pass. It points into the item's submenu, so the menu must
            // not lose or move that item while the box runs.
            MenuBox box(SubMenuRect(current_).a, top->GetExtent(),
                        menu_->items[current_].submenu.get(), this);
            uint16_t r = top_group->ExecView(box);
            switch (box.exit_) {
                case Exit::kChosen:
                    result = r;
                    exit_ = Exit::kChosen;
                    break;
                case Exit::kCloseAll:
                    exit_ = Exit::kCloseAll;
                    break;
                case Exit::kLeft:
                    if (IsBar()) {
                        // open stays true, so the neighbouring title's box opens on the next pass.
                        // In a box, Left only closes the nested one.
                        current_ = NextItem(current_, -1);
                    } else {
                        open = false;
                    }
                    break;
                case Exit::kRight:
                    if (IsBar()) {
                        current_ = NextItem(current_, 1);
                    } else {
                        // Right travels up through nested boxes until the bar moves to its next
                        // title.
                        exit_ = Exit::kRight;
                    }
                    break;
                case Exit::kCancel:
                // The box has put the event back, so this level closes the box and reads the same
                // event next.
                case Exit::kPassUp:
                case Exit::kNone:
                    open = false;
                    break;
            }
            DrawView();
            continue;
        }
        Event event;
        GetEvent(event);
        HandleMenuEvent(event, open, result);
    }
    // An idle bar keeps no current item, which also gives GetHelpCtx its default again.
    if (IsBar()) current_ = -1;
    DrawView();
    // result counts only with kChosen; for the other endings the caller gets 0.
    return exit_ == Exit::kChosen ? result : 0;
}

void MenuView::HandleMenuEvent(Event& event, bool& open, uint16_t& result) {
    if (event.what & evMouse) {
        bool pressed =
            event.what == evMouseDown || (event.what == evMouseMove && event.mouse.buttons != 0);
        if (MouseInView(event.mouse.where)) {
            int i = ItemAt(MakeLocal(event.mouse.where));
            if (pressed && i >= 0 && i != current_) {
                current_ = i;
                DrawView();
                // In the bar another title opens at once; in a box this happens only for an item
                // with a submenu.
                if (IsBar() || menu_->items[i].submenu) open = true;
            } else if (pressed && i >= 0 && IsBar()) {
                // The title is already current, as after F10, so the press has only its box left
                // to open.
                open = true;
            }
            if (event.what == evMouseUp && i >= 0) Choose(i, open, result);
        } else if (parent_ && pressed && parent_->MouseInView(event.mouse.where)) {
            PutEvent(event);  // the parent menu takes it
            exit_ = Exit::kPassUp;
        } else if (event.what == evMouseDown) {
            // A press outside this menu and its parent closes all levels; moves and releases there
            // are ignored.
            exit_ = Exit::kCloseAll;
        }
        return;
    }
    if (event.what == evCommand && event.message.command != cmMenu) {
        // A command from outside the menus (a status line key) closes them and is carried out.
        PutEvent(event);
        exit_ = Exit::kCloseAll;
        return;
    }
    if (event.what == evKeyDown) HandleMenuKey(event, open, result);
}

void MenuView::HandleMenuKey(Event& event, bool& open, uint16_t& result) {
    uint16_t key = event.key_down.key_code;
    switch (key) {
        case kbUp:
        case kbDown:
            if (IsBar()) {
                // Titles lie side by side, so both vertical keys open the current title's box.
                open = true;
            } else {
                current_ = NextItem(current_, key == kbUp ? -1 : 1);
                DrawView();
            }
            return;
        case kbLeft:
            if (IsBar()) {
                current_ = NextItem(current_, -1);
                DrawView();
            } else {
                exit_ = Exit::kLeft;
            }
            return;
        case kbRight:
            if (IsBar()) {
                current_ = NextItem(current_, 1);
                DrawView();
            } else if (Selectable(current_) && menu_->items[current_].submenu) {
                open = true;
            } else {
                exit_ = Exit::kRight;
            }
            return;
        case kbHome:
        case kbEnd:
            // End starts at 0 and steps back, which wraps to the last item and passes over
            // separators.
            current_ = key == kbHome ? NextItem(-1, 1) : NextItem(0, -1);
            DrawView();
            return;
        case kbEnter:
            Choose(current_, open, result);
            return;
        case kbEsc:
            exit_ = Exit::kCancel;
            return;
        case kbF10:
            exit_ = Exit::kCloseAll;
            return;
        default:
            break;
    }
    // Key codes come before hot letters and are looked up from the root, so an item in a closed
    // box can be chosen too.
    if (const MenuItem* item = RootMenu()->FindKey(key)) {
        result = item->command;
        exit_ = Exit::kChosen;
        return;
    }
    char alt = AltCharForCode(key);
    char c = alt ? alt : static_cast<char>(std::toupper(event.key_down.CharCode()));
    if (c == 0) return;
    if (alt && !IsBar()) {
        PutEvent(event);  // Alt+letter belongs to the bar
        // The box closes and its parent reads the key again; nested boxes repeat this until the
        // bar gets it.
        exit_ = Exit::kPassUp;
        return;
    }
    int n = static_cast<int>(menu_->items.size());
    for (int i = 0; i < n; ++i) {
        if (Selectable(i) && HotKey(menu_->items[i].text) == c) {
            Choose(i, open, result);
            return;
        }
    }
}

}  // namespace tv

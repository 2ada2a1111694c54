/*
 * Shows a list of items in one or more columns and moves a focused item by mouse, keys or scroll
 * bar. These paths meet in FocusItem, which clamps the index, scrolls top_ just far enough,
 * redraws and updates the bar. The bar's value is the focused item, not the top row, and its
 * change broadcast comes back through HandleEvent. Choosing an item only sends a broadcast to the
 * owner.
 */
#include "platform/tv/list_viewer.h"

#include "platform/tv/group.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"

namespace tv {
namespace {

constexpr uint8_t kDivider = 0xB3;

}  // namespace

// At least one column, because the column width is found by dividing by columns_.
ListViewer::ListViewer(const Rect& bounds, int columns, ScrollBar* scroll_bar)
    : View(bounds), columns_(std::max(columns, 1)), scroll_bar_(scroll_bar) {
    SetOptions(ofSelectable | ofFirstClick, true);
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

const Palette& ListViewer::GetPalette() const {
    static const Palette kPalette = {26, 26, 27, 28, 29};
    return kPalette;
}

void ListViewer::SetRange(int range) {
    range_ = std::max(range, 0);
    focused_ = 0;
    top_ = 0;
    // The last value is range_ - 1, or 0 for an empty list. focused_ is already 0, so a broadcast
    // of value 0 changes nothing.
    if (scroll_bar_) scroll_bar_->SetParams(0, 0, std::max(range_ - 1, 0), PerPage(), 1);
    DrawView();
}

void ListViewer::FocusItem(int item) {
    if (range_ == 0) return;
    item = std::clamp(item, 0, range_ - 1);
    focused_ = item;
    int h = std::max(Size().y, 1);
    // Several columns scroll by whole columns: with h = 5, item 7 makes top_ 5, while a single
    // column makes it 7.
    if (item < top_) top_ = columns_ == 1 ? item : item - item % h;
    if (item >= top_ + PerPage()) {
        // With h = 5, item 7 in one column gives top_ 3, placing it on the last row. Item 12 in
        // two columns gives 12 - 2 - 5 = 5, so its column comes last.
        top_ = columns_ == 1 ? item - h + 1 : item - item % h - (columns_ - 1) * h;
        top_ = std::max(top_, 0);
    }
    DrawView();
    // focused_ is set by now, so the broadcast this causes finds equal values and the exchange
    // ends.
    if (scroll_bar_ && scroll_bar_->Value() != item) scroll_bar_->SetValue(item);
}

void ListViewer::SelectItem(int item) {
    (void)item;
    // The message carries the list, not the item; the calls here pass focused_.
    Message(Owner(), evBroadcast, cmListItemSelected, this);
}

int ListViewer::ItemAt(Point local) const {
    int h = std::max(Size().y, 1);
    int col_width = std::max(Size().x / columns_, 1);
    int col = local.x / col_width;
    // Division can leave spare cells: width 20 in 3 columns gives 6 each, so x = 18 yields column
    // 3 and no item.
    if (local.y < 0 || local.y >= h || col >= columns_) return -1;
    int item = top_ + col * h + local.y;
    return item < range_ ? item : -1;
}

void ListViewer::Draw() {
    int h = Size().y;
    int col_width = std::max(Size().x / columns_, 1);
    bool active = GetState(sfActive) || GetState(sfSelected);
    uint8_t normal = MapColor(active ? 1 : 2);
    uint8_t focused = MapColor(3);
    uint8_t divider = MapColor(5);
    for (int y = 0; y < h; ++y) {
        DrawBuffer b;
        b.MoveChar(0, ' ', normal, Size().x);
        for (int c = 0; c < columns_; ++c) {
            int item = top_ + c * h + y;
            int x = c * col_width;
            if (item < range_) {
                uint8_t attr = item == focused_ && GetState(sfFocused) ? focused : normal;
                b.MoveChar(x, ' ', attr, col_width - (c + 1 < columns_ ? 1 : 0));
                // One blank comes before the text; a column 10 wide has 8 cells for it, and its
                // last cell is left for the divider.
                b.MoveStr(x + 1, GetText(item, col_width - 2), attr);
            }
            if (c + 1 < columns_) b.MoveChar(x + col_width - 1, kDivider, divider, 1);
        }
        WriteLine(0, y, Size().x, 1, b);
    }
}

void ListViewer::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evMouseDown) {
        int item = ItemAt(MakeLocal(event.mouse.where));
        if (item >= 0) FocusItem(item);
        if (event.mouse.double_click && item >= 0) {
            // Uses up the mouse moves first, so the selection is sent after the loop has ended.
            while (MouseEvent(event, evMouseMove)) {
            }
            SelectItem(focused_);
        } else {
            while (MouseEvent(event, evMouseMove)) {
                int i = ItemAt(MakeLocal(event.mouse.where));
                // Outside the items the focus stays put; on the same item a redraw is saved.
                if (i >= 0 && i != focused_) FocusItem(i);
            }
        }
        ClearEvent(event);
    } else if (event.what == evKeyDown && GetState(sfFocused)) {
        int h = std::max(Size().y, 1);
        int target = focused_;
        switch (event.key_down.key_code) {
            case kbUp:
                target = focused_ - 1;
                break;
            case kbDown:
                target = focused_ + 1;
                break;
            case kbLeft:
                target = columns_ > 1 ? focused_ - h : focused_;
                break;
            case kbRight:
                target = columns_ > 1 ? focused_ + h : focused_;
                break;
            case kbPgUp:
                target = focused_ - PerPage();
                break;
            case kbPgDn:
                target = focused_ + PerPage();
                break;
            case kbHome:
                target = 0;
                break;
            case kbEnd:
                // Gives -1 for an empty list, where FocusItem returns at once.
                target = range_ - 1;
                break;
            case kbEnter:
            case kbSpace:
                // On an empty list the key is left uncleared for other views.
                if (range_ > 0) {
                    SelectItem(focused_);
                    ClearEvent(event);
                }
                return;
            default:
                return;
        }
        FocusItem(target);
        ClearEvent(event);
    } else if (event.what == evBroadcast && scroll_bar_ &&
               event.message.command == cmScrollBarChanged &&
               event.message.info_ptr == scroll_bar_) {
        if (scroll_bar_->Value() != focused_) FocusItem(scroll_bar_->Value());
    }
}

void ListViewer::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    // These are the flags Draw reads, so the redraw must follow the base call that stores them.
    if (flag & (sfFocused | sfSelected | sfActive)) DrawView();
}

}  // namespace tv

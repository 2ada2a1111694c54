/*
 * Lays out labelled items in columns, top to bottom, and keeps one selected item and one 32-bit
 * value for them. Input handling finds an item, then leaves its meaning to the virtual Press, Mark
 * and MovedTo. Check boxes read the value as one bit for each item, while radio buttons read it as
 * the index of the chosen item. Press changes the value without painting, so the handler redraws
 * afterwards.
 */
#include "platform/tv/cluster.h"

#include <cctype>

#include "platform/tv/group.h"
#include "platform/tv/hot_key.h"
#include "platform/tv/keys.h"

namespace tv {
namespace {

constexpr uint8_t kCheckMark = 'X';
constexpr uint8_t kRadioMark = 0x07;  // •

}  // namespace

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
    // Pre- and post-processing let item hot keys work while another view has the focus.
    SetOptions(ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess, true);
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
    ShowCursor();
}

const Palette& Cluster::GetPalette() const {
    static const Palette kPalette = {16, 17, 18, 18, 31};
    return kPalette;
}

// Stores the value and repaints without calling Press or moving the selection.
void Cluster::SetValue(uint32_t value) {
    value_ = value;
    DrawView();
}

// Moving through check boxes changes no value; radio buttons override this to choose the item they
// land on.
void Cluster::MovedTo(int) {}

int Cluster::ColumnWidth() const {
    int width = 0;
    // Six extra columns are the five of the icon and one blank after the label, so one-letter
    // items give columns 7 wide.
    for (const std::string& item : items_) width = std::max(width, CStrLen(item) + 6);
    return width;
}

Point Cluster::ItemOrigin(int item) const {
    // A minimum height of 1 avoids division by zero. At height 2 and column width 7, item 3 lies
    // at (7, 1).
    int h = std::max(Size().y, 1);
    return {(item / h) * ColumnWidth(), item % h};
}

int Cluster::ItemAt(Point local) const {
    for (int i = 0; i < ItemCount(); ++i) {
        Point o = ItemOrigin(i);
        if (local.y == o.y && local.x >= o.x && local.x < o.x + ColumnWidth()) return i;
    }
    return -1;
}

void Cluster::DrawBox(const char* icon, uint8_t marker) {
    uint16_t normal = GetColor(0x0301);
    uint16_t selected = GetColor(0x0402);
    uint16_t disabled = GetColor(0x0505);
    int col_width = ColumnWidth();
    for (int y = 0; y < Size().y; ++y) {
        DrawBuffer b;
        b.MoveChar(0, ' ', static_cast<uint8_t>(normal & 0xFF), Size().x);
        for (int i = 0; i < ItemCount(); ++i) {
            Point o = ItemOrigin(i);
            if (o.y != y) continue;
            uint16_t colors = GetState(sfDisabled)                 ? disabled
                              : (i == sel_ && GetState(sfFocused)) ? selected
                                                                   : normal;
            b.MoveChar(o.x, ' ', static_cast<uint8_t>(colors & 0xFF), col_width);
            b.MoveStr(o.x, icon, static_cast<uint8_t>(colors & 0xFF));
            // Offset 2 is the blank between the brackets of the five-character icon; the cursor is
            // placed there too.
            if (Mark(i)) b.PutChar(o.x + 2, marker);
            b.MoveCStr(o.x + 5, items_[static_cast<size_t>(i)], colors);
        }
        WriteLine(0, y, Size().x, 1, b);
    }
    Point c = ItemOrigin(sel_);
    SetCursor(c.x + 2, c.y);
}

void Cluster::MoveSelection(int item) {
    // Moves off either end are ignored rather than wrapped: at height 3 with 4 items, Right from
    // item 2 asks for 5 and stays put.
    if (item < 0 || item >= ItemCount()) return;
    sel_ = item;
    MovedTo(sel_);
    DrawView();
}

void Cluster::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evNothing || GetState(sfDisabled)) return;
    if (event.what == evMouseDown) {
        // The pressed item is kept before the loop replaces the event; only a release over the
        // same item counts.
        int item = ItemAt(MakeLocal(event.mouse.where));
        while (MouseEvent(event, evMouseMove)) {
        }
        if (event.what == evMouseUp && item >= 0 && ItemAt(MakeLocal(event.mouse.where)) == item) {
            sel_ = item;
            Press(item);
            DrawView();
        }
        ClearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    bool focused = GetState(sfFocused) && Owner() && Owner()->CurrentPhase() == Phase::kFocused;
    int h = std::max(Size().y, 1);
    if (focused) {
        switch (event.key_down.key_code) {
            case kbUp:
                MoveSelection(sel_ - 1);
                ClearEvent(event);
                return;
            case kbDown:
                MoveSelection(sel_ + 1);
                ClearEvent(event);
                return;
            case kbLeft:
                MoveSelection(sel_ - h);
                ClearEvent(event);
                return;
            case kbRight:
                MoveSelection(sel_ + h);
                ClearEvent(event);
                return;
            default:
                break;
        }
        if (event.key_down.CharCode() == ' ') {
            Press(sel_);
            DrawView();
            ClearEvent(event);
            return;
        }
    }
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsHotKeyEvent(event, items_[static_cast<size_t>(i)], *this)) {
            // A hot key may arrive while another view is focused, so the cluster takes the focus
            // before it selects and presses. With duplicate hot keys the lowest index wins.
            Focus();
            sel_ = i;
            MovedTo(i);
            Press(i);
            DrawView();
            ClearEvent(event);
            return;
        }
    }
}

void Cluster::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    if (flag & (sfFocused | sfDisabled)) DrawView();
}

void CheckBoxes::Draw() {
    DrawBox(" [ ] ", kCheckMark);
}

void CheckBoxes::Press(int item) {
    // Toggles one bit: pressing item 0 turns 0b111 into 0b110. Items must lie in 0 to 31.
    SetValueQuietly(Value() ^ (1u << item));
}

bool CheckBoxes::Mark(int item) const {
    return (Value() & (1u << item)) != 0;
}

void RadioButtons::Draw() {
    DrawBox(" ( ) ", kRadioMark);
}

void RadioButtons::Press(int item) {
    SetValueQuietly(static_cast<uint32_t>(item));
}

bool RadioButtons::Mark(int item) const {
    return Value() == static_cast<uint32_t>(item);
}

void RadioButtons::MovedTo(int item) {
    // Arrow keys therefore choose a radio button at once, with no Space needed.
    SetValueQuietly(static_cast<uint32_t>(item));
}

}  // namespace tv

/*
 * A one-line text field that scrolls sideways when its text is wider than the view. HandleEvent
 * turns clicks into cursor positions and passes keys to HandleKey, which edits data_ directly or
 * through TypeChar and DeleteSelection. Positions are byte offsets into data_, one byte per
 * character, and the selection runs from sel_start_ up to but not including sel_end_. After the
 * text or the cursor changes, MakeCursorVisible has to run before DrawView, because Draw takes
 * first_pos_ as it is.
 */
#include "platform/tv/input_line.h"

#include "platform/tv/keys.h"

namespace tv {
namespace {

constexpr uint8_t kLeftArrow = 0x11;
constexpr uint8_t kRightArrow = 0x10;

}  // namespace

InputLine::InputLine(const Rect& bounds, int max_length)
    : View(bounds), max_length_(std::max(max_length, 0)) {
    SetOptions(ofSelectable | ofFirstClick, true);
    ShowCursor();
}

// Draw asks MapColor for these entries by number from 1: plain text, text with the focus,
// selection, arrows. The object is static because a reference to it is returned.
const Palette& InputLine::GetPalette() const {
    static const Palette kPalette = {19, 19, 20, 21};
    return kPalette;
}

void InputLine::SetText(std::string text) {
    if (static_cast<int>(text.size()) > max_length_) text.resize(static_cast<size_t>(max_length_));
    data_ = std::move(text);
    SelectAll(true);
}

// Also moves the cursor: to the end when selecting, to the start when not. Scrolling restarts from
// 0, so a long text ends up with its end in view.
void InputLine::SelectAll(bool enable) {
    sel_start_ = 0;
    sel_end_ = enable ? static_cast<int>(data_.size()) : 0;
    cur_pos_ = enable ? static_cast<int>(data_.size()) : 0;
    first_pos_ = 0;
    MakeCursorVisible();
    DrawView();
}

// Needs cur_pos_ between 0 and the text length. For example, at width 12 there is room for 10
// characters; with 15 characters and the cursor at 15, first_pos_ becomes 5 and the cursor stands
// in column 11.
void InputLine::MakeCursorVisible() {
    int room = std::max(Size().x - 2, 1);
    int n = static_cast<int>(data_.size());
    // No blank room at the end while text lies to the left: a text that fits starts at 0.
    first_pos_ = std::min(first_pos_, std::max(n - room, 0));
    if (cur_pos_ < first_pos_) first_pos_ = cur_pos_;
    // After the last character the cursor may stand in the arrow column, which is free then.
    int last = cur_pos_ == n ? room : room - 1;
    if (cur_pos_ - first_pos_ > last) first_pos_ = cur_pos_ - last;
}

void InputLine::Draw() {
    int w = Size().x;
    uint8_t color = MapColor(GetState(sfFocused) ? 2 : 1);
    DrawBuffer b;
    b.MoveChar(0, ' ', color, w);
    int room = std::max(w - 2, 0);
    int n = static_cast<int>(data_.size());
    for (int i = 0; i < room && first_pos_ + i < n; ++i) {
        // Text starts in column 1, since column 0 is kept for the left arrow. The cast keeps
        // characters from 0x80 up from turning negative.
        b.PutChar(1 + i, static_cast<uint8_t>(data_[static_cast<size_t>(first_pos_ + i)]));
    }
    uint8_t arrows = MapColor(4);
    if (first_pos_ > 0) b.MoveChar(0, kLeftArrow, arrows, 1);
    if (n - first_pos_ > room) b.MoveChar(w - 1, kRightArrow, arrows, 1);
    if (GetState(sfFocused) && sel_end_ > sel_start_) {
        uint8_t sel = MapColor(3);
        for (int i = sel_start_; i < sel_end_; ++i) {
            int x = 1 + i - first_pos_;
            if (x >= 1 && x <= room) b.PutAttribute(x, sel);
        }
    }
    WriteLine(0, 0, w, Size().y, b);
    SetCursor(1 + cur_pos_ - first_pos_, 0);
}

void InputLine::DeleteSelection() {
    if (sel_end_ <= sel_start_) return;
    data_.erase(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_end_ - sel_start_));
    // The old position may now lie past the end of the shortened text.
    cur_pos_ = sel_start_;
    sel_start_ = sel_end_ = 0;
}

void InputLine::TypeChar(char c) {
    int n = static_cast<int>(data_.size());
    bool selection = sel_end_ > sel_start_;
    if (InsertMode()) {
        if (n >= max_length_) return;  // a full line takes no more characters
        DeleteSelection();
        data_.insert(static_cast<size_t>(cur_pos_), 1, c);
        ++cur_pos_;
        return;
    }
    if (selection) {
        DeleteSelection();
        // The old length would let the test below pass for a position that no longer exists.
        n = static_cast<int>(data_.size());
    }
    if (cur_pos_ < n) {
        // Overwriting keeps the length, so it works in a full line too; only appending has to
        // check max_length_.
        data_[static_cast<size_t>(cur_pos_++)] = c;
    } else if (n < max_length_) {
        data_.push_back(c);
        ++cur_pos_;
    }
}

// Returns false for a key the line does not use, before anything has changed, so that the event
// stays alive for others.
bool InputLine::HandleKey(const KeyDownEvent& key) {
    int n = static_cast<int>(data_.size());
    bool keep_selection = false;
    switch (key.key_code) {
        case kbLeft:
            cur_pos_ = std::max(cur_pos_ - 1, 0);
            break;
        case kbRight:
            cur_pos_ = std::min(cur_pos_ + 1, n);
            break;
        case kbHome:
            cur_pos_ = 0;
            break;
        case kbEnd:
            cur_pos_ = n;
            break;
        case kbBack:
            if (sel_end_ > sel_start_) {
                DeleteSelection();
            } else if (cur_pos_ > 0) {
                data_.erase(static_cast<size_t>(--cur_pos_), 1);
            }
            break;
        case kbDel:
            if (sel_end_ > sel_start_) {
                DeleteSelection();
            } else if (cur_pos_ < n) {
                data_.erase(static_cast<size_t>(cur_pos_), 1);
            }
            break;
        case kbIns:
            SetState(sfCursorIns, !GetState(sfCursorIns));
            keep_selection = true;
            break;
        default: {
            uint8_t c = key.CharCode();
            // The character alone is not enough: Alt+é and é both arrive as key code 0x0082, and
            // only the shift state tells them apart.
            if (c < 0x20 || (key.shift & (kbAltShift | kbCtrlShift))) return false;
            TypeChar(static_cast<char>(c));
            keep_selection = sel_end_ > sel_start_;
            break;
        }
    }
    if (!keep_selection) sel_start_ = sel_end_ = 0;
    MakeCursorVisible();
    DrawView();
    return true;
}

void InputLine::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // Read after the base class has had the event, so a change of sfSelected made there counts.
    if (!GetState(sfSelected)) return;
    if (event.what == evMouseDown) {
        int x = MakeLocal(event.mouse.where).x;
        if (event.mouse.double_click) {
            SelectAll(true);
        } else {
            // With first_pos_ at 5, a click in column 3 puts the cursor at 7. The clamp handles
            // clicks left of the first character and beyond the last.
            cur_pos_ = std::clamp(first_pos_ + x - 1, 0, static_cast<int>(data_.size()));
            sel_start_ = sel_end_ = 0;
            if (x == 0 && first_pos_ > 0) --first_pos_;
            MakeCursorVisible();
            DrawView();
        }
        ClearEvent(event);
    } else if (event.what == evKeyDown) {
        if (HandleKey(event.key_down)) ClearEvent(event);
    }
}

void InputLine::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    // Moving into the line selects its text; the focus leaving for a modal view (help, a
    // message box) and coming back keeps the text, the cursor and the selection as they were.
    if (flag & sfSelected) {
        SelectAll(enable);
    } else if (flag & (sfFocused | sfCursorIns)) {
        // Draw uses the focus to choose the text color and to show or hide the selection.
        DrawView();
    }
}

}  // namespace tv

/*
 * Keeps a scroll bar and a view of rows in step, the selected entry being the top entry plus the
 * cursor row. Keys and the wheel name an entry, and SelectEntry sets rows and bar to it directly.
 * A click on a row or a change of the bar moves the bar first, and Sync then carries the distance
 * since last_value_ over to the rows. Both paths end with last_value_ equal to the bar's value,
 * which the next Sync relies on.
 */
#include "songwin/list_pane.h"

#include <algorithm>
#include <memory>

#include "base/settings.h"
#include "base/text_helpers.h"
#include "platform/tv/format.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "platform/tv/static_text.h"
#include "player/player_state.h"
#include "song/song.h"

namespace {

// Colours of the owning window's palette.
constexpr uint8_t kRowColour = 8;
constexpr uint8_t kCursorColour = 4;
// A focused pane takes the framework's focused list colours (the dialog palette's list viewer
// normal and focused).
constexpr uint8_t kFocusedRowColour = 26;
constexpr uint8_t kFocusedCursorColour = 27;
constexpr uint8_t kLoopColour = 3;

// The loop line under the sample rows: (4, 7) of the rows view, 13 cells.
constexpr int kLoopX = 4;
constexpr int kLoopY = 7;

}  // namespace

ListRowsView::ListRowsView(const tv::Rect& bounds, uint8_t highest, uint8_t last_row)
    : View(bounds), highest_(highest), last_row_(last_row) {}

void ListRowsView::Draw() {
    for (int y = last_row_ + 1; y < Size().y; ++y) WriteChar(0, y, ' ', kRowColour, Size().x);
    const bool focused = Owner() && Owner()->GetState(tv::sfFocused);
    const uint8_t row_colour = focused ? kFocusedRowColour : kRowColour;
    const uint8_t cursor_colour = focused ? kFocusedCursorColour : kCursorColour;
    for (int i = 0; i <= last_row_; ++i) {
        const uint8_t colour = i == cursor_ ? cursor_colour : row_colour;
        // Sync and SelectEntry hold top_ at or below highest_ - last_row_, so this index stays
        // within the list.
        WriteStr(0, i, RowText(static_cast<uint8_t>(top_ + i)), colour);
    }
}

SampleRowsView::SampleRowsView(const tv::Rect& bounds)
    : ListRowsView(bounds, kSampleCount - 1, 6) {}

std::string SampleRowsView::RowText(uint8_t n) const {
    return FormatByte3(n) + " " + Song().samples[n].NameText();
}

void SampleRowsView::Draw() {
    ListRowsView::Draw();
    // The padded text covers all 13 cells, wiping a longer text from the last draw, and it remains
    // when the entry holds no sample.
    WriteStr(kLoopX, kLoopY, "nil          ", kLoopColour);
    const SampleEntry& entry = Song().samples[static_cast<uint8_t>(Top() + CursorRow())];
    if (!entry.HoldsSample()) return;
    if (entry.no_loop == 1) {
        loop_text_ = "NO LOOP";
    } else {
        const int32_t offset = entry.loop_start - entry.start;
        loop_text_ = tv::FormatStr(Settings().hex_display ? "%x" : "%d", {offset}) + "  ";
    }
    WriteStr(kLoopX, kLoopY, loop_text_, kLoopColour);
}

SequenceRowsView::SequenceRowsView(const tv::Rect& bounds)
    : ListRowsView(bounds, kSequenceLength - 1, 7) {}

std::string SequenceRowsView::RowText(uint8_t n) const {
    const uint8_t pattern = Song().sequence[n];
    return FormatByte3(n) + " " + (pattern == kEndOfSequence ? "---" : FormatByte3(pattern));
}

PatternRowsView::PatternRowsView(const tv::Rect& bounds)
    : ListRowsView(bounds, kPatternCount - 1, 7) {}

std::string PatternRowsView::RowText(uint8_t n) const {
    return FormatByte3(n);
}

ListPane::ListPane(const tv::Rect& bounds, Kind kind) : Group(bounds) {
    SetOptions(tv::ofSelectable | tv::ofFirstClick, true);
    switch (kind) {
        case Kind::kSamples:
            Insert(std::make_unique<tv::StaticText>(tv::Rect(0, 0, 18, 1), "Sample"));
            rows_ = Insert(std::make_unique<SampleRowsView>(tv::Rect(0, 1, 17, 10)));
            // Overlaps the rows view and is inserted after it, so that it lies in front; the loop
            // text starts at cell 4, just beside it.
            Insert(std::make_unique<tv::StaticText>(tv::Rect(0, 8, 4, 9), "SL:"));
            scroll_bar_ = Insert(std::make_unique<tv::ScrollBar>(tv::Rect(17, 1, 18, 9)));
            break;
        case Kind::kSequence:
            Insert(std::make_unique<tv::StaticText>(tv::Rect(0, 0, 8, 1), "Sequence"));
            rows_ = Insert(std::make_unique<SequenceRowsView>(tv::Rect(0, 1, 7, 9)));
            scroll_bar_ = Insert(std::make_unique<tv::ScrollBar>(tv::Rect(7, 1, 8, 9)));
            break;
        case Kind::kPatterns:
            Insert(std::make_unique<tv::StaticText>(tv::Rect(0, 0, 4, 1), "Pat"));
            rows_ = Insert(std::make_unique<PatternRowsView>(tv::Rect(0, 1, 3, 9)));
            scroll_bar_ = Insert(std::make_unique<tv::ScrollBar>(tv::Rect(3, 1, 4, 9)));
            break;
    }
    // Page and arrow steps are both 1, so a click on either part of the bar reaches Sync as a
    // distance of 1, and value and selection, once equal, stay equal.
    scroll_bar_->SetParams(0, 0, rows_->Highest(), 1, 1);
}

uint8_t ListPane::SelectedIndex() const {
    return static_cast<uint8_t>(rows_->top_ + rows_->cursor_);
}

void ListPane::RedrawRows() {
    rows_->DrawView();
    if (follower_) follower_();
}

void ListPane::HandleEvent(tv::Event& event) {
    if (PlayerPlaying()) return;
    Group::HandleEvent(event);
    if (event.what == tv::evMouseDown) {
        Click(event);
        ClearEvent(event);
    } else if (event.what == tv::evMouseWheel) {
        SelectEntry(SelectedIndex() + event.mouse.wheel * tv::kWheelLines);
        ClearEvent(event);
    } else if (event.what == tv::evKeyDown && GetState(tv::sfFocused)) {
        const int target = KeyTarget(event.key_down.key_code);
        if (target < 0) return;
        SelectEntry(target);
        ClearEvent(event);
    } else if (event.what == tv::evBroadcast && event.message.command == tv::cmScrollBarChanged &&
               event.message.info_ptr == scroll_bar_) {
        Sync();
        ClearEvent(event);
    }
}

void ListPane::SetState(uint16_t flag, bool enable) {
    Group::SetState(flag, enable);
    // The colours change, not the selection or what the rows show.
    if (flag & tv::sfFocused) rows_->DrawView();
}

int ListPane::KeyTarget(uint16_t key_code) const {
    const int selected = SelectedIndex();
    const int page = rows_->last_row_ + 1;
    switch (key_code) {
        case tv::kbUp:
            // Up and PgUp stop at 0 here because a negative result means a key not taken; Down and
            // PgDn may pass the end, as SelectEntry clamps.
            return std::max(selected - 1, 0);
        case tv::kbDown:
            return selected + 1;
        case tv::kbPgUp:
            return std::max(selected - page, 0);
        case tv::kbPgDn:
            return selected + page;
        case tv::kbHome:
            return 0;
        case tv::kbEnd:
            return rows_->highest_;
        default:
            return -1;
    }
}

void ListPane::SelectEntry(int index) {
    ListRowsView& v = *rows_;
    index = std::clamp(index, 0, int{v.highest_});
    if (index < v.top_) {
        v.top_ = static_cast<uint8_t>(index);
    } else if (index > v.top_ + v.last_row_) {
        v.top_ = static_cast<uint8_t>(index - v.last_row_);
    }
    v.cursor_ = static_cast<uint8_t>(index - v.top_);
    scroll_bar_->SetValueWithoutNotify(index);
    last_value_ = static_cast<uint8_t>(index);
    RedrawRows();
}

void ListPane::Click(const tv::Event& event) {
    const int r = rows_->MakeLocal(event.mouse.where).y;
    if (r < 0 || r > rows_->last_row_) return;
    // Moves the bar by the distance from the cursor to the clicked row: with entry 10 at cursor 7,
    // a click on row 2 gives value 5. No notification is sent, so Sync is called directly.
    scroll_bar_->SetValueWithoutNotify(scroll_bar_->Value() + (r - rows_->cursor_));
    Sync();
}

// While the distance fits in the shown rows, only the cursor moves. Otherwise the cursor goes to
// the edge row and top moves by the whole distance, not the remainder: with last row 6, a jump
// from 0 to 50 gives cursor 6 and top 50, so entry 56 is selected while the bar stands at 50.
void ListPane::Sync() {
    ListRowsView& v = *rows_;
    const int value = scroll_bar_->Value();
    if (value < last_value_) {
        const int d = last_value_ - value;
        if (v.cursor_ >= d) {
            v.cursor_ = static_cast<uint8_t>(v.cursor_ - d);
        } else {
            v.cursor_ = 0;
            v.top_ = v.top_ <= d ? 0 : static_cast<uint8_t>(v.top_ - d);
        }
    } else if (value > last_value_) {
        const int d = value - last_value_;
        const int max_top = v.highest_ - v.last_row_;
        if (v.last_row_ - v.cursor_ >= d) {
            v.cursor_ = static_cast<uint8_t>(v.cursor_ + d);
        } else {
            v.cursor_ = v.last_row_;
            v.top_ = v.top_ + d >= max_top ? static_cast<uint8_t>(max_top)
                                           : static_cast<uint8_t>(v.top_ + d);
        }
    } else {
        // Reached by a click on the selected row, for one: nothing is redrawn and the follower
        // does not run.
        return;
    }
    // The follower runs in here, before last_value_ is updated, so it must not move this bar: a
    // nested Sync would count the same distance again.
    RedrawRows();
    last_value_ = static_cast<uint8_t>(value);
}

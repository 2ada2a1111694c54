/*
 * Turns the slots of a pattern into coloured text cells and writes them to the view, one slot or
 * one full grid line at a time. ComposeSlot fills part of the shared line buffer, and DrawSlot or
 * DrawRows then writes that buffer out, so its cells must be written before the next slot or line
 * reuses them. The top row is read from the scroll bar, and the methods that scroll do so by
 * setting the bar's value. Cursor redraws depend on the remembered drawn position, which
 * RedrawCursor uses first and then updates.
 */
#include "editor/pattern_grid_view.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "platform/tv/scroll_bar.h"

namespace {

constexpr std::array<std::array<char, 2>, 12> kToneNames = {{{'C', '-'},
                                                             {'C', '#'},
                                                             {'D', '-'},
                                                             {'D', '#'},
                                                             {'E', '-'},
                                                             {'F', '-'},
                                                             {'F', '#'},
                                                             {'G', '-'},
                                                             {'G', '#'},
                                                             {'A', '-'},
                                                             {'A', '#'},
                                                             {'B', '-'}}};
constexpr int kNamedNotes = 60;
constexpr int kUnknownNotes = 62;  // 60 and 61 show "???", 62 and 63 blanks

// The octave digit counts from 1: note 13 takes tone 13 % 12 = 1 and digit '1' + 13 / 12 = '2',
// giving "C#2".
constexpr std::array<std::array<char, 3>, 64> MakeNoteNames() {
    std::array<std::array<char, 3>, 64> names{};
    for (int n = 0; n < 64; ++n) {
        if (n < kNamedNotes) {
            names[n] = {kToneNames[n % 12][0], kToneNames[n % 12][1],
                        static_cast<char>('1' + n / 12)};
        } else if (n < kUnknownNotes) {
            names[n] = {'?', '?', '?'};
        } else {
            names[n] = {' ', ' ', ' '};
        }
    }
    return names;
}

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr uint8_t kVerticalLine = 179;

// Palette indices of the blue window palette used for the row labels.
constexpr uint8_t kLabelColour = 1;      // passive frame
constexpr uint8_t kSeparatorColour = 2;  // active frame
constexpr uint8_t kBreakRowColour = 3;   // frame icon

}  // namespace

const std::array<std::array<char, 3>, 64> NoteNames = MakeNoteNames();

// clang-format off
const uint8_t SlotColours[3][4] = {
    {0x1A, 0x1B, 0x1F, 0x1E},  // normal: on blue
    {0x7A, 0x7B, 0x7F, 0x7E},  // cursor or play row: on grey
    {0x3A, 0x3B, 0x3F, 0x3E},  // highlighted inside the selection: on cyan
};
// clang-format on

PatternGridView::PatternGridView(const tv::Rect& bounds, const Pattern* shown,
                                 tv::ScrollBar& scroll_bar)
    : View(bounds), pattern(shown), scroll_bar_(&scroll_bar) {}

int PatternGridView::TopRow() const {
    return scroll_bar_->Value();
}

int PatternGridView::PatternNumber() const {
    // The search compares pointers, not pattern contents. A pattern absent from the store would
    // give the store's size, which DrawRows would use as an index into break_row, so the shown
    // pattern must be in the store.
    auto it = std::find(Song().patterns.begin(), Song().patterns.end(), pattern);
    return static_cast<int>(it - Song().patterns.begin());
}

// Fills cells x to x + 7 for each kind of slot, so nothing from an earlier slot remains in them.
// `level` picks a row of SlotColours and must be 0 to 2.
void PatternGridView::ComposeSlot(int x, const Slot& slot, int level) {
    const uint8_t* colours = SlotColours[level];
    auto put = [&](int offset, char ch, int part) {
        line_buffer_[x + offset] = tv::Cell{static_cast<uint8_t>(ch), colours[part]};
    };
    switch (KindOf(slot)) {
        case SlotKind::kNull:
            for (int i = 0; i < 6; ++i) put(i, ' ', kSamplePart);
            break;
        case SlotKind::kVolumeOnly:
            for (int i = 0; i < 5; ++i) put(i, "--VOL"[i], kNotePart);
            put(5, kHexDigits[SlotVolume(slot)], kVolumePart);
            break;
        case SlotKind::kNote: {
            std::string sample = FormatByte2(SlotSample(slot));
            put(0, sample[0], kSamplePart);
            put(1, sample[1], kSamplePart);
            const std::array<char, 3>& name = NoteNames[SlotNote(slot)];
            for (int i = 0; i < 3; ++i) put(2 + i, name[i], kNotePart);
            put(5, kHexDigits[SlotVolume(slot)], kVolumePart);
            break;
        }
    }
    // The command is drawn independently of the slot's kind, so a null slot can still show one, as
    // six blanks and "f4".
    if (SlotHasCommand(slot)) {
        put(6, static_cast<char>('a' + SlotCommand(slot)), kCommandPart);
        put(7, kHexDigits[SlotParameter(slot)], kCommandPart);
    } else {
        put(6, '-', kCommandPart);
        put(7, '-', kCommandPart);
    }
}

// Callers pass 0 or 1, so the result stays within the three levels of SlotColours; the cursor
// inside the selection gives 1 + 1 = 2.
int PatternGridView::LevelAt(int pattern_row, int channel, int level) const {
    return selection.Contains(pattern_row, channel) ? level + 1 : level;
}

void PatternGridView::DrawSlot(int visible_row, int channel, int level) {
    int row = TopRow() + visible_row;
    // Between a resize and the re-fit of the scroll bar and the cursor (LayoutInterior) a row
    // can lie past the view or the pattern; nothing is drawn there.
    if (visible_row >= VisibleRows() || row >= kRowCount) return;
    ComposeSlot(0, pattern->At(row, channel), LevelAt(row, channel, level));
    WriteLine(SlotColumn(channel), visible_row, kSlotWidth, 1, line_buffer_);
}

void PatternGridView::DrawRow(int visible_row, int level) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        DrawSlot(visible_row, channel, level);
    }
}

void PatternGridView::DrawRows() {
    int top = TopRow();
    int break_row = Song().break_row[PatternNumber()];
    uint8_t label = MapColor(kLabelColour);
    uint8_t separator = MapColor(kSeparatorColour);
    uint8_t break_mark = MapColor(kBreakRowColour);
    const int shown_rows = std::min(VisibleRows(), kRowCount - top);
    for (int visible_row = 0; visible_row < shown_rows; ++visible_row) {
        int row = top + visible_row;
        if (row == break_row) {
            line_buffer_.MoveStr(0, "EP", break_mark);
        } else {
            // The buffer is reused for each line, so the "EP" of a line above must be overwritten
            // with blanks.
            line_buffer_.MoveChar(0, ' ', label, 2);
        }
        line_buffer_.MoveStr(2, FormatByte2(static_cast<uint8_t>(row)), label);
        line_buffer_.MoveChar(4, ' ', separator, 1);
        line_buffer_.MoveChar(5, kVerticalLine, separator, 1);
        for (int channel = 0; channel < kChannelCount; ++channel) {
            ComposeSlot(SlotColumn(channel), pattern->At(row, channel),
                        LevelAt(row, channel, kLevelNormal));
            line_buffer_.MoveChar(SlotColumn(channel) + kSlotWidth, kVerticalLine, separator, 1);
        }
        WriteLine(0, visible_row, kGridWidth, 1, line_buffer_);
    }
}

void PatternGridView::Draw() {
    DrawRows();
    RedrawCursor();
}

void PatternGridView::RedrawCursor() {
    // When the cursor has not moved, both calls hit the same slot, and the highlight survives
    // because it is drawn last.
    DrawSlot(cursor.drawn_row, cursor.drawn_channel, kLevelNormal);
    DrawSlot(cursor.row, cursor.channel, kLevelHighlight);
    cursor.MarkDrawn();
}

void PatternGridView::AdvanceCursor() {
    int top = TopRow();
    if (cursor.row < VisibleRows() - 1) {
        ++cursor.row;
    } else if (top < kRowCount - VisibleRows()) {
        scroll_bar_->SetValue(top + 1);
    }
    RedrawCursor();
}

void PatternGridView::ShowPlayRow(uint8_t play_row, uint8_t last_shown_row) {
    int top = TopRow();
    int visible = VisibleRows();
    // Scrolling to the top may still leave the play row below the view: with 10 visible rows, play
    // row 20 is not less than 0 + 10, so the code goes on to put the top at 20.
    if (play_row < top) {
        scroll_bar_->SetValue(0);
        top = 0;
    }
    if (play_row < top + visible) {
        if (last_shown_row >= top && last_shown_row < top + visible) {
            DrawRow(last_shown_row - top, kLevelNormal);
        }
        DrawRow(play_row - top, kLevelHighlight);
        return;
    }
    top = std::min<int>(play_row, kRowCount - visible);
    // The bar must hold the new top before the drawing calls, since DrawRows reads it back through
    // TopRow.
    scroll_bar_->SetValueWithoutNotify(top);
    DrawRows();
    DrawRow(play_row - top, kLevelHighlight);
}

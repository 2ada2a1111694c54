#pragma once
// The grid of a pattern editor: one screen line per pattern row, a six-column row label and
// the eight channels as eight-cell slots. It carries its window's editing state (cursor, block
// selection, current sample, volume, octave) and draws the cursor, the selection and the play
// row. It never takes the focus or handles events; its window does.
//
// The top row (the pattern row on the first line) is the value of the window's vertical scroll
// bar, 0 .. 64 - visible rows; visible rows = the view's height. Cursor moves and single-slot
// edits redraw two slots; the whole grid is drawn only for scrolling, pattern changes and block
// operations.
#include <array>
#include <cstdint>

#include "editor/block_selection.h"
#include "editor/editing_state.h"
#include "editor/grid_cursor.h"
#include "platform/tv/draw_buffer.h"
#include "platform/tv/view.h"
#include "song/song.h"

namespace tv {
class ScrollBar;
}

// Note names by note value: "C-1" .. "B-5" for 0..59, "???" for 60 and 61, blanks for 62, 63.
extern const std::array<std::array<char, 3>, 64> NoteNames;

// Slot parts, each drawn in its own colour.
constexpr int kSamplePart = 0;   // sample number, the blanks of a null slot
constexpr int kNotePart = 1;     // note name, "--VOL"
constexpr int kVolumePart = 2;   // volume digit
constexpr int kCommandPart = 3;  // command letter and parameter
// Highlight levels: normal, cursor or play row, and either of those inside the selection.
constexpr int kLevelNormal = 0;
constexpr int kLevelHighlight = 1;
// Fixed text attributes by level and part; they do not come from the palette.
extern const uint8_t SlotColours[3][4];

// Grid geometry: the row label takes columns 0..5, channel k's slot 6 + 9k .. 13 + 9k and its
// separator 14 + 9k.
constexpr int kGridLabelWidth = 6;
constexpr int kSlotWidth = 8;
constexpr int kChannelStride = 9;
constexpr int kGridWidth = kGridLabelWidth + kChannelCount * kChannelStride;  // 78
inline constexpr int SlotColumn(int channel) {
    return kGridLabelWidth + kChannelStride * channel;
}

class PatternGridView : public tv::View {
  public:
    // `scroll_bar` is the window's vertical scroll bar, whose value is the top row.
    PatternGridView(const tv::Rect& bounds, const Pattern* shown, tv::ScrollBar& scroll_bar);

    void Draw() override;

    // Writes one slot at `level` (kLevelNormal or kLevelHighlight), one level higher when the
    // selection is shown and the slot lies inside it.
    void DrawSlot(int visible_row, int channel, int level);
    void DrawRow(int visible_row, int level);
    // Every visible row: label, slots at level 0 and separators.
    void DrawRows();
    // The slot where the cursor was drawn at level 0, the cursor at level 1.
    void RedrawCursor();
    // After a single-slot edit: redraws the edited slot, moves the cursor one row down
    // (scrolling at the last visible row, staying at pattern row 63) and draws it.
    void AdvanceCursor();
    // Tracking: highlights `play_row` and removes the highlight of `last_shown_row` (absolute
    // rows). A play row above the view scrolls to the top; one below it puts the top at
    // min(play row, 64 - visible rows) and redraws the grid without the cursor.
    void ShowPlayRow(uint8_t play_row, uint8_t last_shown_row);

    int TopRow() const;
    int VisibleRows() const { return Size().y; }
    int CursorPatternRow() const { return TopRow() + cursor.row; }
    const Slot& CursorSlot() const { return pattern->At(CursorPatternRow(), cursor.channel); }
    // The pattern number of `pattern` in the Song's store.
    int PatternNumber() const;

    // The editing state of the window, in three groups.
    const Pattern* pattern;
    GridCursor cursor;
    BlockSelection selection;
    EditingState editing;

  private:
    // The eight cells of `slot` at `level` into the line buffer from column x.
    void ComposeSlot(int x, const Slot& slot, int level);
    // `level`, one higher inside the shown selection.
    int LevelAt(int pattern_row, int channel, int level) const;

    tv::ScrollBar* scroll_bar_;
    tv::DrawBuffer line_buffer_;  // one slot's cells are composed here
};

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
    PatternGridView(const tv::Rect& bounds, Pattern* shown, tv::ScrollBar& scroll_bar);

    void Draw() override;

    // Writes one slot at `level` (kLevelNormal or kLevelHighlight), one level higher when the
    // selection is shown and the slot lies inside it.
    void DrawSlot(int visible_row, int channel, int level);
    void DrawRow(int visible_row, int level);
    // Every visible row: label, slots at level 0 and separators.
    void DrawRows();
    // The previous cursor slot at level 0, the cursor at level 1; previous cursor := cursor.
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
    int CursorPatternRow() const { return TopRow() + cursor_row; }
    Slot& CursorSlot() { return pattern->At(CursorPatternRow(), cursor_channel); }
    bool InSelection(int pattern_row, int channel) const;
    tv::ScrollBar& ScrollBar() const { return *scroll_bar_; }
    // The pattern number of `pattern` in the Song's store.
    int PatternNumber() const;

    Pattern* pattern;
    tv::DrawBuffer line_buffer;  // one slot's cells are composed here
    int16_t selection_start_channel = 0;
    int16_t selection_start_row = 0;  // absolute pattern rows
    int16_t selection_end_channel = 0;
    int16_t selection_end_row = 0;
    bool extending = false;           // a Shift extension of the selection is in progress
    bool selection_shown = false;     // highlighted, and what the block operations work on
    uint8_t current_sample = 0;       // 0..63, written with new notes
    uint8_t current_volume = 15;      // 0..15, written with new notes
    uint8_t octave = 1;               // 0..3, shown as 1..4
    uint8_t note = 0;                 // the note value last entered, 0..59
    uint8_t previous_cursor_row = 0;  // where the cursor highlight was last drawn
    uint8_t previous_cursor_channel = 0;
    uint8_t cursor_row = 0;  // relative to the top row, 0 .. visible rows - 1
    uint8_t cursor_channel = 0;

  private:
    // The eight cells of `slot` at `level` into the line buffer from column x.
    void ComposeSlot(int x, const Slot& slot, int level);
    // `level`, one higher inside the shown selection.
    int LevelAt(int pattern_row, int channel, int level) const;

    tv::ScrollBar* scroll_bar_;
};

#pragma once
// A pattern editor window: edits one Pattern of the Song through its PatternGridView (the whole
// interior) with a vertical scroll bar on the right frame edge and a status line on the bottom
// frame line. It handles every key, mouse press and command for its grid. While the Player
// plays it ignores all input but its scroll bar's change notification, so the Song is never
// changed while the interrupt reads it.
#include <cstdint>
#include <string>

#include "editor/block_operations.h"
#include "platform/tv/window.h"
#include "song/song.h"

namespace tv {
class ScrollBar;
}
class PatternGridView;
class BlockSelection;
struct EditingState;

class PatternEditorWindow : public tv::Window {
  public:
    // Visible rows = height - 2; the scroll bar ranges over 0 .. 66 - height.
    PatternEditorWindow(const tv::Rect& bounds, uint8_t pattern, uint8_t current_sample);
    // Frees the window's PatternEditorTable entry if it still holds one.
    ~PatternEditorWindow() override;

    // "Pattern: " and the pattern number as three-character number text.
    std::string GetTitle(int max_length) override;
    // The window, then the status line over the bottom frame line.
    void Draw() override;
    // A new size (dragging, zooming) re-fits the interior at once: LayoutInterior.
    void ChangeBounds(const tv::Rect& bounds) override;
    // Frees the window's PatternEditorTable entry, then closes.
    void Close() override;
    void HandleEvent(tv::Event& event) override;

    // Slot editing at the cursor; each sets the Song modified.
    void EnterNote(uint8_t offset);  // octave * 12 + offset, sounded at once
    void ClearSlot();
    void EditSampleField();
    void EditVolumeField();
    void EditCommandField();
    void InsertSlot();
    void DeleteSlot();
    // The cursor's row becomes the shown pattern's break row.
    void SetBreakRow();
    // Shows another pattern; cursor, top row, selection and editing state stay.
    void SwitchPattern(uint8_t pattern);

    // Single steps of the editing state and the pattern's tempo, refused at their limits; each
    // rewrites its own status field.
    void ChangeOctave(int step);
    void ChangeSample(int step);
    void ChangeVolume(int step);
    void ChangeTempo(int step);
    // Cursor keys.
    void MoveCursorLeft();
    void MoveCursorRight();
    void MoveCursorUp();
    void MoveCursorDown();
    void PageUp();
    void PageDown();

    // Status line fields.
    void DrawStatusLine();
    void DrawOctaveField();
    void DrawSampleField();
    void DrawVolumeField();
    void DrawTempoField();

    // The pattern shown, 0..127, and its Pattern.
    uint8_t PatternNumber() const { return pattern_number_; }
    const Pattern& ShownPattern() const { return *Song().patterns[pattern_number_]; }
    // The window's PatternEditorTable index, or 255 when it holds none.
    uint8_t TableIndex() const;

    // The grid's top row (its scroll bar's value) and its visible rows.
    int TopRow() const;
    int VisibleRows() const;
    // The scroll bar's value := `top`, kept within its range; the grid redraws on the change.
    void ScrollTo(int top);
    // Tracking: see PatternGridView::ShowPlayRow.
    void ShowPlayRow(uint8_t play_row, uint8_t last_shown_row);

    // The cursor: visible row, channel, absolute pattern row, and its slot.
    int CursorRow() const;
    int CursorChannel() const;
    int CursorPatternRow() const;
    const Slot& CursorSlot() const;
    // Moves the cursor without drawing it; the next redraw of the grid shows it there.
    void PlaceCursor(int visible_row, int channel);
    // Moves the cursor and redraws the two slots it leaves and enters.
    void MoveCursor(int visible_row, int channel);

    const EditingState& Editing() const;
    const BlockSelection& Selection() const;
    // The selection when it is shown, otherwise the cursor slot.
    SlotBlock TargetBlock() const;
    // The selection := `selection`, drawn by the next RedrawGrid.
    void SetSelection(const BlockSelection& selection);
    void RedrawGrid();

  private:
    // Fits the scroll bar's range and the cursor to the window's size.
    void LayoutInterior();
    void FreeTableEntry();
    void HandleMouseDown(tv::Event& event);
    void HandleKeyDown(tv::Event& event);
    void HandleCommand(tv::Event& event);
    // Ends the extension and hides a shown selection, redrawing the grid then; true when it
    // was shown.
    bool HideSelection();
    // Runs an entry field of `length` characters over grid columns from `column` on the
    // cursor's line; returns the text (0xFF alone for Esc, empty for Enter at once).
    std::string RunEntryField(int column, uint8_t length);
    // The cursor slot := `slot` (a Song operation), then AdvanceCursor.
    void WriteCursorSlot(const Slot& slot);

    PatternGridView* grid_ = nullptr;
    tv::ScrollBar* scroll_bar_ = nullptr;  // its value is the grid's top row
    uint8_t pattern_number_ = 0;           // 0..127
};

#pragma once
// A pattern editor window: edits one Pattern of the Song through its PatternGridView (the whole
// interior) with a vertical scroll bar on the right frame edge and a status line on the bottom
// frame line. It handles every key, mouse press and command for its grid. While the Player
// plays it ignores all input but its scroll bar's change notification, so the Song is never
// changed while the interrupt reads it.
#include <cstdint>
#include <string>

#include "platform/tv/window.h"
#include "song/song.h"

namespace tv {
class ScrollBar;
}
class PatternGridView;

class PatternEditorWindow : public tv::Window {
  public:
    // Visible rows = height - 2; the scroll bar ranges over 0 .. 66 - height.
    PatternEditorWindow(const tv::Rect& bounds, uint8_t pattern, uint8_t current_sample);
    // Frees the window's PatternEditorTable entry if it still holds one.
    ~PatternEditorWindow() override;

    // "Pattern: " and the pattern number as three-character number text.
    std::string GetTitle(int max_length) override;
    // The window, LayoutInterior, then the status line over the bottom frame line.
    void Draw() override;
    void Zoom() override;
    // Frees the window's PatternEditorTable entry, then closes.
    void Close() override;
    void HandleEvent(tv::Event& event) override;

    // Fits the scroll bar's range, the cursor and the grid to the window's size.
    void LayoutInterior();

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

    Pattern& ShownPattern() const { return *Song().patterns[pattern_number]; }
    // The window's PatternEditorTable index, or 255 when it holds none.
    uint8_t TableIndex() const;

    PatternGridView* grid = nullptr;
    tv::ScrollBar* scroll_bar = nullptr;  // its value is the grid's top row
    uint8_t pattern_number = 0;           // 0..127

  private:
    void FreeTableEntry();
    void HandleMouseDown(tv::Event& event);
    void HandleKeyDown(tv::Event& event);
    void HandleCommand(tv::Event& event);
    // Runs an entry field of `length` characters over grid columns from `column` on the
    // cursor's line; returns the text (0xFF alone for Esc, empty for Enter at once).
    std::string RunEntryField(int column, uint8_t length);
};

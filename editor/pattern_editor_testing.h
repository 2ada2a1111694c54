#pragma once
// Test fixture for the pattern editors: a fresh session, an application on an 80 x 25 headless
// screen as the window surface, recorded notices and a virtual PC without a card (note
// previews write to ports nobody answers). Events go straight to the application, one at a
// time; an entry field opened by a key reads the characters queued on the screen before.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "editor/block_selection.h"
#include "editor/editor_parts.h"
#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"
#include "platform/pc/machine.h"
#include "platform/tv/test_support.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "ui/application_surface.h"

class PatternEditorTest : public SessionTest<EditorLayers> {
  protected:
    PatternEditorTest();
    ~PatternEditorTest() override;

    // An editor in the ordinary placement; fails the test when refused.
    PatternEditorWindow& Open(uint8_t pattern = 0);
    // An editor with the given bounds on the desktop (not in the editor table).
    PatternEditorWindow& OpenAt(const tv::Rect& bounds, uint8_t pattern = 0);

    // Handles one event and shows the screen.
    void Send(tv::Event event);
    void Key(uint16_t key_code, uint8_t shift = 0) { Send(tv::Event::Key(key_code, shift)); }
    // One key press per character, with the scan codes of a US keyboard.
    void Type(std::string_view text);
    // Keys an entry field will read: one per character, '\r' for Enter, '\x1B' for Esc.
    void QueueText(std::string_view text);
    void Click(const PatternEditorWindow& window, tv::Point in_window);

    // The screen cell of grid column `column` on visible row `row`; the grid fills the
    // window's interior from (1, 1).
    static tv::Point GridCell(const PatternEditorWindow& window, int column, int row);
    // The screen cells of visible row `row`, channel `channel` of the window's grid.
    tv::Point SlotCell(const PatternEditorWindow& window, int row, int channel) const;
    std::string SlotText(const PatternEditorWindow& window, int row, int channel) const;
    uint8_t SlotAttr(const PatternEditorWindow& window, int row, int channel, int cell = 0) const;
    // Columns 0..5 of a grid row.
    std::string RowLabel(const PatternEditorWindow& window, int row) const;
    // The pattern row labelled on the grid's first line.
    int TopRowShown(const PatternEditorWindow& window) const;
    // The top frame line of the window, with its title.
    std::string Title(const PatternEditorWindow& window) const;
    // The pattern number in the window's title, or -1 when the title shows none.
    int PatternShown(const PatternEditorWindow& window) const;
    // The bottom frame line of the window.
    std::string StatusLine(const PatternEditorWindow& window) const;

    Slot& At(int pattern, int row, int channel) {
        return Song().patterns[pattern]->At(row, channel);
    }

    pc::TestDos dos;
    pc::Machine machine{dos};
    RecordingNotices notices;
    tv::HeadlessScreen screen{80, 25};
    tv::testing::RecordingApp app{screen};
    ApplicationSurface surface{app};
};

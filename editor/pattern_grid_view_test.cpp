/*
 * Checks the grid by what reaches the screen: the tests open an editor window through the
 * PatternEditorTest fixture and read characters and attributes back from its cells. Slots that
 * should appear are set before the window opens, while later changes to the settings, break row or
 * selection need RedrawGrid to show. After direct calls on the window, app.UpdateScreen() runs
 * before the screen is read. The last test compares whole screens instead, to prove how little a
 * cursor move or a note entry repaints.
 */
#include "editor/pattern_grid_view.h"

#include <gtest/gtest.h>

#include "editor/pattern_editor_testing.h"
#include "platform/tv/keys.h"
#include "platform/tv/palette.h"

namespace {

class PatternGridViewTest : public PatternEditorTest {};

// `index` counts from 1, so index 3 reads element 7 + 3 = 10.
uint8_t WindowColour(int index) {
    // Blue window palette entries 1..8 are application entries 8..15.
    return tv::StandardAppPalette(tv::apColor)[7 + index];
}

TEST_F(PatternGridViewTest, SlotTextsByKind) {
    struct Case {
        Slot slot;
        const char* text;
    };
    // In the note cases the first byte holds the note times 4 plus the sample's upper two bits,
    // and the second the sample's low four bits and the volume. For note 61 and sample 50, 61 * 4
    // + 3 = 0xF7, then 0x25 gives 2 and volume 5.
    const Case cases[] = {
        {{0x00, 0x0F, 0xFF}, "00C-1F--"},  // note 0, sample 0, volume 15, no command
        {{0x00, 0x0F, 0x3A}, "00C-1FdA"},  // command d, parameter A
        {{0xFF, 0xFF, 0x54}, "      f4"},  // null slot with a command
        {{0xFE, 0x07, 0xFF}, "--VOL7--"},  // volume only
        {{0xF0, 0x00, 0xFF}, "00???0--"},  // note 60
        {{0xF7, 0x25, 0x00}, "50???5a0"},  // note 61, sample 3 * 16 + 2
        {{0xF8, 0x00, 0xFF}, "00   0--"},  // note 62
        {{0xFD, 0x1C, 0x7F}, "17   ChF"},  // note 63, sample 16 + 1
        {{0xEF, 0x9A, 0xFF}, "57B-5A--"},  // note 59, sample 3 * 16 + 9
        {{0x31, 0x4F, 0x11}, "20C-2Fb1"},  // note 12, sample 16 + 4
    };
    // Cases fill eight channels per row from row 1, leaving row 0 to the cursor; case 9 lands in
    // row 2, channel 1.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        At(0, 1 + i / 8, i % 8) = cases[i].slot;
    PatternEditorWindow& window = OpenAt({0, 0, 80, 23});
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(SlotText(window, 1 + i / 8, i % 8), cases[i].text) << "case " << i;
    }
}

TEST_F(PatternGridViewTest, SlotPartsHaveFixedColours) {
    At(0, 1, 1) = {0x00, 0x0F, 0x3A};
    At(0, 1, 2) = {0xFE, 0x07, 0xFF};
    At(0, 1, 3) = {0xFF, 0xFF, 0xFF};
    PatternEditorWindow& window = Open();
    // The cells run as two for the sample, three for the note, one for the volume and two for the
    // command. A volume-only slot uses the note colour for its first five cells, a null slot the
    // sample colour for its first six.
    const uint8_t note_slot[8] = {0x1A, 0x1A, 0x1B, 0x1B, 0x1B, 0x1F, 0x1E, 0x1E};
    const uint8_t volume_slot[8] = {0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1F, 0x1E, 0x1E};
    const uint8_t null_slot[8] = {0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1E, 0x1E};
    for (int cell = 0; cell < 8; ++cell) {
        EXPECT_EQ(SlotAttr(window, 1, 1, cell), note_slot[cell]) << cell;
        EXPECT_EQ(SlotAttr(window, 1, 2, cell), volume_slot[cell]) << cell;
        EXPECT_EQ(SlotAttr(window, 1, 3, cell), null_slot[cell]) << cell;
    }
    // The cursor (row 0, channel 0) is on grey.
    EXPECT_EQ(SlotAttr(window, 0, 0, 0), 0x7A);
    EXPECT_EQ(SlotAttr(window, 0, 0, 6), 0x7E);
}

TEST_F(PatternGridViewTest, RowLabelsAndSeparators) {
    // Row 10 and sample 15 are values whose two digits differ between the bases: 10 against 0A,
    // and 15 against 0F.
    At(0, 10, 0) = {0x00, 0xF5, 0xFF};  // sample 15
    PatternEditorWindow& window = OpenAt({0, 0, 80, 23});
    EXPECT_EQ(RowLabel(window, 10), "  10 \xB3");
    EXPECT_EQ(SlotText(window, 10, 0), "15C-15--");
    tv::Point label = GridCell(window, 2, 10);
    EXPECT_EQ(screen.AttrAt(label.x, label.y), WindowColour(1));
    EXPECT_EQ(screen.AttrAt(label.x + 3, label.y), WindowColour(2));
    // A separator after every channel, the last at grid column 77.
    for (int channel = 0; channel < 8; ++channel) {
        tv::Point at = GridCell(window, 14 + 9 * channel, 10);
        EXPECT_EQ(screen.CharAt(at.x, at.y), 179) << channel;
        EXPECT_EQ(screen.AttrAt(at.x, at.y), WindowColour(2)) << channel;
    }

    Settings().hex_display = 1;
    window.RedrawGrid();
    app.UpdateScreen();
    EXPECT_EQ(RowLabel(window, 10), "  0A \xB3");
    EXPECT_EQ(SlotText(window, 10, 0), "0FC-15--") << "sample in hex, volume digit alike";
}

TEST_F(PatternGridViewTest, BreakRowMarkFollowsTheBreakRow) {
    Song().break_row[0] = 5;
    PatternEditorWindow& window = Open();
    EXPECT_EQ(RowLabel(window, 5), "EP05 \xB3");
    tv::Point mark = GridCell(window, 0, 5);
    EXPECT_EQ(screen.AttrAt(mark.x, mark.y), WindowColour(3));
    EXPECT_EQ(RowLabel(window, 4), "  04 \xB3");

    Song().break_row[0] = 30;  // below the ten visible rows
    window.RedrawGrid();
    app.UpdateScreen();
    for (int row = 0; row < window.VisibleRows(); ++row) {
        EXPECT_EQ(RowLabel(window, row).substr(0, 2), "  ") << row;
    }
    window.ScrollTo(25);  // rows 25..34
    app.UpdateScreen();
    EXPECT_EQ(RowLabel(window, 5), "EP30 \xB3");
}

TEST_F(PatternGridViewTest, SelectionRaisesTheLevel) {
    PatternEditorWindow& window = Open();
    BlockSelection selection;
    // The far corner belongs to the selection: slot (1, 1) is raised, while (1, 2) and (2, 0) are
    // outside.
    selection.Show({0, 0, 1, 1}, false);
    window.SetSelection(selection);
    window.RedrawGrid();
    app.UpdateScreen();
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x3A) << "cursor inside the selection: cyan";
    EXPECT_EQ(SlotAttr(window, 1, 1), 0x7A) << "inside the selection: grey";
    EXPECT_EQ(SlotAttr(window, 1, 2), 0x1A) << "outside: blue";
    EXPECT_EQ(SlotAttr(window, 2, 0), 0x1A);

    // RedrawCursor repaints the old slot at level 0, and LevelAt raises it to 1 because it is
    // still selected.
    window.MoveCursor(0, 2);
    app.UpdateScreen();
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x7A) << "the old cursor slot back to the selection's level";
    EXPECT_EQ(SlotAttr(window, 0, 2), 0x7A) << "cursor outside the selection: grey";
}

TEST_F(PatternGridViewTest, ShowPlayRowBelowTheViewPutsTheTopAtTheLastPage) {
    PatternEditorWindow& window = OpenAt({0, 0, 80, 22});  // 20 visible rows
    ASSERT_EQ(window.VisibleRows(), 20);
    window.ShowPlayRow(63, 0);
    app.UpdateScreen();
    EXPECT_EQ(TopRowShown(window), 44);
    EXPECT_EQ(RowLabel(window, 0), "  44 \xB3");
    for (int channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(SlotAttr(window, 19, channel), 0x7A) << channel;
    }
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x1A) << "no cursor highlight drawn";

    // Inside the view: the last row shown goes back to normal, the new one is highlighted.
    window.ShowPlayRow(50, 63);
    app.UpdateScreen();
    EXPECT_EQ(TopRowShown(window), 44);
    EXPECT_EQ(SlotAttr(window, 19, 3), 0x1A);
    EXPECT_EQ(SlotAttr(window, 6, 3), 0x7A);

    // Above the view: back to the top.
    window.ShowPlayRow(2, 50);
    app.UpdateScreen();
    // Row 2 is above top 44, so the view returns to 0; row 50 is then out of view and needs no
    // repaint.
    EXPECT_EQ(TopRowShown(window), 0);
    EXPECT_EQ(RowLabel(window, 0), "  00 \xB3");
    EXPECT_EQ(SlotAttr(window, 2, 5), 0x7A);
}

// The cells that differ between two screens, as (x, y).
std::vector<tv::Point> ChangedCells(const tv::ScreenBuffer& before, const tv::ScreenBuffer& after) {
    std::vector<tv::Point> changed;
    // The loops follow the size of `after`, so `before` must be at least as large.
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            if (!(before.At(x, y) == after.At(x, y))) changed.push_back({x, y});
        }
    }
    return changed;
}

// Every cell of the two slots that start at `a` and `b` changed, and nothing else.
void ExpectChangesIn(const std::vector<tv::Point>& changed, tv::Point a, tv::Point b) {
    // ChangedCells lists a cell at most once, so 16 entries that all lie in two separate
    // eight-cell slots mean that both slots changed completely.
    EXPECT_EQ(changed.size(), 16u);
    for (tv::Point p : changed) {
        bool in_a = p.y == a.y && p.x >= a.x && p.x < a.x + 8;
        bool in_b = p.y == b.y && p.x >= b.x && p.x < b.x + 8;
        EXPECT_TRUE(in_a || in_b) << p.x << "," << p.y;
    }
}

TEST_F(PatternGridViewTest, CursorMoveAndNoteEntryRewriteTwoSlots) {
    PatternEditorWindow& window = Open();
    // Changed behind the editor's back: it stays as drawn unless the whole grid is redrawn.
    At(0, 5, 5) = {0x00, 0x0F, 0xFF};

    // The snapshot is a copy, so the key press cannot alter it. Blank cells count as changed too,
    // because moving between normal and highlight changes the attribute of each cell in a slot.
    tv::ScreenBuffer before = screen.Screen();
    Key(tv::kbRight);
    ExpectChangesIn(ChangedCells(before, screen.Screen()), SlotCell(window, 0, 0),
                    SlotCell(window, 0, 1));
    EXPECT_EQ(SlotText(window, 5, 5), "      --");

    before = screen.Screen();
    // The note goes into row 0, channel 1, and the cursor steps down to row 1, so the edited slot
    // and the new cursor slot are the two that change.
    Type("z");
    ExpectChangesIn(ChangedCells(before, screen.Screen()), SlotCell(window, 0, 1),
                    SlotCell(window, 1, 1));
    EXPECT_EQ(SlotText(window, 5, 5), "      --");
}

}  // namespace

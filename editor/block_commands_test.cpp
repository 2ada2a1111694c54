// The block commands and selection keys through a pattern editor window on the headless screen.
#include "editor/block_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <utility>

#include "editor/pattern_editor_testing.h"
#include "editor/slot_clipboard.h"
#include "platform/tv/commands.h"
#include "platform/tv/keys.h"
#include "song/change_log.h"
#include "ui/commands.h"

namespace {

constexpr uint16_t kbAltO = 0x1800;
constexpr uint16_t kbAltN = 0x3100;
constexpr uint16_t kbAltA = 0x1E00;
constexpr uint16_t kbSpace = 0x3920;

Slot NoteSlot(uint8_t note, uint8_t sample = 1, uint8_t volume = 9) {
    Slot slot;
    SetSlotNote(slot, note, sample, volume);
    return slot;
}

bool IsCleared(const Slot& slot) {
    return slot.byte0 == 0xFF && slot.byte1 == 0xFF && slot.byte2 == 0xFF;
}

struct Block {
    int first_channel, first_row, last_channel, last_row;
    bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Block& b) {
    return out << "(" << b.first_channel << "," << b.first_row << ")-(" << b.last_channel << ","
               << b.last_row << ")";
}

class BlockCommandsTest : public PatternEditorTest {
  protected:
    void SetUp() override { SlotClipboard() = SlotClipboardRecord{}; }

    void Command(uint16_t command) { Send(tv::Event::Command(command)); }
    void ShiftKey(uint16_t key_code) { Key(key_code, tv::kbLeftShift); }
    // Moves the cursor with plain arrow keys from row 0, channel 0.
    void MoveTo(int row, int channel) {
        for (int i = 0; i < row; ++i) Key(tv::kbDown);
        for (int i = 0; i < channel; ++i) Key(tv::kbRight);
    }
    static Block Selection(const PatternEditorWindow& window) {
        const SlotBlock& corners = window.Selection().Corners();
        return {corners.first_channel, corners.first_row, corners.last_channel, corners.last_row};
    }
};

TEST_F(BlockCommandsTest, CopyWithoutASelectionCopiesAndHighlightsTheCursorSlot) {
    At(0, 2, 3) = NoteSlot(20);
    PatternEditorWindow& window = Open();
    MoveTo(2, 3);
    Command(tv::cmCopy);
    EXPECT_TRUE(window.Selection().Shown());
    EXPECT_EQ(Selection(window), (Block{3, 2, 3, 2}));
    // The copied slot is drawn one level up (inside the selection) while the cursor is on it.
    EXPECT_NE(SlotAttr(window, 2, 3), SlotAttr(window, 2, 4));

    Key(tv::kbDown);  // a plain key hides the selection
    EXPECT_FALSE(window.Selection().Shown());
    Command(tv::cmPaste);
    EXPECT_EQ(SlotNote(At(0, 3, 3)), 20);
    EXPECT_EQ(KindOf(At(0, 4, 3)), SlotKind::kNull);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(Selection(window), (Block{3, 3, 3, 3}));
}

TEST_F(BlockCommandsTest, APasteInAnotherWindowPutsTheSlotsOfCopyTime) {
    At(0, 0, 0) = NoteSlot(5);
    PatternEditorWindow& source = Open(0);
    Command(tv::cmCopy);
    At(0, 0, 0) = NoteSlot(40);
    PatternEditorWindow& target = Open(1);
    ASSERT_NE(&source, &target);
    Command(tv::cmPaste);
    EXPECT_EQ(SlotNote(At(1, 0, 0)), 5);
}

TEST_F(BlockCommandsTest, ShiftSelectionStopsAtItsStartAndFollowsTheCursor) {
    PatternEditorWindow& window = Open();
    MoveTo(4, 2);
    ShiftKey(tv::kbLeft);  // at the start channel: nothing moves
    ShiftKey(tv::kbUp);    // at the start row: nothing moves
    EXPECT_EQ(window.CursorChannel(), 2);
    EXPECT_EQ(window.CursorPatternRow(), 4);
    EXPECT_EQ(Selection(window), (Block{2, 4, 2, 4}));

    ShiftKey(tv::kbRight);
    ShiftKey(0x5032);  // keypad 2 with NumLock off and Shift: Down
    EXPECT_EQ(Selection(window), (Block{2, 4, 3, 5}));
    EXPECT_TRUE(window.Selection().Shown());

    // Letters with Shift are not editing keys.
    ShiftKey(tv::KeyCodeForChar('Z'));
    EXPECT_EQ(KindOf(At(0, 5, 3)), SlotKind::kNull);
}

// Keys by letter: D Down, U Up, N PgDn, P PgUp; lower case with Shift.
uint16_t KeyForLetter(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'D':
            return tv::kbDown;
        case 'U':
            return tv::kbUp;
        case 'N':
            return tv::kbPgDn;
        default:
            return tv::kbPgUp;
    }
}

// The selection's rows after plain keys from the top, then Shift keys; then Copy, Paste and
// Invert Paste into another pattern write exactly the selected rows. Ten rows are visible.
TEST_F(BlockCommandsTest, ShiftKeysKeepTheSelectionOrderedAndPastesWriteExactlyItsRows) {
    struct Case {
        const char* keys;  // plain keys, then Shift keys
        int first_row, last_row;
        int top_row;  // after the keys
    };
    const Case cases[] = {
        {"pd", 0, 1, 0},                   // at the top: Shift+PgUp does nothing
        {"DDDDDpd", 5, 6, 0},              // inside the first page
        {"DDDDDDDDDpd", 9, 10, 1},         // the last line: Shift+Down scrolls
        {"Npd", 19, 20, 11},               // Shift+PgUp at the start row does nothing
        {"NUUUUUUUUUpd", 10, 11, 10},      // the start on the first line
        {"NNNNNNpd", 63, 63, 54},          // row 63: nothing below
        {"DDDnnpd", 3, 11, 10},            // a page up from row 29 goes to row 10
        {"NUUUUdddpd", 15, 16, 7},         // a page up stops at the start row, on the last line
        {"DDDDDnnnnnnpppppppd", 5, 6, 4},  // pages down and up back to the start row
        {"DDDn", 3, 19, 10},               // a page down ends at 2V - 1 + T
        {"NNNNNDn", 60, 63, 54},           // ... and at row 63 at most
    };
    for (int row = 0; row < kRowCount; ++row) {
        Slot slot = NoteSlot(static_cast<uint8_t>(row % 60));
        slot.byte2 = static_cast<uint8_t>(row);  // every row its own slot
        At(1, row, 0) = slot;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        for (int row = 0; row < kRowCount; ++row)
            for (int channel = 0; channel < kChannelCount; ++channel) At(2, row, channel) = Slot{};
        PatternEditorWindow& source = Open(1);
        for (const char* key = c.keys; *key; ++key) {
            Key(KeyForLetter(*key),
                std::islower(static_cast<unsigned char>(*key)) ? tv::kbLeftShift : uint8_t{0});
        }
        EXPECT_EQ(Selection(source), (Block{0, c.first_row, 0, c.last_row}));
        EXPECT_EQ(source.CursorPatternRow(), c.last_row) << "the cursor is the end corner";
        EXPECT_EQ(TopRowShown(source), c.top_row);
        Command(tv::cmCopy);

        PatternEditorWindow& target = Open(2);
        Command(tv::cmPaste);
        Key(tv::kbRight);
        Command(cmInvertPaste);
        const int height = c.last_row - c.first_row + 1;
        for (int row = 0; row < kRowCount; ++row) {
            const Slot& pasted = At(2, row, 0);
            const Slot& inverted = At(2, row, 1);
            if (row < height) {
                EXPECT_EQ(int{pasted.byte2}, c.first_row + row) << row;
                EXPECT_EQ(int{inverted.byte2}, c.last_row - row) << row;
            } else {
                EXPECT_TRUE(IsCleared(pasted)) << row;
                EXPECT_TRUE(IsCleared(inverted)) << row;
            }
        }
        target.Close();
        source.Close();
        tv::FlushDestroyed();
    }
}

TEST_F(BlockCommandsTest, AShiftKeyAfterAMousePressSelectsFromThePressedSlot) {
    PatternEditorWindow& window = Open();
    MoveTo(5, 0);
    ShiftKey(tv::kbDown);
    Click(window, {1 + SlotColumn(1), 1 + 1});  // row 1, channel 1
    ShiftKey(tv::kbDown);
    EXPECT_TRUE(window.Selection().Shown());
    EXPECT_EQ(Selection(window), (Block{1, 1, 1, 2}));
    EXPECT_EQ(SlotAttr(window, 1, 1), 0x7A) << "inside the selection";
    EXPECT_EQ(SlotAttr(window, 2, 1), 0x3A) << "the cursor inside the selection";
}

TEST_F(BlockCommandsTest, SelectBeginningAndEndMakeARectangleOnlyInOrder) {
    PatternEditorWindow& window = Open();
    MoveTo(3, 1);
    Command(cmSelectEnd);  // end before start: not shown yet... end (1,3) >= start (0,0)
    EXPECT_TRUE(window.Selection().Shown());
    Key(tv::kbDown);
    EXPECT_FALSE(window.Selection().Shown());
    Command(cmSelectBegin);  // start (1,4) is below the end (1,3): nothing shown
    EXPECT_FALSE(window.Selection().Shown());
    Key(tv::kbUp);
    Key(tv::kbUp);
    Command(cmSelectBegin);
    EXPECT_TRUE(window.Selection().Shown());
    EXPECT_EQ(Selection(window), (Block{1, 2, 1, 3}));

    Command(cmSelectCurrentPattern);
    EXPECT_EQ(Selection(window), (Block{0, 0, 7, 63}));
}

// The scroll bar moves the cursor's pattern row without ending an extension; the selection
// stays a rectangle all the same.
TEST_F(BlockCommandsTest, TheSelectionStaysOrderedWhenTheScrollBarMovesTheCursor) {
    At(0, 0, 0) = NoteSlot(5);
    At(0, 6, 0) = NoteSlot(6);
    PatternEditorWindow& window = Open();
    ShiftKey(tv::kbDown);  // rows 0..1 of channel 0, the cursor on row 1
    window.ScrollTo(5);    // the cursor is on row 6 now
    Command(cmSelectBegin);
    EXPECT_FALSE(window.Selection().Shown()) << "a start below the end is no rectangle";
    Command(tv::cmClear);
    EXPECT_TRUE(IsCleared(At(0, 6, 0))) << "the cursor slot is cleared";
    EXPECT_EQ(SlotNote(At(0, 0, 0)), 5);

    // An extension from row 12; scrolled up, the cursor is above its start.
    PatternEditorWindow& other = Open(1);
    for (int i = 0; i < 12; ++i) Key(tv::kbDown);  // row 12 on the last line
    ShiftKey(tv::kbDown);                          // rows 12..13, the top row 4
    other.ScrollTo(0);                             // the cursor on row 9
    ShiftKey(tv::kbDown);
    EXPECT_EQ(Selection(other), (Block{0, 12, 0, 12})) << "the end is not above the start";
    ShiftKey(tv::kbRight);
    EXPECT_EQ(Selection(other), (Block{0, 12, 1, 12}));
}

// Every edit a key or a command makes is one step of the Song's change log.
TEST_F(BlockCommandsTest, EveryEditIsOneStepOfTheChangeLog) {
    At(0, 0, 0) = NoteSlot(0);
    Open();
    Command(tv::cmCopy);
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"Slot Paste", [&] { Key(tv::kbDown), Command(tv::cmPaste); }},
        {"Invert Paste", [&] { Key(tv::kbDown), Command(cmInvertPaste); }},
        {"Slot Clear", [&] { Command(tv::cmClear); }},
        {"Group Oct Increment", [&] { Key(tv::kbUp), Command(cmGroupOctIncrement); }},
        {"a note", [&] { Type("q"); }},
        {"Ins", [&] { Key(tv::kbUp), Key(tv::kbIns); }},
        {"Del", [&] { Key(tv::kbDel); }},
        {"Enter", [&] { Key(tv::kbEnter); }},
        {"Home", [&] { Key(tv::kbHome); }},
        {"Clear Current Pattern", [&] { Command(cmClearCurrentPattern); }},
    };
    for (const auto& [name, edit] : edits) {
        const int64_t before = SongChanges().Steps();
        edit();
        EXPECT_EQ(SongChanges().Steps() - before, 1) << name;
    }
}

TEST_F(BlockCommandsTest, OctaveIncrementIsRefusedOnB5) {
    At(0, 0, 0) = NoteSlot(0);   // C-1
    At(0, 1, 0) = NoteSlot(59);  // B-5
    PatternEditorWindow& window = Open();
    ShiftKey(tv::kbDown);
    Command(cmGroupOctIncrement);
    EXPECT_EQ(notices.Boxes(),
              (std::vector<Notice>{{NoticeKind::kError, "Sorry, but it`s as far as I can go."}}));
    EXPECT_EQ(SlotNote(At(0, 0, 0)), 0);
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(window.Selection().Shown());

    Command(cmGroupOctDecrement);  // C-1 cannot go down either
    EXPECT_EQ(notices.Boxes().size(), 2u);
    EXPECT_EQ(SlotNote(At(0, 1, 0)), 59);
}

TEST_F(BlockCommandsTest, OctaveShiftsOfAShownSelectionWithTheCursorOnANullSlot) {
    At(0, 0, 0) = NoteSlot(0);   // C-1
    At(0, 1, 0) = NoteSlot(47);  // B-4
    PatternEditorWindow& window = Open();
    ShiftKey(tv::kbDown);
    ShiftKey(tv::kbDown);  // the cursor on the null slot of row 2
    Command(cmGroupOctIncrement);
    EXPECT_EQ(SlotText(window, 0, 0), "01C-29--");
    EXPECT_EQ(SlotText(window, 1, 0), "01B-59--");
    EXPECT_EQ(SlotText(window, 2, 0), "      --");
    Command(cmGroupOctDecrement);
    EXPECT_EQ(SlotText(window, 0, 0), "01C-19--");
    EXPECT_EQ(SlotText(window, 1, 0), "01B-49--");
    EXPECT_TRUE(notices.Boxes().empty());
}

TEST_F(BlockCommandsTest, SlotClearOfASelectionClearsItAndMarksTheSongModified) {
    for (int row = 0; row < 4; ++row)
        for (int channel = 0; channel < 3; ++channel) At(0, row, channel) = NoteSlot(20);
    PatternEditorWindow& window = Open();
    MoveTo(1, 1);
    ShiftKey(tv::kbDown);
    ShiftKey(tv::kbRight);  // rows 1..2, channels 1..2
    ASSERT_FALSE(SongModified());
    Command(tv::cmClear);
    EXPECT_TRUE(SongModified());
    EXPECT_FALSE(window.Selection().Shown());
    for (int row = 0; row < 4; ++row) {
        for (int channel = 0; channel < 3; ++channel) {
            const bool inside = row >= 1 && row <= 2 && channel >= 1;
            EXPECT_EQ(IsCleared(At(0, row, channel)), inside) << row << "," << channel;
        }
    }
    EXPECT_EQ(SlotAttr(window, 2, 2), 0x7A) << "the cursor stays";
}

TEST_F(BlockCommandsTest, PastesWithoutACopyChangeNothing) {
    At(0, 0, 0) = NoteSlot(20);
    PatternEditorWindow& window = Open();
    for (uint16_t command : {tv::cmPaste, cmInvertPaste}) {
        Command(command);
        EXPECT_EQ(SlotText(window, 0, 0), "01G#29--") << command;
        EXPECT_FALSE(SongModified()) << command;
        EXPECT_FALSE(window.Selection().Shown()) << command;
    }
}

TEST_F(BlockCommandsTest, GroupEditWithOnlyNullSlotsAndSamplesChangesNothingButMarksModified) {
    At(0, 0, 0) = NoteSlot(3, 2, 7);
    Open();
    // No kind marked: closed with Esc, nothing changes and the Song stays unmodified.
    screen.PushText("9");
    screen.PushKey(tv::kbEsc);
    Command(cmGroupEdit);
    EXPECT_FALSE(SongModified());
    // Value "9", Tab to the kinds, down to "Set Null slots", mark it, then Ok.
    screen.PushText("9");
    screen.PushKey(tv::kbTab);
    screen.PushKey(tv::kbTab);
    screen.PushKey(tv::kbDown);
    screen.PushKey(tv::kbDown);
    screen.PushKey(kbSpace);
    screen.PushKey(kbAltO);
    Command(cmGroupEdit);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(SlotSample(At(0, 0, 0)), 2);
    EXPECT_EQ(KindOf(At(0, 0, 0)), SlotKind::kNote);
}

TEST_F(BlockCommandsTest, GroupEditCommands) {
    Slot with_command = NoteSlot(3);
    SetSlotCommand(with_command, 1, 2);
    At(0, 0, 0) = with_command;
    Open();
    auto run = [&](std::string_view value) {
        screen.PushText(value);
        screen.PushKey(tv::kbTab);
        screen.PushKey(tv::kbDown);
        screen.PushKey(tv::kbDown);  // Paste Commands
        screen.PushKey(tv::kbTab);
        screen.PushKey(kbSpace);  // Set Full Slots
        screen.PushKey(kbAltO);
        Command(cmGroupEdit);
    };
    run("");  // an empty value removes the command
    EXPECT_FALSE(SlotHasCommand(At(0, 0, 0)));

    run("f0");  // tempo 0 is an extended value: warned and stored as F1
    ASSERT_EQ(notices.Boxes().size(), 1u);
    EXPECT_EQ(notices.Boxes()[0].kind, NoticeKind::kWarning);
    EXPECT_EQ(At(0, 0, 0).byte2, 0x51);
}

TEST_F(BlockCommandsTest, PolymorphicPasteNeedsASingleChannel) {
    PatternEditorWindow& window = Open();
    ShiftKey(tv::kbRight);
    Command(tv::cmCopy);
    Key(tv::kbDown);
    Command(cmPolymorphicPaste);
    EXPECT_EQ(notices.Boxes(),
              (std::vector<Notice>{
                  {NoticeKind::kWarning, "Copied area is too complex to do Polymorphic Paste."}}));
    EXPECT_FALSE(window.Selection().Shown());
}

TEST_F(BlockCommandsTest, PolymorphicPasteClampsSpanAndAspect) {
    // 40 notes in channel 0 of pattern 1, copied; pasted at row 0 of pattern 0.
    for (int row = 0; row < 40; ++row) At(1, row, 0) = NoteSlot(static_cast<uint8_t>(row));
    Open(1);
    Command(cmSelectBegin);
    for (int row = 0; row < 39; ++row) ShiftKey(tv::kbDown);
    Command(tv::cmCopy);
    ASSERT_EQ(SlotClipboard().Height(), 40);
    Open(0);
    // A full field in insert mode takes no more characters: each is emptied first.
    auto run = [&](std::string_view span, std::string_view aspect) {
        screen.PushKey(tv::kbBack);
        screen.PushText(span);
        screen.PushKey(tv::kbTab);
        screen.PushKey(tv::kbBack);
        screen.PushText(aspect);
        screen.PushKey(tv::kbTab);
        screen.PushKey(kbSpace);  // Full Slot
        screen.PushKey(kbAltO);
        Command(cmPolymorphicPaste);
    };
    // Span 9 is 8 channels: with aspect 1 note i lands in channel (i + 1) mod 8.
    run("9", "1");
    for (int row = 0; row < 16; ++row) EXPECT_EQ(SlotNote(At(0, row, (row + 1) % 8)), row) << row;
    // Span 0 is one channel: everything stays in channel 0.
    run("0", "1");
    for (int row = 0; row < 40; ++row) EXPECT_EQ(SlotNote(At(0, row, 0)), row) << row;
    // Aspect 40 is 32: the 32nd counted note moves to the next channel.
    run("2", "40");
    EXPECT_EQ(SlotNote(At(0, 30, 0)), 30);
    EXPECT_EQ(SlotNote(At(0, 31, 1)), 31);
    EXPECT_EQ(KindOf(At(0, 31, 0)), SlotKind::kNull);
}

TEST_F(BlockCommandsTest, ComponentPasteOfNotesOntoANullSlot) {
    At(0, 0, 0) = NoteSlot(25, 4, 3);
    PatternEditorWindow& window = Open();
    Command(tv::cmCopy);
    Key(tv::kbRight);
    screen.PushKey(kbAltN);  // Paste Notes
    screen.PushKey(kbAltA);  // P~aste
    Command(cmComponentPaste);
    EXPECT_EQ(SlotNote(At(0, 0, 1)), 25);
    EXPECT_EQ(SlotSample(At(0, 0, 1)), 63);
    EXPECT_EQ(SlotVolume(At(0, 0, 1)), 15);
    EXPECT_EQ(Selection(window), (Block{1, 0, 1, 0}));
}

TEST_F(BlockCommandsTest, GotoPatternClampsToTheLastPattern) {
    PatternEditorWindow& window = Open();
    screen.PushText("200");
    screen.PushKey(tv::kbEnter);
    Key(tv::kbAltJ);
    EXPECT_EQ(PatternShown(window), 127);

    Settings().hex_display = 1;
    screen.PushText("7");
    screen.PushKey(tv::kbEnter);
    Key(tv::kbAltJ);
    EXPECT_EQ(PatternShown(window), 7);
    screen.PushText("7F");
    screen.PushKey(tv::kbEnter);
    Key(tv::kbAltJ);
    EXPECT_EQ(PatternShown(window), 127);

    screen.PushText("3");
    screen.PushKey(tv::kbEsc);
    Key(tv::kbAltJ);
    EXPECT_EQ(PatternShown(window), 127);
}

TEST_F(BlockCommandsTest, ClearCurrentPatternMovesTheBreakRowToTheEnd) {
    Song().break_row[0] = 5;
    At(0, 10, 4) = NoteSlot(1);
    PatternEditorWindow& window = Open();
    EXPECT_EQ(RowLabel(window, 5).substr(0, 2), "EP");
    Command(cmClearCurrentPattern);
    EXPECT_EQ(Song().break_row[0], 63);
    EXPECT_EQ(KindOf(At(0, 10, 4)), SlotKind::kNull);
    EXPECT_NE(RowLabel(window, 5).substr(0, 2), "EP");
}

}  // namespace

/*
 * Drives pattern editor windows with keys, clicks, wheel turns and commands, then checks both what
 * the screen shows and what the Song and Player hold. The cursor is found by its colour: attribute
 * 0x7A marks the cursor or a selected slot, 0x1A an ordinary one. Text for an entry field is
 * queued before the key that opens it, because that key does not return until the field has
 * closed. Song, Settings and Player are set directly, past the editor, so tests reset the modified
 * flag where an earlier step has set it.
 */
#include "editor/pattern_editor_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>

#include "editor/pattern_editor_keys.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_testing.h"
#include "platform/tv/keys.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "ui/commands.h"

namespace {

class PatternEditorWindowTest : public PatternEditorTest {
  protected:
    // `column` counts from the window's left edge, as in the window's own drawing code, so column
    // 2 with length 7 reads "Oct: 02".
    std::string StatusField(const PatternEditorWindow& window, int column, int length) {
        return StatusLine(window).substr(static_cast<size_t>(column), static_cast<size_t>(length));
    }
    void Down(int times) {
        for (int i = 0; i < times; ++i) Key(tv::kbDown);
    }
};

// The null slot, with neither note, volume nor command.
const Slot kNull{0xFF, 0xFF, 0xFF};

// Gives the three bytes as an array, which the test macros can compare and print.
std::array<uint8_t, 3> Bytes(const Slot& slot) {
    return {slot.byte0, slot.byte1, slot.byte2};
}

TEST_F(PatternEditorWindowTest, TitleAndStatusLine) {
    Song().tempo[5] = 6;
    // Shorter than the field; the check below reads 13 cells, so it also proves that the rest of
    // the name is blank.
    Song().samples[0].name = {'K', 'i', 'c', 'k'};
    PatternEditorWindow& window = Open(5);
    EXPECT_NE(Title(window).find(" Pattern: 005 "), std::string::npos) << screen.Dump();
    // The octave starts at 1 and is shown one higher.
    EXPECT_EQ(StatusField(window, 2, 7), "Oct: 02");
    EXPECT_EQ(StatusField(window, 12, 7), "Sam: 00");
    EXPECT_EQ(StatusField(window, 20, 13), "Kick         ");
    EXPECT_EQ(StatusField(window, 36, 7), "Vol: 15");
    EXPECT_EQ(StatusField(window, 46, 8), "Temp: 06");

    // Number texts follow this setting: pattern 10 becomes 00A in the title that SwitchPattern
    // redraws.
    Settings().hex_display = 1;
    window.SwitchPattern(10);
    app.UpdateScreen();
    EXPECT_NE(Title(window).find(" Pattern: 00A "), std::string::npos) << screen.Dump();
}

TEST_F(PatternEditorWindowTest, EditingStateKeysStopAtTheirLimits) {
    PatternEditorWindow& window = Open();
    Type("/");
    EXPECT_EQ(StatusField(window, 2, 7), "Oct: 01");
    Type("/");
    EXPECT_EQ(StatusField(window, 2, 7), "Oct: 01") << "octave 0 is the lowest";
    // From octave 0 three presses count and the fourth is refused.
    Type("****");
    EXPECT_EQ(StatusField(window, 2, 7), "Oct: 04") << "octave 3 is the highest";

    // Refused at sample 0; a wrap to 255 would show here.
    Type("9");
    EXPECT_EQ(StatusField(window, 12, 7), "Sam: 00");
    Type("000");
    EXPECT_EQ(StatusField(window, 12, 7), "Sam: 03");
    // From sample 3 there are 60 steps to 63, so the last ten presses are refused.
    for (int i = 0; i < 70; ++i) Type("0");
    EXPECT_EQ(StatusField(window, 12, 7), "Sam: 63");

    // The volume is already at its maximum of 15, so the raising key changes nothing.
    Type("\\");
    EXPECT_EQ(StatusField(window, 36, 7), "Vol: 15");
    Type("==");
    EXPECT_EQ(StatusField(window, 36, 7), "Vol: 13");
    EXPECT_FALSE(SongModified()) << "the editing state is not part of the Song";
}

TEST_F(PatternEditorWindowTest, HomeAndEndChangeTheTempoWithinItsLimits) {
    Song().tempo[0] = 15;
    PatternEditorWindow& window = Open();
    // A refused step must not mark the Song as modified either.
    Key(tv::kbHome);
    EXPECT_EQ(Song().tempo[0], 15);
    EXPECT_FALSE(SongModified());
    Key(tv::kbEnd);
    EXPECT_EQ(Song().tempo[0], 14);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(StatusField(window, 46, 8), "Temp: 14");

    Song().tempo[0] = 0;
    // Clears the flag that the first End key set, so the next check sees only what the refused key
    // does.
    MarkSongSaved();
    Key(tv::kbEnd);
    EXPECT_EQ(Song().tempo[0], 0);
    EXPECT_FALSE(SongModified());
    Key(tv::kbHome);
    EXPECT_EQ(Song().tempo[0], 1);
    EXPECT_EQ(StatusField(window, 46, 8), "Temp: 01");
}

TEST_F(PatternEditorWindowTest, NoteKeysFollowTheOctave) {
    PatternEditorWindow& window = Open();
    At(0, 0, 0).byte2 = 0x3A;  // a command the note removes
    Type("000");               // sample 3
    // Octave 1 with offset 0 is note 12, shown as C-2; the text reads sample 03, C-2, volume F and
    // no command.
    Type("z");
    EXPECT_EQ(SlotText(window, 0, 0), "03C-2F--");
    // The note sits above the sample's two high bits, which are 0 for sample 3.
    EXPECT_EQ(At(0, 0, 0).byte0, 12 * 4);
    // The sample's low four bits and then the volume: 3 * 16 + 15.
    EXPECT_EQ(At(0, 0, 0).byte1, 0x3F);
    EXPECT_EQ(At(0, 0, 0).byte2, 0xFF);
    EXPECT_TRUE(SongModified());
    // The note sounds at once on the cursor's channel.
    EXPECT_EQ(Player().channels[0].pitch, NotePitch[12]);
    EXPECT_EQ(Player().channels[0].sample, 3);
    EXPECT_EQ(Player().channels[0].volume, 15);
    // The cursor moved down.
    EXPECT_EQ(SlotAttr(window, 1, 0), 0x7A);
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x1A);

    Type("**");  // octave 3, shown as 04
    // The top key of the upper row: 3 * 12 + 23 = 59.
    Type("u");
    EXPECT_EQ(SlotText(window, 1, 0), "03B-5F--") << "the highest note";
    // Q has offset 12 and 2 has 13, so in octave 3 they give notes 48 and 49.
    Type("Q2");  // upper case without Shift (Caps Lock) enters notes too
    EXPECT_EQ(SlotText(window, 2, 0), "03C-5F--");
    EXPECT_EQ(SlotText(window, 3, 0), "03C#5F--");

    // Four notes have been entered, so the cursor is on row 4, and both that slot and the cursor
    // must stay as they are.
    Key(tv::KeyCodeForChar('Z'), tv::kbLeftShift);
    EXPECT_EQ(At(0, 4, 0).byte0, 0xFF) << "Shift+Z does nothing";
    EXPECT_EQ(SlotAttr(window, 4, 0), 0x7A);
}

TEST(NoteKeyboardTest, KeysGiveTheirOffsets) {
    // A key's place in the string is its offset in semitones; the second string lies one octave
    // higher.
    const char* lower = "zsxdcvgbhnjm";
    const char* upper = "q2w3er5t6y7u";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(NoteKeyOffset(lower[i]), i) << lower[i];
        EXPECT_EQ(NoteKeyOffset(static_cast<uint8_t>(std::toupper(lower[i]))), i) << lower[i];
        EXPECT_EQ(NoteKeyOffset(upper[i]), 12 + i) << upper[i];
    }
    // Keys beside or between the note keys give nothing: 4, for one, lies between 3 and 5, where E
    // and F have no semitone between them.
    for (char ch : {'a', '1', '4', '8', '9', '0', 'p', '[', ' ', '\0'}) {
        EXPECT_EQ(NoteKeyOffset(ch), kNoNoteKey) << ch;
    }
}

TEST_F(PatternEditorWindowTest, EntryOnTheLastLineScrollsAndStopsAtRow63) {
    PatternEditorWindow& window = Open();  // ten visible rows
    // Puts the cursor on the last of the ten lines, so that the next entry has to scroll.
    Down(9);
    Type("z");
    EXPECT_EQ(TopRowShown(window), 1);
    EXPECT_EQ(SlotText(window, 8, 0), "00C-2F--") << "pattern row 9";
    EXPECT_EQ(SlotAttr(window, 9, 0), 0x7A) << "the cursor stays on the last line";

    // The top row goes 11, 21, 31, 41, 51 and then 54, the limit for ten rows; the cursor is on
    // row 63.
    for (int i = 0; i < 6; ++i) Key(tv::kbPgDn);
    ASSERT_EQ(TopRowShown(window), 54);
    Type("x");
    // Octave 1 with offset 2 gives 12 + 2.
    EXPECT_EQ(SlotNote(At(0, 63, 0)), 14);
    EXPECT_EQ(TopRowShown(window), 54);
    EXPECT_EQ(SlotAttr(window, 9, 0), 0x7A);
    // Clears the note just entered, which can happen only if the cursor is still on row 63.
    Type(" ");
    EXPECT_EQ(At(0, 63, 0).byte0, 0xFF) << "the cursor did not move past row 63";
}

TEST_F(PatternEditorWindowTest, SpaceClearsTheSlotAndMovesOn) {
    At(0, 0, 2) = {0x31, 0x4F, 0x11};
    PatternEditorWindow& window = Open();
    // Two steps right bring the cursor to channel 2, where the slot was filled.
    Key(tv::kbRight);
    Key(tv::kbRight);
    Type(" ");
    EXPECT_EQ(Bytes(At(0, 0, 2)), Bytes(kNull));
    EXPECT_EQ(SlotText(window, 0, 2), "      --");
    EXPECT_EQ(SlotAttr(window, 1, 2), 0x7A);
    EXPECT_TRUE(SongModified());
}

TEST_F(PatternEditorWindowTest, EnterMovesTheBreakRowMark) {
    // 23 lines less two for the frame leave 21 rows, enough to reach row 20 without scrolling.
    PatternEditorWindow& window = OpenAt({0, 0, 80, 23});  // rows 0..20 visible
    Down(20);
    Key(tv::kbEnter);
    EXPECT_EQ(Song().break_row[0], 20);
    EXPECT_TRUE(SongModified());
    // The break row carries the EP mark in its label.
    EXPECT_EQ(RowLabel(window, 20), "EP20 \xB3");
}

TEST_F(PatternEditorWindowTest, CursorKeysScrollAtTheEdges) {
    PatternEditorWindow& window = Open();  // ten visible rows
    ASSERT_EQ(window.VisibleRows(), 10);
    Key(tv::kbLeft);
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x7A) << "no channel left of 0";
    // Seven presses reach channel 7 and the other two do nothing.
    for (int i = 0; i < 9; ++i) Key(tv::kbRight);
    EXPECT_EQ(SlotAttr(window, 0, 7), 0x7A) << "no channel right of 7";
    // Nine presses reach the last line and the tenth scrolls by one.
    Down(10);
    EXPECT_EQ(TopRowShown(window), 1);
    EXPECT_EQ(RowLabel(window, 0), "  01 \xB3");
    EXPECT_EQ(SlotAttr(window, 9, 7), 0x7A);

    // Takes the cursor off the last line first; otherwise the check after the page down would pass
    // without any cursor move.
    Key(tv::kbUp);
    Key(tv::kbPgDn);
    EXPECT_EQ(TopRowShown(window), 11);
    EXPECT_EQ(SlotAttr(window, 9, 7), 0x7A) << "page down puts the cursor on the last line";
    // 21, 31, 41 and 51, then 54 in place of 61.
    for (int i = 0; i < 5; ++i) Key(tv::kbPgDn);
    EXPECT_EQ(TopRowShown(window), 54) << "the last page";
    Down(1);
    EXPECT_EQ(TopRowShown(window), 54) << "row 63 is the last";
    EXPECT_EQ(RowLabel(window, 9), "EP63 \xB3");

    Key(tv::kbPgUp);
    EXPECT_EQ(TopRowShown(window), 44);
    EXPECT_EQ(SlotAttr(window, 0, 7), 0x7A) << "page up puts the cursor on the first line";
    // The cursor is on the first line, so this scrolls by one row instead of moving it.
    Key(tv::kbUp);
    EXPECT_EQ(TopRowShown(window), 43);
    // 33, 23, 13 and 3, then 0 in place of -7.
    for (int i = 0; i < 5; ++i) Key(tv::kbPgUp);
    EXPECT_EQ(TopRowShown(window), 0);
    Key(tv::kbUp);
    EXPECT_EQ(TopRowShown(window), 0);
    EXPECT_EQ(SlotAttr(window, 0, 7), 0x7A);
}

TEST_F(PatternEditorWindowTest, KeypadPlusAndMinusSwitchPatterns) {
    At(6, 0, 1) = {0x31, 0x4F, 0x11};
    PatternEditorWindow& window = Open(5);
    Key(tv::kbGrayPlus);
    EXPECT_EQ(PatternShown(window), 6);
    EXPECT_NE(Title(window).find(" Pattern: 006 "), std::string::npos);
    // 0x31 0x4F 0x11 reads as sample 1 * 16 + 4 = 20, note 12, volume 15 and command b1.
    EXPECT_EQ(SlotText(window, 0, 1), "20C-2Fb1");
    EXPECT_FALSE(SongModified());

    window.SwitchPattern(127);
    Key(tv::kbGrayPlus);
    EXPECT_EQ(PatternShown(window), 127);
    EXPECT_NE(Title(window).find(" Pattern: 127 "), std::string::npos);
    window.SwitchPattern(0);
    Key(tv::kbGrayMinus);
    EXPECT_EQ(PatternShown(window), 0);
    // One pattern up and one down again, which shows that the keys still work after a refusal at
    // the limit.
    Key(tv::kbGrayPlus);
    Key(tv::kbGrayMinus);
    EXPECT_EQ(PatternShown(window), 0);
}

TEST_F(PatternEditorWindowTest, CommandField) {
    struct Case {
        const char* name;
        Slot slot;
        uint8_t extended;
        const char* typed;  // sent after Backspace
        uint8_t stored;     // byte 2 afterwards
        // Whether the entry was accepted; an accepted one moves the cursor to row 1 and marks the
        // Song as modified.
        bool advanced;
        std::vector<Notice> boxes;
    };
    const Notice kTempoWarning{
        NoticeKind::kWarning,
        "This is an extended tempo setting. I can`t let you use it unless you have \"Extended "
        "commands\" set to ON."};
    const Notice kIllegal{NoticeKind::kError, "Command is illegal for NULL or VOLUME ONLY slots."};
    const Slot note{0x31, 0x4F, 0x11};
    // The letter gives the high half of the byte, counted from a, and the digit the low half: g3
    // is 0x63, c5 is 0x25, a9 is 0x09. A letter alone counts with digit 0, so e is 0x40. Two
    // characters end the entry by themselves; shorter ones need Enter.
    const Case cases[] = {
        {"g3 not extended", note, 0, "g3", 0x11, false, {}},
        {"g3 extended", note, 1, "g3", 0x63, true, {}},
        {"h0 extended on null", kNull, 1, "h0", 0xFF, false, {kIllegal}},
        {"F0 not extended", note, 0, "F0", 0x51, true, {kTempoWarning}},
        {"f0 extended", note, 1, "f0", 0x50, true, {}},
        {"c5 on null", kNull, 0, "c5", 0xFF, false, {kIllegal}},
        {"c5 on volume only", {0xFE, 0x03, 0xFF}, 0, "c5", 0xFF, false, {kIllegal}},
        {"c5 on a note", note, 0, "c5", 0x25, true, {}},
        {"a9 on null", kNull, 0, "a9", 0x09, true, {}},
        {"bad digit", note, 0, "bg", 0x11, false, {}},
        {"one letter", note, 0, "e\r", 0x40, true, {}},
        {"empty removes", note, 0, "\r", 0xFF, true, {}},
        {"Esc", note, 0, "\x1B", 0x11, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(0, 0, 0) = c.slot;
        Settings().extended_commands = c.extended;
        MarkSongSaved();
        notices.log.clear();
        // A new window for each case, so the cursor starts at row 0, on the slot just set.
        PatternEditorWindow& window = Open();
        QueueText(c.typed);
        Key(tv::kbBack);
        EXPECT_EQ(At(0, 0, 0).byte2, c.stored);
        // The command field must leave the note byte alone, whatever was typed.
        EXPECT_EQ(At(0, 0, 0).byte0, c.slot.byte0);
        EXPECT_EQ(SlotAttr(window, 1, 0) == 0x7A, c.advanced);
        EXPECT_EQ(SongModified(), c.advanced);
        EXPECT_EQ(notices.Boxes(), c.boxes);
        window.Close();
        // Destroys the closed window before the next case opens its own.
        tv::FlushDestroyed();
    }
}

TEST_F(PatternEditorWindowTest, SampleField) {
    PatternEditorWindow& window = Open();
    // Nothing is queued, because on a null slot the error box comes up in place of the field.
    Type("[");
    EXPECT_EQ(notices.Boxes(),
              (std::vector<Notice>{{NoticeKind::kError,
                                    "You can not allocate a sample number to a NULL or VOLUME "
                                    "ONLY slot."}}));
    EXPECT_FALSE(SongModified());

    struct Case {
        uint8_t hex;
        const char* typed;
        uint8_t sample;
    };
    // The digits are decimal or hexadecimal as the setting says. 99 and FF are above the last
    // sample and become 63; a single digit needs Enter.
    for (const Case& c : {Case{0, "12", 12}, Case{0, "99", 63}, Case{1, "1f", 31},
                          Case{1, "FF", 63}, Case{0, "7\r", 7}}) {
        SCOPED_TRACE(c.typed);
        Settings().hex_display = c.hex;
        At(0, 0, 0) = {0xEF, 0x9A, 0x22};  // B-5, sample 57, volume A
        while (window.CursorRow() > 0) Key(tv::kbUp);
        QueueText(c.typed);
        Type("[");
        EXPECT_EQ(SlotSample(At(0, 0, 0)), c.sample);
        EXPECT_EQ(SlotNote(At(0, 0, 0)), 59);
        EXPECT_EQ(SlotVolume(At(0, 0, 0)), 0xA);
        // Unlike a new note, a new sample number keeps the command.
        EXPECT_EQ(At(0, 0, 0).byte2, 0x22);
        EXPECT_EQ(SlotAttr(window, 1, 0), 0x7A);
    }
    // Esc and Enter at once change nothing.
    At(0, 1, 0) = {0xEF, 0x9A, 0x22};
    // Each accepted entry moved on to row 1, where the cursor now stays, so all three refused
    // entries meet the same slot. The last one cancels after a digit has been typed.
    for (const char* typed : {"\x1B", "\r", "4\x1B"}) {
        QueueText(typed);
        Type("[");
        EXPECT_EQ(Bytes(At(0, 1, 0)), Bytes(Slot{0xEF, 0x9A, 0x22})) << typed;
    }
}

TEST_F(PatternEditorWindowTest, VolumeField) {
    // Each accepted entry moves down a row, so the four entries meet a null slot, a note, a
    // volume-only slot and another null slot in turn.
    At(0, 1, 0) = {0x31, 0x4F, 0x11};
    At(0, 2, 0) = {0xFE, 0x03, 0xFF};
    PatternEditorWindow& window = Open();
    // One character fills the field and ends the entry, with no Enter needed.
    QueueText("7");
    Type("]");
    EXPECT_EQ(At(0, 0, 0).byte0, 0xFE) << "a null slot becomes volume only";
    EXPECT_EQ(SlotVolume(At(0, 0, 0)), 7);
    EXPECT_EQ(SlotText(window, 0, 0), "--VOL7--");
    // A hexadecimal digit for volume 10; only the low half of byte 1 changes, 0x4F to 0x4A.
    QueueText("a");
    Type("]");
    EXPECT_EQ(Bytes(At(0, 1, 0)), Bytes(Slot{0x31, 0x4A, 0x11})) << "note and sample stay";
    QueueText("x");
    Type("]");
    EXPECT_EQ(Bytes(At(0, 2, 0)), Bytes(Slot{0xFE, 0x0F, 0xFF})) << "not a hex digit: 15";
    QueueText("\x1B");
    Type("]");
    EXPECT_EQ(Bytes(At(0, 3, 0)), Bytes(kNull));
    // After Esc the cursor stays on row 3.
    EXPECT_EQ(SlotAttr(window, 3, 0), 0x7A);
}

TEST_F(PatternEditorWindowTest, EntryFieldsOpenOverTheirCells) {
    At(0, 2, 4) = {0x31, 0x4F, 0x11};
    PatternEditorWindow& window = Open();
    for (int i = 0; i < 4; ++i) Key(tv::kbRight);
    Down(2);
    struct Case {
        const char* key;
        int cell;  // the field's first cell within the slot
    };
    for (const Case& c : {Case{"[", 0}, Case{"]", 5}, Case{"\b", 6}}) {
        tv::Point cursor{-1, -1};
        // Runs when the queue is empty, which is while the open field waits for input. It notes
        // where the screen cursor is, removes itself so that it runs just once, and queues Esc;
        // without that Esc the field would go on waiting.
        screen.OnQueueEmpty([&] {
            app.UpdateScreen();
            cursor = screen.CursorPos();
            screen.OnQueueEmpty(nullptr);
            QueueText("\x1B");
        });
        // In this table "\b" stands for the Backspace key, which is sent by its key code and not
        // as typed text.
        if (*c.key == '\b') {
            Key(tv::kbBack);
        } else {
            Type(c.key);
        }
        tv::Point slot = SlotCell(window, 2, 4);
        EXPECT_EQ(cursor.x, slot.x + c.cell) << c.key;
        EXPECT_EQ(cursor.y, slot.y) << c.key;
    }
}

TEST_F(PatternEditorWindowTest, InsertAndDeleteShiftTheChannel) {
    // Gives each row of the channel a different first byte, so a shift by one row shows up
    // anywhere in it.
    for (int row = 0; row < 64; ++row) At(0, row, 3) = {static_cast<uint8_t>(row * 4), 0x0F, 0xFF};
    At(0, 5, 4) = {0x31, 0x4F, 0x11};
    PatternEditorWindow& window = Open();
    for (int i = 0; i < 3; ++i) Key(tv::kbRight);

    // Row r now holds what row r + 1 held, and the free last row becomes null.
    Key(tv::kbDel);  // row 0: the whole channel moves up
    for (int row = 0; row < 63; ++row) EXPECT_EQ(At(0, row, 3).byte0, (row + 1) * 4) << row;
    EXPECT_EQ(Bytes(At(0, 63, 3)), Bytes(kNull));
    EXPECT_EQ(Bytes(At(0, 5, 4)), Bytes(Slot{0x31, 0x4F, 0x11})) << "other channels stay";
    // The former row 1: note 1, sample 0, volume 15.
    EXPECT_EQ(SlotText(window, 0, 3), "00C#1F--");
    EXPECT_TRUE(SongModified());

    Key(tv::kbIns);  // row 0 again: back down, row 0 cleared, the null row 63 dropped
    EXPECT_EQ(Bytes(At(0, 0, 3)), Bytes(kNull));
    EXPECT_EQ(SlotText(window, 0, 3), "      --");
    EXPECT_EQ(SlotText(window, 1, 3), "00C#1F--");
    for (int row = 1; row < 64; ++row) EXPECT_EQ(At(0, row, 3).byte0, row * 4) << row;

    // Rows 62 and 63 get different contents, so an insert that touched the row above would be
    // noticed.
    At(0, 63, 3) = {0x31, 0x4F, 0x11};
    At(0, 62, 3) = {0x10, 0x4F, 0x11};
    // Six pages reach top row 54 and leave the cursor on the last line, 54 + 9 = 63; the remaining
    // keys change nothing.
    for (int i = 0; i < 7; ++i) Key(tv::kbPgDn);
    Down(9);
    Key(tv::kbIns);  // row 63: only that slot is cleared
    EXPECT_EQ(Bytes(At(0, 63, 3)), Bytes(kNull));
    EXPECT_EQ(Bytes(At(0, 62, 3)), Bytes(Slot{0x10, 0x4F, 0x11}));
}

TEST_F(PatternEditorWindowTest, MousePressMovesTheCursorAndStaysInsideTheGrid) {
    PatternEditorWindow& window = Open();  // grid at window (1, 1), ten rows
    struct Case {
        tv::Point in_window;
        int row;
        int channel;
    };
    // The leading 1 in each coordinate steps over the frame; then come 6 label columns and 9
    // columns for each channel.
    const Case cases[] = {
        {{1 + 6 + 9 * 2 + 3, 1 + 4}, 4, 2},  // on a slot
        {{1 + 2, 1 + 1}, 1, 0},              // the label columns
        {{1 + 14, 1 + 6}, 6, 1},             // the separator after channel 0
        {{1 + 77, 1 + 3}, 3, 7},             // the separator after channel 7
    };
    for (const Case& c : cases) {
        Click(window, c.in_window);
        EXPECT_EQ(SlotAttr(window, c.row, c.channel), 0x7A)
            << c.in_window.x << "," << c.in_window.y << "\n"
            << screen.Dump();
        // Counting the highlighted slots shows that the slot the cursor left was redrawn in its
        // ordinary colour.
        int highlighted = 0;
        for (int row = 0; row < 10; ++row) {
            for (int channel = 0; channel < 8; ++channel) {
                highlighted += SlotAttr(window, row, channel) == 0x7A;
            }
        }
        EXPECT_EQ(highlighted, 1);
    }
}

TEST_F(PatternEditorWindowTest, KeysHideTheSelection) {
    PatternEditorWindow& window = Open();
    Send(tv::Event::Command(cmSelectCurrentPattern));  // the cursor stays at row 0, channel 0
    // A slot far from the cursor is highlighted, so it must belong to the selection.
    EXPECT_EQ(SlotAttr(window, 2, 2), 0x7A);
    Key(tv::kbDown);
    EXPECT_FALSE(window.Selection().Shown());
    EXPECT_FALSE(window.Selection().Extending());
    // The same slot is ordinary again, while the cursor has still made its move down.
    EXPECT_EQ(SlotAttr(window, 2, 2), 0x1A);
    EXPECT_EQ(SlotAttr(window, 1, 0), 0x7A);
}

TEST_F(PatternEditorWindowTest, ShrinkingTheWindowKeepsTheCursorVisible) {
    PatternEditorWindow& window = OpenAt({0, 0, 80, 23});
    Down(15);
    window.Locate({0, 0, 80, 12});  // ten visible rows
    app.UpdateScreen();
    EXPECT_EQ(window.VisibleRows(), 10);
    EXPECT_EQ(SlotAttr(window, 9, 0), 0x7A) << screen.Dump();
    // Scrolls only if the stored cursor row is really 9 and not just drawn there.
    Key(tv::kbDown);
    EXPECT_EQ(TopRowShown(window), 1) << "the cursor was on the last line";
    for (int i = 0; i < 7; ++i) Key(tv::kbPgDn);
    EXPECT_EQ(TopRowShown(window), 54) << "the scroll range ends at 64 - 10";

    // Top row 54 is too far down for 21 rows and drops to 64 - 21 = 43; the page down after it
    // finds nothing more to scroll.
    window.Zoom();
    app.UpdateScreen();
    EXPECT_EQ(window.VisibleRows(), 21);
    Key(tv::kbPgDn);
    EXPECT_EQ(TopRowShown(window), 43) << "the scroll range ends at 64 - 21";
}

TEST_F(PatternEditorWindowTest, GrowingAtTheLastPageShowsRowsUpTo63) {
    PatternEditorWindow& window = OpenAt({0, 0, 80, 12});
    for (int i = 0; i < 6; ++i) Key(tv::kbPgDn);
    ASSERT_EQ(TopRowShown(window), 54);
    // With the old top row the 21 lines would run past row 63, so the top row has to drop from 54
    // to 43.
    window.Locate({0, 0, 80, 23});
    app.UpdateScreen();
    EXPECT_EQ(TopRowShown(window), 43);
    EXPECT_EQ(RowLabel(window, 0), "  43 \xB3");
    EXPECT_EQ(RowLabel(window, 20), "EP63 \xB3");
}

TEST_F(PatternEditorWindowTest, TheWheelScrollsTheRowsButNotWhilePlaying) {
    PatternEditorWindow& window = OpenAt({0, 0, 80, 12});  // ten visible rows
    const tv::Point over_grid = GridCell(window, 10, 4);
    struct Step {
        int notches;
        int top;
    };
    // Three rows a notch, within the scroll range 0 to 64 - 10.
    for (const Step s : {Step{1, 3}, Step{1, 6}, Step{-1, 3}, Step{-2, 0}, Step{30, 54}}) {
        for (int i = 0; i < std::abs(s.notches); ++i) {
            Send(tv::Event::Wheel(over_grid, s.notches < 0 ? -1 : 1));
        }
        EXPECT_EQ(TopRowShown(window), s.top) << s.notches << " notches";
    }
    // Clearing this flag is enough to make the window act as it does during play.
    Player().stopped = 0;
    Send(tv::Event::Wheel(over_grid, -1));
    EXPECT_EQ(TopRowShown(window), 54);
    // Put back because the Player is reached through a global accessor, not owned by this test.
    Player().stopped = 1;
}

TEST_F(PatternEditorWindowTest, WhilePlayingOnlyTheScrollBarNotificationIsHandled) {
    PatternEditorWindow& window = Open();
    Player().stopped = 0;
    Player().play_mode = kSequenceMode;
    Player().order = 3;
    // Setting the Player's fields redraws nothing by itself.
    window.DrawView();
    app.UpdateScreen();
    EXPECT_EQ(StatusField(window, 2, 15), "Sequence No: 03");
    EXPECT_EQ(StatusField(window, 46, 8), "Temp: 04");

    // In a stopped editor each of these inputs would change something: the slots, the break row,
    // the cursor or the tempo.
    Type("z ");
    Key(tv::kbEnter);
    Key(tv::kbDown);
    Key(tv::kbHome);
    Click(window, {30, 5});
    EXPECT_EQ(Bytes(At(0, 0, 0)), Bytes(kNull));
    EXPECT_EQ(Song().break_row[0], 63);
    EXPECT_EQ(Song().tempo[0], 4);
    EXPECT_FALSE(SongModified());
    EXPECT_EQ(SlotAttr(window, 0, 0), 0x7A);

    At(0, 20, 0) = {0x31, 0x4F, 0x11};
    // Row 20 is outside the ten visible rows, so showing it has to scroll.
    window.ShowPlayRow(20, 0);
    app.UpdateScreen();
    window.ShowPlayRow(2, 20);  // scrolls to the top through the notification
    app.UpdateScreen();
    EXPECT_EQ(TopRowShown(window), 0);
    EXPECT_EQ(RowLabel(window, 0), "  00 \xB3") << screen.Dump();

    // Still playing, but outside sequence mode the octave, sample and volume fields return.
    Player().play_mode = kPatternMode;
    window.DrawView();
    app.UpdateScreen();
    EXPECT_EQ(StatusField(window, 2, 7), "Oct: 02");
}

// Records what a tracked play asks of the windows.
class RecordingTrackingDisplay : public TrackingDisplay {
  public:
    // Registers itself for the tests' plays and unregisters when destroyed, so no pointer to a
    // dead object is left behind.
    RecordingTrackingDisplay() { InstallTrackingDisplay(this); }
    ~RecordingTrackingDisplay() override { InstallTrackingDisplay(nullptr); }
    uint8_t OpenTrackingEditor(uint8_t) override { return kNoTracking; }
    void CloseEditor(uint8_t) override {}
    void RedrawEditor(uint8_t) override {}
    // Keeps the table indices in call order; the other calls are ignored, as this test needs only
    // these.
    void ScrollEditorToTop(uint8_t index) override { scrolled_to_top.push_back(index); }
    void OpenVoxScope() override {}
    void CloseVoxScope() override {}
    std::vector<uint8_t> scrolled_to_top;
};

TEST_F(PatternEditorWindowTest, PlayCommandsPlayTheShownPattern) {
    Settings().sanity_checking = 0;
    Song().sequence[0] = 7;
    // Pattern 2 stands at position 1 of the sequence, which is why order 1 is expected below.
    Song().sequence[1] = 2;
    RecordingTrackingDisplay display;
    // Takes table entry 0, so the window under test gets index 1 and cannot be mistaken for a
    // default of 0.
    Open(0);
    PatternEditorWindow& window = Open(2);
    Down(5);

    Send(tv::Event::Command(cmPlayPattern));
    EXPECT_EQ(Player().stopped, 0);
    EXPECT_EQ(Player().play_mode, kPatternMode);
    EXPECT_EQ(Player().order, 1);
    EXPECT_EQ(Player().row, 0);
    // Stops before the next command, since a window ignores commands while the Player plays.
    StopPlay();

    Send(tv::Event::Command(cmTrackFromCursor));
    EXPECT_EQ(Player().stopped, 0);
    // This command starts at the cursor, five rows down.
    EXPECT_EQ(Player().row, 5);
    EXPECT_EQ(Tracking().tracked_editor, 1) << "this window's table index";
    StopPlay();

    Send(tv::Event::Command(cmPlayPatternTrack));
    EXPECT_EQ(Player().stopped, 0);
    // The same cursor is ignored here: play starts at row 0 and the window is told to scroll to
    // the top.
    EXPECT_EQ(Player().row, 0);
    EXPECT_EQ(display.scrolled_to_top, std::vector<uint8_t>{1});
    StopPlay();
    EXPECT_EQ(PatternShown(window), 2);
}

TEST_F(PatternEditorWindowTest, CloseFreesTheTableEntry) {
    PatternEditorWindow& first = Open();
    PatternEditorWindow& second = Open(1);
    EXPECT_EQ(PatternEditorTable()[1], &second);
    second.Close();
    // The entry must still be empty once the window is destroyed, and the first window's entry
    // must not have moved.
    tv::FlushDestroyed();
    EXPECT_EQ(PatternEditorTable()[0], &first);
    EXPECT_EQ(PatternEditorTable()[1], nullptr);
}

}  // namespace

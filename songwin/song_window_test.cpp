#include "songwin/song_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/settings.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"
#include "platform/tv/button.h"
#include "platform/tv/frame.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songwin/channel_switch_boxes.h"
#include "songwin/list_pane.h"
#include "songwin/song_loop_pane.h"
#include "songwin/testing/song_window_fixture.h"
#include "ui/commands.h"

namespace {

using SongWindowTest = SongWindowFixture;

void Name(int entry, const char* name) {
    Song().samples[entry].name.fill(0);
    std::memcpy(Song().samples[entry].name.data(), name, std::strlen(name));
}

// A looping sample entry; the card bytes do not matter to the window.
void LoopingSample(int entry, int32_t start, int32_t end) {
    SampleEntry& e = Song().samples[entry];
    e.start = start;
    e.loop_start = start;
    e.end = end;
    e.no_loop = 0;
}

TEST_F(SongWindowTest, ControlsInInsertionOrderWithTheirBoundsTextsAndCommands) {
    struct Control {
        tv::Rect bounds;
        const char* text;  // a button's text; null for the other controls
        uint16_t command;
    };
    const Control expected[] = {
        {{55, 2, 61, 10}, nullptr, 0},
        {{61, 2, 79, 4}, "~P~lay Sample", 282},
        {{61, 4, 79, 6}, "~F~log Sample", 286},
        {{61, 6, 79, 8}, "Edit Song ~M~ess", 259},
        {{61, 8, 79, 10}, "Patter~n~ Edit", 263},
        {{1, 1, 19, 10}, nullptr, 0},
        {{19, 2, 25, 4}, "~A~dd", 255},
        {{25, 2, 30, 4}, "~I~", 289},
        {{19, 4, 30, 6}, "Dele~t~e", 256},
        {{19, 6, 25, 8}, "T~o~g", 257},
        {{25, 6, 30, 8}, "~L~", 290},
        {{19, 8, 30, 10}, "~R~ename", 258},
        {{31, 1, 39, 10}, nullptr, 0},
        {{39, 2, 49, 4}, "A~d~d", 276},
        {{39, 4, 49, 6}, "D~e~lete", 277},
        {{40, 6, 45, 9}, nullptr, 0},
        {{50, 1, 54, 10}, nullptr, 0},
        {{45, 6, 50, 10}, "~V~iew", 330},
    };
    SongWindow& w = Open();
    EXPECT_EQ(w.GetBounds(), tv::Rect(0, 0, 80, 11));
    EXPECT_EQ(w.PaletteIndex(), tv::dpBlueDialog);
    EXPECT_EQ(w.Flags(), tv::wfMove | tv::wfClose);
    EXPECT_EQ(w.Number(), tv::wnNoNumber);
    EXPECT_EQ(w.Title(), "");

    std::vector<tv::View*> controls;
    for (tv::View* v : w.Children()) {
        if (!dynamic_cast<tv::Frame*>(v)) controls.push_back(v);
    }
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i]->GetBounds(), expected[i].bounds) << "control " << i;
        auto* button = dynamic_cast<tv::Button*>(controls[i]);
        ASSERT_EQ(button != nullptr, expected[i].text != nullptr) << "control " << i;
        if (!button) continue;
        EXPECT_EQ(button->Title(), expected[i].text);
        EXPECT_EQ(button->Command(), expected[i].command) << expected[i].text;
        EXPECT_TRUE(button->IsDefault()) << expected[i].text;
    }
    EXPECT_NE(dynamic_cast<ChannelSwitchBoxes*>(controls[0]), nullptr);
    EXPECT_EQ(dynamic_cast<tv::Cluster*>(controls[0])->Value(), 0xFFu);
    EXPECT_EQ(controls[5], &w.SamplePane());
    EXPECT_EQ(controls[12], &w.SequencePane());
    EXPECT_EQ(controls[15], &w.LoopPane());
    EXPECT_EQ(controls[16], &w.PatternPane());
}

TEST_F(SongWindowTest, NewWindowShowsEmptyListsInEitherNumberMode) {
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "Hex Display on" : "Hex Display off");
        Settings().hex_display = hex;
        NewApp();
        SongWindow* w = &Open();
        tv::HeadlessScreen& fresh = Screen();
        // Ten steps down the pattern list: the cursor reaches the last row after seven, then
        // the rows move, so pattern 10 comes into view on the last row.
        for (int i = 0; i < 10; ++i) fresh.PushClick({53, 10});
        fresh.OnQueueEmpty([&] {
            auto text = [&](int x, int y, int n) { return fresh.Text(x, y + 1, n); };
            EXPECT_EQ(text(33, 0, 13), " NEW_RIP.669 ") << fresh.Dump();
            EXPECT_EQ(text(1, 1, 6), "Sample");
            EXPECT_EQ(text(31, 1, 8), "Sequence");
            EXPECT_EQ(text(50, 1, 3), "Pat");
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(text(1, 2 + i, 17), "00" + std::to_string(i) + std::string(14, ' '))
                    << fresh.Dump();
            }
            EXPECT_EQ(text(1, 9, 17), "SL: nil          ") << fresh.Dump();
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(text(31, 2 + i, 7), "00" + std::to_string(i) + " ---") << fresh.Dump();
            }
            EXPECT_EQ(text(40, 6, 5), "SLoop");
            EXPECT_EQ(text(40, 7, 5), " 000 ");
            EXPECT_EQ(text(50, 2, 3), "003") << fresh.Dump();
            EXPECT_EQ(text(50, 9, 3), hex ? "00A" : "010") << fresh.Dump();
            // The selected rows stand out; the focused list (the clicked pattern list) takes
            // the dialog's list colours, the others share the window's row colour.
            EXPECT_EQ(fresh.AttrAt(1, 3), w->MapColor(4));
            EXPECT_EQ(fresh.AttrAt(1, 4), w->MapColor(8));
            EXPECT_EQ(fresh.AttrAt(50, 10), w->MapColor(27));
            EXPECT_EQ(fresh.AttrAt(50, 3), w->MapColor(26));
            EXPECT_EQ(fresh.AttrAt(5, 10), w->MapColor(3));
            fresh.OnQueueEmpty(nullptr);
        });
        App().Run();
        EXPECT_EQ(w->SelectedPattern(), 10);
        EXPECT_FALSE(SongModified());
    }
}

TEST_F(SongWindowTest, TitleIsTheFileNameWithoutItsFolder) {
    SongWindow& w = Open();
    EXPECT_EQ(w.GetTitle(80), "NEW_RIP.669");
    w.SetFileName("/home/user/songs/DANCE.669");
    EXPECT_EQ(w.GetTitle(80), "DANCE.669");
    EXPECT_EQ(w.GetTitle(5), "DANCE");
    EXPECT_EQ(w.FileName(), "/home/user/songs/DANCE.669");
}

TEST_F(SongWindowTest, BuildingTheWindowSwitchesChannelsOnAndLeavesTheSongUnmodified) {
    Player().channel_switches[3] = 0;
    MarkSongModified();
    Settings().extended_commands = 1;
    Song().loop_order = 9;
    SongWindow& w = Open();
    EXPECT_EQ(Player().channel_switches[3].load(), 1);
    EXPECT_FALSE(SongModified());
    EXPECT_EQ(Settings().extended_commands, 0);
    EXPECT_EQ(Song().loop_order, 0);  // cleared with the Song
    EXPECT_EQ(CurrentSongWindow(), &w);
}

TEST_F(SongWindowTest, OpeningAFileLoadsItAndLeavesItUnmodified) {
    // A path longer than 79 characters is kept whole.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("songwin_open_" + std::to_string(getpid())) /
                                         std::string(80, 'd');
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "LONG.669";
    Name(0, "NOTES");
    Song().sequence[0] = 2;
    Song().loop_order = 5;
    ASSERT_TRUE(SaveSong(file.string()));
    NewApp();
    SongWindow& w = Open(file.string());
    std::filesystem::remove_all(folder.parent_path());
    EXPECT_EQ(w.FileName(), file.string());
    Run({[&] {
        EXPECT_EQ(Text(1, 2, 17), "000 NOTES        ") << Screen().Dump();
        EXPECT_EQ(Text(31, 2, 7), "000 002");
        EXPECT_EQ(Text(40, 7, 5), " 005 ");
        EXPECT_EQ(w.LoopPane().Bar().Value(), 5);
        EXPECT_FALSE(SongModified());
        EXPECT_EQ(w.GetTitle(80), file.filename().string());
    }});
}

TEST_F(SongWindowTest, AddAndDeleteAtTheLastSequenceEntry) {
    SongWindow& w = Open();
    for (int i = 0; i < kSequenceLength; ++i) Song().sequence[i] = static_cast<uint8_t>(i % 7);
    const auto before = Song().sequence;
    Run({[&] {
             w.SequencePane().Bar().SetValue(127);
             w.PatternPane().Bar().SetValue(5);
             Click(41, 2);  // A~d~d
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 127);
             EXPECT_EQ(Song().sequence[127], 5);
             EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, Song().sequence.begin()));
             EXPECT_EQ(Text(31, 9, 7), "127 005") << Screen().Dump();
             Click(41, 4);  // D~e~lete
         },
         [&] {
             EXPECT_EQ(Song().sequence[127], kEndOfSequence);
             EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, Song().sequence.begin()));
             EXPECT_EQ(Text(31, 9, 7), "127 ---") << Screen().Dump();
             EXPECT_TRUE(SongModified());
         }});
}

TEST_F(SongWindowTest, AddInsertsTheSelectedPatternAndDeleteCloses) {
    SongWindow& w = Open();
    Song().sequence[0] = 1;
    Song().sequence[1] = 2;
    Run({[&] {
             w.SequencePane().Bar().SetValue(1);
             w.PatternPane().Bar().SetValue(5);
             Click(41, 2);
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], 1);
             EXPECT_EQ(Song().sequence[1], 5);
             EXPECT_EQ(Song().sequence[2], 2);
             EXPECT_EQ(Song().sequence[3], kEndOfSequence);
             EXPECT_EQ(Text(31, 4, 7), "002 002") << Screen().Dump();
             Click(41, 4);
         },
         [&] {
             EXPECT_EQ(Song().sequence[1], 2);
             EXPECT_EQ(Song().sequence[2], kEndOfSequence);
         }});
}

TEST_F(SongWindowTest, EnterPressesOnlyAFocusedButton) {
    Open();
    Song().sequence[0] = 1;
    Song().sequence[1] = 2;
    Run({[&] { Screen().PushKey(tv::kbEnter); },
         [&] {
             // The sample list has the focus: no button answers, nothing is deleted.
             EXPECT_EQ(Song().sequence[0], 1);
             EXPECT_EQ(Song().sequence[1], 2);
             EXPECT_FALSE(SongModified());
             for (tv::View* view : window->Children()) {
                 auto* button = dynamic_cast<tv::Button*>(view);
                 if (button && button->Command() == cmInsertOrder) button->Select();
             }
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], 0);
             EXPECT_EQ(Song().sequence[1], 1);
             EXPECT_EQ(Song().sequence[2], 2);
         }});
}

TEST_F(SongWindowTest, RenameStoresTheTypedNameWithZeroBytesAndEscKeepsTheOldOne) {
    struct Case {
        const char* keys;
        bool esc;
        const char* old_name;
        const char* stored;  // the 13 bytes, zero-padded
        bool modified;
    };
    const Case cases[] = {
        {"KICK", false, "OLD NAME", "KICK", true},
        {"", false, "COMMENT", "", true},  // a comment entry becomes free
        {"AB", true, "OLD NAME", "OLD NAME", false},
        {"", true, "", "", false},
        {"0123456789ABC", false, "", "0123456789ABC", true},  // a full field ends itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.keys + (c.esc ? "' and Esc" : "' and Enter"));
        NewApp();
        SongWindow* w = &Open();
        tv::HeadlessScreen& s = Screen();
        Name(2, c.old_name);
        w->SamplePane().Bar().SetValue(2);
        s.PushClick(At(20, 8));  // ~R~ename
        s.PushText(c.keys);
        if (std::strlen(c.keys) < 13) s.PushKey(c.esc ? tv::kbEsc : tv::kbEnter);
        s.PushIdle();
        s.OnQueueEmpty([&] {
            std::string shown =
                std::string(c.stored) + std::string(13 - std::strlen(c.stored), ' ');
            EXPECT_EQ(s.Text(1, At(0, 4).y, 17), "002 " + shown) << s.Dump();
            s.OnQueueEmpty(nullptr);
        });
        App().Run();
        std::array<uint8_t, 13> stored{};
        std::memcpy(stored.data(), c.stored, std::strlen(c.stored));
        EXPECT_EQ(Song().samples[2].name, stored);
        EXPECT_EQ(SongModified(), c.modified);
        EXPECT_EQ(Song().samples[2].HasName(), std::strlen(c.stored) > 0);
    }
}

// An open pattern editor's status line names the current sample: a rename shows there at once.
TEST_F(SongWindowTest, RenameShowsInTheStatusLineOfAnOpenEditor) {
    SongWindow* w = &Open();
    Name(0, "OLD NAME");
    w->SamplePane().Bar().SetValue(0);
    tv::HeadlessScreen& s = Screen();
    const auto status_line = [&] {
        for (int y = 0; y < 25; ++y) {
            const std::string line = s.Line(y);
            if (line.find("Sam: 00") != std::string::npos) return line;
        }
        return std::string();
    };
    Run({[&] { ASSERT_NE(OpenPatternEditor(0, false), 255); },
         [&] {
             EXPECT_NE(status_line().find("OLD NAME"), std::string::npos) << s.Dump();
             w->Select();
             s.PushClick(At(20, 8));  // ~R~ename
             s.PushText("KICK");
             s.PushKey(tv::kbEnter);
         },
         [&] { EXPECT_NE(status_line().find("KICK         "), std::string::npos) << s.Dump(); }});
}

TEST_F(SongWindowTest, EditLoopSetsTheOffsetInTheDisplayedBase) {
    struct Case {
        const char* name;
        bool hex;
        const char* keys;  // typed and ended with Enter; null for Esc
        int32_t loop_start;
        bool modified;
        const char* shown;  // the SL: line's value
        int32_t end = 5000;
    };
    // The sample plays from 1000 to 5000, or to the given end. One shorter than 96 stored bytes
    // has less than 32 bytes between its start and end: "32 before the end" would put the loop
    // before the sample (and a negative offset into the saved module), so it loops from its start.
    const Case cases[] = {
        {"hex 100", true, "100", 1256, true, "100  "},
        {"decimal 100", false, "100", 1100, true, "100  "},
        {"empty text", false, "", 1000, true, "0    "},
        {"the loop's end", false, "4000", 5000, true, "4000 "},
        {"beyond the sample", false, "99999", 5000 - 32, true, "3968 "},
        {"beyond in hex", true, "FFFF", 5000 - 32, true, "F80  "},
        {"negative as a 32-bit number", false, "4294967295", 1500, false, "500  "},
        {"Esc", false, nullptr, 1500, false, "500  "},
        {"beyond 64 bytes", false, "5", 1000, true, "0    ", 1000},
        {"beyond 80 bytes", false, "99", 1000, true, "0    ", 1016},
        {"beyond 96 bytes", false, "99", 1000, true, "0    ", 1032},
        {"beyond 97 bytes", false, "99", 1001, true, "1    ", 1033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().hex_display = c.hex;
        NewApp();
        Open();
        tv::HeadlessScreen& s = Screen();
        LoopingSample(0, 1000, c.end);
        Song().samples[0].loop_start = 1500;
        s.PushClick(At(26, 6));  // ~L~
        if (c.keys) {
            s.PushText(c.keys);
            s.PushKey(tv::kbEnter);
        } else {
            s.PushText("12");
            s.PushKey(tv::kbEsc);
        }
        s.PushIdle();
        s.OnQueueEmpty([&] {
            EXPECT_EQ(s.Text(5, At(0, 9).y, 5), c.shown) << s.Dump();
            s.OnQueueEmpty(nullptr);
        });
        App().Run();
        EXPECT_EQ(Song().samples[0].loop_start, c.loop_start);
        EXPECT_EQ(SongModified(), c.modified);
    }
}

TEST_F(SongWindowTest, EditLoopDoesNothingWithoutASampleOrWithoutLooping) {
    SongWindow& w = Open();
    LoopingSample(1, 1000, 5000);
    Song().samples[1].no_loop = 1;
    Run({[&] {
             EXPECT_EQ(Text(5, 9, 7), "nil    ");
             Click(26, 6);  // on entry 0: no sample
             Screen().PushText("99");
         },
         [&] {
             // An entry field would show the typed text over the loop line.
             EXPECT_EQ(Text(5, 9, 7), "nil    ") << Screen().Dump();
             w.SamplePane().Bar().SetValue(1);
         },
         [&] {
             EXPECT_EQ(Text(5, 9, 7), "NO LOOP") << Screen().Dump();
             Click(26, 6);
             Screen().PushText("99");
         },
         [&] {
             EXPECT_EQ(Text(5, 9, 7), "NO LOOP") << Screen().Dump();
             EXPECT_EQ(Song().samples[1].loop_start, 1000);
             EXPECT_FALSE(SongModified());
         }});
}

TEST_F(SongWindowTest, ToggleLoopSwitchesTheSelectedEntryAndRedrawsItsLoopLine) {
    SongWindow& w = Open();
    LoopingSample(3, 2000, 3000);
    Song().samples[3].loop_start = 2100;
    Run({[&] {
             w.SamplePane().Bar().SetValue(3);
             Click(20, 6);  // T~o~g
         },
         [&] {
             EXPECT_EQ(Song().samples[3].no_loop, 1);
             EXPECT_EQ(Text(5, 9, 7), "NO LOOP") << Screen().Dump();
             Click(20, 6);
         },
         [&] {
             EXPECT_EQ(Song().samples[3].no_loop, 0);
             EXPECT_EQ(Text(5, 9, 7), "100    ") << Screen().Dump();
         }});
}

TEST_F(SongWindowTest, SampleButtonsReachTheirCommandsOnlyWhileStopped) {
    Open();
    Name(0, "A");
    Run({[&] {
             Player().stopped.store(0);
             Click(26, 2);  // ~I~, refused during play
         },
         [&] {
             EXPECT_EQ(Song().samples[0].name[0], 'A');
             EXPECT_FALSE(Song().samples[1].HasName());
             Player().stopped.store(1);
             Click(26, 2);
         },
         [&] {
             EXPECT_EQ(Text(1, 2, 5), "000  ") << Screen().Dump();
             EXPECT_EQ(Text(1, 3, 5), "001 A");
             Click(20, 4);  // Dele~t~e
         },
         [&] {
             EXPECT_EQ(Text(1, 2, 5), "000 A") << Screen().Dump();
             Click(20, 2);  // ~A~dd
         },
         [&] {
             EXPECT_NE(Screen().Dump().find("Load Sample (In 8 Bit Raw Unsigned)"),
                       std::string::npos)
                 << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
             Click(63, 4);  // ~F~log Sample: entry 0 holds no sample
         },
         [&] {
             ASSERT_EQ(notices.Boxes().size(), 1u);
             EXPECT_EQ(notices.Boxes()[0].text, "There is nothing to save in this entry.");
         }});
}

TEST_F(SongWindowTest, PlaySampleSoundsG3OnChannelZeroOnlyWhenItIsSwitchedOnAndHoldsASample) {
    SongWindow& w = Open();
    LoopingSample(1, 1000, 5000);
    auto voice_writes = [&] {
        std::vector<gf1::RegisterWrite> writes = card.card.take_write_log();
        return writes.size();
    };
    Run({[&] {
             card.card.set_write_log(true);
             Click(63, 2);  // ~P~lay Sample on entry 0: nothing there
         },
         [&] {
             EXPECT_EQ(voice_writes(), 0u);
             w.SamplePane().Bar().SetValue(1);
             Click(56, 2);  // switch channel 1 off
         },
         [&] {
             EXPECT_EQ(Player().channel_switches[0].load(), 0);
             EXPECT_EQ(voice_writes(), 1u);  // the voice is stopped at once
             Click(63, 2);
         },
         [&] {
             EXPECT_EQ(voice_writes(), 0u);  // silent
             Click(56, 2);                   // on again
         },
         [&] {
             EXPECT_EQ(Player().channel_switches[0].load(), 1);
             card.card.take_write_log();
             Click(63, 2);
         },
         [&] {
             const std::vector<gf1::RegisterWrite> writes = card.card.take_write_log();
             ASSERT_FALSE(writes.empty());
             for (const gf1::RegisterWrite& write : writes) EXPECT_EQ(write.voice, 0);
             const uint32_t address = card.card.voice(0).address();
             EXPECT_GE(address, 1000u);
             EXPECT_LT(address, 1010u);
             // G-3 (pitch 12995 / 46) at volume 15 (ramp target 0xDE).
             EXPECT_EQ(card.card.voice(0).frequency, 282);
             EXPECT_EQ(card.card.voice(0).ramp_end, 0xDE);
         }});
}

TEST_F(SongWindowTest, ChannelSwitchBoxesWorkDuringPlayWhileListsAndCommandsAreLocked) {
    SongWindow& w = Open();
    Name(0, "DRUM");
    Run({[&] {
             Player().stopped.store(0);
             Click(31, 4);  // third sequence row
             Click(38, 9);  // the sequence scroll bar's down arrow
             Click(44, 8);  // the loop pane's right arrow
             Click(20, 8);  // ~R~ename: refused
             Screen().PushText("X");
             Screen().PushKey(tv::kbEnter);
             Click(41, 2);  // A~d~d: refused
             Click(56, 3);  // channel 2 off
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 0);
             EXPECT_EQ(Song().loop_order, 0);
             EXPECT_EQ(Text(40, 7, 5), " 000 ");
             EXPECT_EQ(Song().samples[0].name[0], 'D');
             EXPECT_EQ(Song().sequence[0], kEndOfSequence);
             EXPECT_FALSE(SongModified());
             EXPECT_EQ(Player().channel_switches[1].load(), 0);
             EXPECT_EQ(Text(55, 3, 6), " [ ] 2") << Screen().Dump();
             Screen().PushCommand(cmStopPlay);
         },
         [&] {
             EXPECT_EQ(Player().stopped.load(), 1);
             Click(44, 8);
         },
         [&] {
             EXPECT_EQ(Song().loop_order, 1);
             EXPECT_EQ(Text(40, 7, 5), " 001 ") << Screen().Dump();
             EXPECT_TRUE(SongModified());
         }});
}

// Alt+K in a pattern editor, also while playing: the boxes follow every step.
TEST_F(SongWindowTest, ChannelSoloFromAPatternEditorKeepsAndRestoresTheSwitches) {
    Open();
    const auto switches = [] {
        std::string on;
        for (const auto& channel_switch : Player().channel_switches)
            on += channel_switch.load() == 1 ? '1' : '0';
        return on;
    };
    Run({[&] {
             Click(56, 3);  // channel 2 off
             Click(63, 8);  // Patter~n~ Edit
         },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             PatternEditorTable()[0]->MoveCursorRight();  // channel 2
             PatternEditorTable()[0]->MoveCursorRight();  // channel 3
             Player().stopped.store(0);
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "00100000");
             EXPECT_EQ(Text(55, 2, 6), " [ ] 1") << Screen().Dump();
             EXPECT_EQ(Text(55, 4, 6), " [X] 3");
             PatternEditorTable()[0]->MoveCursorRight();  // channel 4
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "00010000") << "the solo moves";
             EXPECT_EQ(Text(55, 4, 6), " [ ] 3");
             EXPECT_EQ(Text(55, 5, 6), " [X] 4");
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "10111111") << "the switches as they were";
             EXPECT_EQ(Text(55, 2, 6), " [X] 1");
             EXPECT_EQ(Text(55, 3, 6), " [ ] 2");
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "00010000");
             Player().channel_switches[0] = 1;  // the solo no longer stands
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "00010000") << "a new solo";
             Screen().PushKey(tv::kbAltK);
         },
         [&] {
             EXPECT_EQ(switches(), "10010000");
             EXPECT_FALSE(SongModified());
         }});
}

TEST_F(SongWindowTest, CloseAsksOnlyWhenModifiedAndSavesOnYes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("songwin_close_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        bool modify;
        bool answer;
        bool asked;
        bool saved;
        bool save_fails = false;  // the folder does not exist
    };
    const Case cases[] = {{false, true, false, false},
                          {true, false, true, false},
                          {true, true, true, true},
                          {true, true, true, false, true}};
    Settings().sanity_checking = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "modified " << c.modify << ", answer " << c.answer);
        const std::filesystem::path file = folder / (c.save_fails ? "gone/CLOSE.669" : "CLOSE.669");
        std::filesystem::remove(file);
        notices.log.clear();
        notices.confirm_answer = c.answer;
        NewApp();
        Open().SetFileName(file.string());
        Name(0, "NOTES");  // saving needs a sample or comment entry
        tv::HeadlessScreen& s = Screen();
        if (c.modify) s.PushClick(At(41, 2));  // A~d~d
        s.PushCommand(tv::cmClose);
        App().Run();
        std::vector<Notice> expected;
        if (c.asked) {
            expected.push_back(
                {NoticeKind::kConfirm, "Do you want to save your 669 first before you close?."});
        }
        EXPECT_EQ(std::filesystem::exists(file), c.saved);
        if (c.save_fails) {
            // The failure's own box follows the question; the window and the Song stay.
            ASSERT_EQ(notices.Boxes().size(), 2u);
            EXPECT_EQ(notices.Boxes()[0], expected[0]);
            EXPECT_EQ(notices.Boxes()[1].kind, NoticeKind::kError);
            EXPECT_EQ(SongOpen(), 1);
            EXPECT_NE(CurrentSongWindow(), nullptr);
            EXPECT_TRUE(SongModified());
            continue;
        }
        EXPECT_EQ(notices.Boxes(), expected);
        EXPECT_EQ(SongOpen(), 0);
        EXPECT_EQ(CurrentSongWindow(), nullptr);
        EXPECT_TRUE(App().GetDesktop()->Current() == nullptr ||
                    !dynamic_cast<SongWindow*>(App().GetDesktop()->Current()));
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SongWindowTest, PatternEditOpensTheSelectedPatternBelowTheWindowAndCloseClosesThem) {
    PatternEditorWindow stale(tv::Rect(0, 11, 80, 23), 0, 0);
    PatternEditorTable()[2] = &stale;  // left over from an earlier window
    SongWindow& w = Open();
    for (PatternEditorWindow* entry : PatternEditorTable()) EXPECT_EQ(entry, nullptr);
    Run({[&] {
             w.PatternPane().Bar().SetValue(7);
             w.SamplePane().Bar().SetValue(4);
             Click(63, 8);  // Patter~n~ Edit
         },
         [&] {
             w.Select();
             w.PatternPane().Bar().SetValue(3);
             Screen().PushCommand(cmOpenPatternEditor);
         },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             ASSERT_NE(PatternEditorTable()[1], nullptr);
             EXPECT_EQ(PatternEditorTable()[0]->PatternNumber(), 7);
             EXPECT_EQ(PatternEditorTable()[0]->GetBounds(), tv::Rect(0, 11, 80, 23));
             EXPECT_EQ(PatternEditorTable()[0]->Editing().sample, 4);
             EXPECT_EQ(PatternEditorTable()[1]->PatternNumber(), 3);
             EXPECT_EQ(PatternEditorTable()[1]->GetBounds(), tv::Rect(0, 12, 80, 23));
             w.Select();
             Screen().PushCommand(tv::cmClose);
         },
         [&] {
             for (PatternEditorWindow* entry : PatternEditorTable()) EXPECT_EQ(entry, nullptr);
             for (tv::View* v : App().GetDesktop()->Children()) {
                 EXPECT_EQ(dynamic_cast<tv::Window*>(v), nullptr) << Screen().Dump();
             }
         }});
}

TEST_F(SongWindowTest, ClosingDuringPlayStopsThePlayerFirst) {
    Open();
    Run({[&] {
        Player().stopped.store(0);
        Screen().PushCommand(tv::cmClose);
    }});
    EXPECT_EQ(Player().stopped.load(), 1);
    EXPECT_EQ(CurrentSongWindow(), nullptr);
}

}  // namespace

/*
 * Drives the option commands, the saved configuration and the Set Paths dialog through a whole
 * application on a simulated screen. A test puts values into the shared Settings, writes a
 * configuration file where it needs one, and then calls NewApp, so the order of these steps
 * decides which mode and flags the application starts with. Run takes a list of steps: one step
 * pushes a command or keys, and the next one looks at the result, because the application handles
 * them in between. The results are read from Settings, from the screen's text and from the files
 * on disk.
 */
#include "app/option_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/testing/composer_app_fixture.h"
#include "base/config.h"
#include "base/settings.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "platform/tv/keys.h"
#include "song/song.h"
#include "songfile/song_file.h"
#include "ui/commands.h"

namespace {

// Compared whole with the text of the warning, so the back quote in "can`t" has to match as well.
constexpr const char* kStaysExtended =
    "Sorry, this 669 is an extended 669 now, I can`t let you change it back to a normal 669.";

class OptionCommandsTest : public ComposerAppFixture {
  protected:
    // A configuration file whose mode is the 25-line colour mode.
    static void SaveShortModeConfig() {
        // smCO80 lacks kFont8x8Flag, so an application that reads this file starts with 25 lines
        // even on a terminal of 50 rows.
        Settings().screen_mode = tv::smCO80;
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(WriteConfig());
    }
};

// Without a configuration file a terminal of 40 rows or more starts tall; the file's mode wins.
TEST_F(OptionCommandsTest, ATallTerminalStartsInTheTallModeUnlessTheConfigurationSaysOtherwise) {
    struct Case {
        int rows;
        bool config;
        int lines;
    };
    // 39 and 40 rows lie on either side of the threshold, and 60 rows show the limit of 50 lines.
    // The last case has rows enough for the tall mode, but its file asks for 25 lines.
    for (const Case& c : {Case{39, false, 25}, Case{40, false, 40}, Case{45, false, 45},
                          Case{60, false, 50}, Case{25, false, 25}, Case{45, true, 25}}) {
        // The case alone decides whether there is a file, so one left in the folder has to go.
        // When there is none the call fails, which does not matter.
        std::remove(kConfigFileName);
        if (c.config) SaveShortModeConfig();
        // The previous case may have left the tall mode here, since the application puts its own
        // mode into Settings, as checked below.
        Settings().screen_mode = tv::smCO80;
        NewApp(true, 80, c.rows);
        EXPECT_EQ(App().Size().y, c.lines) << c.rows << (c.config ? " with a file" : "");
        // The flag goes with every height above 25: 40 rows give 40 lines with the flag, 39 rows
        // give 25 lines without it.
        EXPECT_EQ((App().ScreenMode() & kFont8x8Flag) != 0, c.lines > 25) << c.rows;
        EXPECT_EQ(Settings().screen_mode, App().ScreenMode()) << c.rows;
        // Lines count from 0, so the status line is expected at c.lines - 1; finding it there
        // shows that the views were laid out for the new height.
        EXPECT_NE(Screen().Line(c.lines - 1).find("F1 Help"), std::string::npos) << c.rows;
    }
}

TEST_F(OptionCommandsTest, ExtendedCommandsSwitchFreelyUntilSavedWithItOn) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             ASSERT_EQ(Settings().extended_commands, 0);
             Screen().PushCommand(cmExtendedCommands);
         },
         [&] {
             EXPECT_EQ(Settings().extended_commands, 1);
             Screen().PushCommand(cmExtendedCommands);
         },
         [&] {
             EXPECT_EQ(Settings().extended_commands, 0);
             Screen().PushCommand(cmExtendedCommands);
         },
         [&] {
             EXPECT_EQ(Settings().extended_commands, 1);
             MakeSaveable();
             ASSERT_TRUE(SaveSong(Scratch("x.669")));
             // The save with the option on has made the Song an extended one, and from here on the
             // command is refused.
             ASSERT_EQ(Song().signature[0], 'K');
             Screen().PushCommand(cmExtendedCommands);
         },
         [&] {
             EXPECT_EQ(Settings().extended_commands, 1);
             EXPECT_EQ(Notices()->Boxes(),
                       (std::vector<Notice>{{NoticeKind::kWarning, kStaysExtended}}));
             // With the option off, an extended Song keeps it off, silently.
             Settings().extended_commands = 0;
             Screen().PushCommand(cmExtendedCommands);
         },
         [&] {
             EXPECT_EQ(Settings().extended_commands, 0);
             // Still the one warning of the step before, so this refusal added none.
             EXPECT_EQ(Notices()->Boxes().size(), 1u);
         }});
}

TEST_F(OptionCommandsTest, ChangeVideoSwitchesTo50LinesAndBackAndHexDisplayKeepsTheMode) {
    // Without this file 50 rows would start the application in the 50-line mode, and the first
    // Change Video would go down to 25 lines instead of up.
    SaveShortModeConfig();
    NewApp(true, 80, 50);
    ASSERT_EQ(App().Size().y, 25);
    const uint16_t start_mode = Settings().screen_mode;
    Run({[&] { Screen().PushCommand(cmChangeVideo); },
         [&] {
             EXPECT_EQ(App().Size().y, 50);
             EXPECT_EQ(Settings().screen_mode, start_mode | kFont8x8Flag);
             // Text takes a column, a line and a length: five characters from column 65 of the top
             // line.
             EXPECT_EQ(Screen().Text(65, 0, 5), "Used:");
             EXPECT_NE(Screen().Line(49).find("F1 Help"), std::string::npos) << Screen().Dump();
             Screen().PushCommand(cmHexDisplay);
         },
         [&] {
             EXPECT_EQ(Settings().hex_display, 1);
             EXPECT_EQ(App().Size().y, 50);
             // Only Change Video may touch the mode; had Hex Display set it anew, the flag would
             // be lost here.
             EXPECT_EQ(Settings().screen_mode, start_mode | kFont8x8Flag);
             Screen().PushCommand(cmChangeVideo);
         },
         [&] {
             EXPECT_EQ(App().Size().y, 25);
             // The whole mode is compared, so the second switch has cleared the flag and changed
             // nothing else.
             EXPECT_EQ(Settings().screen_mode, start_mode);
         }});
}

// Hex Display in the 50-line mode redraws the numbers only: the pattern editors keep their
// place and size.
TEST_F(OptionCommandsTest, HexDisplayInThe50LineModeLeavesThePatternEditorsWhereTheyAre) {
    SaveShortModeConfig();
    NewApp(true, 80, 50);
    tv::Rect before;
    std::vector<std::string> lines;
    Run({[&] { Screen().PushCommand(cmChangeVideo); }, [&] { Screen().PushCommand(tv::cmNew); },
         [&] { Screen().PushCommand(cmOpenPatternEditor); },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             before = PatternEditorTable()[0]->GetBounds();
             ASSERT_GT(before.b.y, 25) << "the editor reaches below line 25";
             // The whole screen in decimal, to compare with the lines after the switch.
             for (int y = 0; y < 50; ++y) lines.push_back(Screen().Line(y));
             Screen().PushCommand(cmHexDisplay);
         },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             EXPECT_EQ(PatternEditorTable()[0]->GetBounds(), before);
             // The frame (desktop line n is screen line n + 1) is where it was, in the new base.
             EXPECT_EQ(Screen().Line(before.a.y + 1), lines[before.a.y + 1]) << Screen().Dump();
             // b.y is one past the editor's last row on the desktop. That row, b.y - 1, is screen
             // line b.y, where the volume 15 turns into 0F.
             EXPECT_NE(lines[before.b.y].find("Vol: 15"), std::string::npos);
             EXPECT_NE(Screen().Line(before.b.y).find("Vol: 0F"), std::string::npos)
                 << Screen().Dump();
         }});
}

TEST_F(OptionCommandsTest, TheApplicationStartsWithTheSavedSettings) {
    Settings().loop_rippp = 0;
    Settings().hex_display = 1;
    Settings().screen_mode = tv::smCO80 | kFont8x8Flag;
    Settings().song_path = "/mods/";
    ASSERT_TRUE(WriteConfig());
    // The saved values have to leave memory before NewApp, or the checks below would pass without
    // the file being read.
    SetStartupDefaults();
    Settings().screen_mode = tv::smCO80;
    NewApp(true, 80, 50);
    EXPECT_EQ(App().Size().y, 50);
    EXPECT_EQ(Settings().loop_rippp, 0);
    EXPECT_EQ(Settings().hex_display, 1);
    EXPECT_EQ(Settings().song_path, "/mods/");
}

// Without a file in the current folder the configuration is the XDG one: read at the start and
// written back by Save Options, in folders created for it; a file in the current folder wins.
TEST_F(OptionCommandsTest, SaveOptionsWritesBackTheFileThatWasRead) {
    const std::string xdg_folder = Scratch("config/orvo669");
    const std::string xdg_file = xdg_folder + "/ORVO669.CFG";
    auto save_options = [&] { Run({[&] { Screen().PushCommand(cmSaveOptions); }}); };
    auto read_hex_display = [](const std::string& file) {
        // No step here saves a 7, so a 0 or 1 returned below must have come out of the file.
        Settings().hex_display = 7;
        EXPECT_TRUE(ReadConfig(file)) << file;
        return Settings().hex_display;
    };

    // None anywhere: the XDG file is written.
    Settings().hex_display = 1;
    save_options();
    EXPECT_EQ(SizeOf(xdg_file), 196);
    // -1 stands for a file that does not exist: nothing may be written to the current folder when
    // no file was read from it.
    EXPECT_EQ(SizeOf(kConfigFileName), -1);
    struct stat info {};
    ASSERT_EQ(stat(xdg_folder.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode; 0700 leaves the new folder to its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The XDG file read at the start, and saved again there.
    Settings().hex_display = 0;
    NewApp();
    // Memory held 0 and the XDG file 1, so this 1 was read at the start.
    EXPECT_EQ(Settings().hex_display, 1);
    Settings().hex_display = 0;
    save_options();
    EXPECT_EQ(read_hex_display(xdg_file), 0);
    EXPECT_EQ(SizeOf(kConfigFileName), -1);

    // A file in the current folder is read and written; the XDG file stays as it was.
    Settings().hex_display = 1;
    ASSERT_TRUE(WriteConfig());
    Settings().hex_display = 0;
    NewApp();
    EXPECT_EQ(Settings().hex_display, 1);
    // This flag marks the save that follows: it is cleared in memory afterwards and has to come
    // back as 1 from the file in the current folder.
    Settings().extended_commands = 1;
    save_options();
    Settings().extended_commands = 0;
    EXPECT_EQ(read_hex_display(kConfigFileName), 1);
    EXPECT_EQ(Settings().extended_commands, 1);
    // The XDG file still holds the 0 of the second save; a write there just now would have left a
    // 1.
    EXPECT_EQ(read_hex_display(xdg_file), 0);
}

// A configuration saved on a monochrome terminal: a colour terminal starts monochrome, and
// Change Video brings its colour back.
TEST_F(OptionCommandsTest, ChangeVideoOnAColourTerminalGivesColourBackAfterAMonochromeConfig) {
    Settings().screen_mode = tv::smMono;
    ASSERT_TRUE(WriteConfig());
    NewApp(true, 80, 50, true);
    ASSERT_EQ(App().AppPalette(), tv::apMonochrome);
    uint8_t mono_desktop = 0;
    Run({[&] {
             // The same cell is read again after the switch, so the change is seen on the screen
             // and not just in the palette's number.
             mono_desktop = Screen().AttrAt(40, 10);
             Screen().PushCommand(cmChangeVideo);
         },
         [&] {
             EXPECT_EQ(App().AppPalette(), tv::apColor);
             EXPECT_EQ(App().Size().y, 50);
             EXPECT_NE(Screen().AttrAt(40, 10), mono_desktop);
             Screen().PushCommand(cmChangeVideo);
         },
         [&] {
             EXPECT_EQ(App().AppPalette(), tv::apColor);
             EXPECT_EQ(App().Size().y, 25);
             // The second switch gives up the 50 lines but not the colour: it ends in smCO80 and
             // not in the file's smMono.
             EXPECT_EQ(Settings().screen_mode, tv::smCO80);
         }});
}

TEST_F(OptionCommandsTest, SetPathsAndAboutHaveTheirSizesAndPlaces) {
    // Both centred on the desktop (screen lines 1 to 23).
    Run({[&] { Screen().PushCommand(cmSetPaths); },
         [&] {
             // 50 x 9 at (15, 8).
             EXPECT_EQ(Screen().CharAt(15, 8), 0xC9) << Screen().Dump();
             // The lower right corner of the double frame: 15 + 50 - 1 = 64 and 8 + 9 - 1 = 16.
             // The place comes from centring in 80 x 23 cells, (80 - 50) / 2 = 15 and (23 - 9) / 2
             // = 7, plus 1 for the menu line.
             EXPECT_EQ(Screen().CharAt(64, 16), 0xBC);
             EXPECT_EQ(Screen().Text(17, 9, 12), "  Song Path:");
             EXPECT_EQ(Screen().Text(17, 10, 12), "Sample Path:");
             EXPECT_EQ(Screen().Text(19, 12, 43), "Example: /home/user/projects/sound/orvo669/");
             EXPECT_NE(Screen().Text(35, 14, 10).find("Done"), std::string::npos);
             Screen().PushKey(tv::kbEsc);
         },
         [&] { Screen().PushCommand(cmAbout); },
         [&] {
             // 45 x 12 at (17, 6); the text fills lines 1 to 7, each line centred in 43 cells.
             EXPECT_EQ(Screen().CharAt(17, 6), 0xC9) << Screen().Dump();
             // 17 + 45 - 1 = 61 and 6 + 12 - 1 = 17. Odd remainders are rounded down: (80 - 45) /
             // 2 gives 17.
             EXPECT_EQ(Screen().CharAt(61, 17), 0xBC);
             EXPECT_EQ(Screen().Text(18, 7, 43), std::string(43, ' '));
             // The line has 22 characters, so (43 - 22) / 2 = 10 blank cells stand before it.
             EXPECT_EQ(Screen().Text(18 + 10, 8, 22), "ORVO 669 Composer 1.10");
             EXPECT_NE(Screen().Text(34, 15, 10).find("OK"), std::string::npos);
             Screen().PushKey(tv::kbEnter);
         },
         [&] { EXPECT_FALSE(Shows("=About ORVO669=")); }});
}

TEST_F(OptionCommandsTest, SetPathsKeepsWhatWasTypedWhateverEndsItCutTo79) {
    Settings().song_path = "/old/";
    Settings().sample_path = "/samples/";
    const std::string long_path = "/" + std::string(80, 'p');  // 81 characters
    Run({[&] { Screen().PushCommand(cmSetPaths); },
         [&] {
             EXPECT_TRUE(Shows("Set Paths")) << Screen().Dump();
             EXPECT_TRUE(Shows("  Song Path:"));
             EXPECT_TRUE(Shows("Sample Path:"));
             EXPECT_TRUE(Shows("Example: /home/user/projects/sound/orvo669/"));
             EXPECT_TRUE(Shows("Done"));
             EXPECT_TRUE(Shows("/old/"));
             // The typed text takes the place of "/old/" instead of following it. In the second
             // field End is pressed first, so "x/" is added to the path already there.
             Screen().PushText(long_path);
             Screen().PushKey(tv::kbTab);
             Screen().PushKey(tv::kbEnd);
             Screen().PushText("x/");
             // Esc ends the dialog here, yet both fields must be kept.
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_FALSE(Shows("Set Paths"));
             EXPECT_EQ(Settings().song_path, long_path.substr(0, 79));
             EXPECT_EQ(Settings().sample_path, "/samples/x/");
             Screen().PushCommand(cmSetPaths);
         },
         [&] {
             Screen().PushKey(tv::kbEnd);
             Screen().PushKey(tv::kbBack);
             Screen().PushKey(tv::kbEnter);
         },
         [&] { EXPECT_EQ(Settings().song_path, long_path.substr(0, 78)); }});
}

}  // namespace

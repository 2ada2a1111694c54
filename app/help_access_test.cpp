/*
 * Tests how help is found, opened and closed, and what the built help file says. The screen tests
 * hand Run a list of steps: one step pushes keys or commands, and a later one checks the screen
 * they led to. Where the program seems to be installed decides whether a help file is found, so
 * each of these tests sets that first. The last two tests need no application and read the topics
 * straight from the built file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/composer_menus.h"
#include "app/help_file_search.h"
#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "platform/tv/help_file.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu.h"
#include "ui/commands.h"

namespace {

// Topic 0 of the built help file.
constexpr const char* kContentsLine = "ORVO 669 Composer: help contents";
// Compared with the text on the screen, so it has to match the application's message to the
// letter.
constexpr const char* kNoHelpFile = "Could not open help file.";

// Starts each test with a fresh application and offers two places for the program: the folder of
// the built help file, or a scratch folder that holds no help unless the test puts it there.
class HelpAccessTest : public ComposerAppFixture {
  protected:
    HelpAccessTest() { NewApp(false); }
    void HelpBesideTheProgram() { card.dos.program = std::string(ORVO_HELP_DIR) + "/orvo669"; }
    void NoHelpAnywhere() { card.dos.program = Scratch("bin/orvo669"); }
};

// Goes from the last place searched to the first. The earlier copies stay where they are, so each
// new result shows that the nearer place wins and not merely that the file exists.
TEST_F(HelpAccessTest, TheHelpFileIsLookedForInTheCurrentFolderThenBesideTheProgram) {
    NoHelpAnywhere();
    EXPECT_EQ(FindHelpFile(), "");
    // Installed: the program in bin/, the help in share/orvo669/.
    std::filesystem::create_directories(Scratch("bin"));
    std::filesystem::create_directories(Scratch("share/orvo669"));
    std::filesystem::copy_file(std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP",
                               Scratch("share/orvo669/ORVOHELP.HLP"));
    // The path is expected as it was put together, with "bin/.." left in it.
    EXPECT_EQ(FindHelpFile(), Scratch("bin/../share/orvo669/ORVOHELP.HLP"));
    std::filesystem::copy_file(std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP",
                               Scratch("bin/ORVOHELP.HLP"));
    EXPECT_EQ(FindHelpFile(), Scratch("bin/ORVOHELP.HLP"));
    HelpBesideTheProgram();
    EXPECT_EQ(FindHelpFile(), std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP");
    std::filesystem::copy_file(std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP",
                               Scratch("ORVOHELP.HLP"));
    // The bare name is expected because the current folder is searched without a path in front.
    // The copy beside the program is still there and has to lose.
    EXPECT_EQ(FindHelpFile(), "ORVOHELP.HLP");
}

TEST_F(HelpAccessTest, F1AndTheHelpCommandOpenTheContentsOnce) {
    HelpBesideTheProgram();
    Run({[&] { Screen().PushKey(tv::kbF1); },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << Screen().Dump();
             EXPECT_TRUE(App().HelpActive());
             // Asking again inside the help window opens no second one.
             Screen().PushText("?");
             // One Esc follows the "?". Had the "?" opened a second help window, the contents
             // would still be on the screen in the next step.
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_FALSE(Shows(kContentsLine)) << Screen().Dump();
             EXPECT_FALSE(App().HelpActive());
             Screen().PushCommand(tv::cmHelp);
         },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         }});
}

TEST_F(HelpAccessTest, AQuestionMarkInAnInputLineOpensHelpAndNeverReachesTheLine) {
    HelpBesideTheProgram();
    Settings().song_path = "/a/";
    Run({[&] { Screen().PushCommand(cmSetPaths); },
         [&] {
             // With the cursor at the end, a "?" that slipped through would make the text "/a/?",
             // which a later step looks for.
             Screen().PushKey(tv::kbEnd);
             Screen().PushText("?");
         },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_TRUE(Shows("Set Paths")) << Screen().Dump();
             EXPECT_FALSE(Shows("/a/?"));
             // Enter accepts the dialog, so the check after Run sees what the line really held and
             // not just what was drawn.
             Screen().PushKey(tv::kbEnter);
         }});
    EXPECT_EQ(Settings().song_path, "/a/");
}

// With no help to open, "?" counts as ordinary text: the error box comes up, and the character is
// in the line once the box is closed.
TEST_F(HelpAccessTest, WithoutAHelpFileTheErrorShowsAndTheQuestionMarkReachesTheLine) {
    NoHelpAnywhere();
    Settings().song_path.clear();
    Run({[&] { Screen().PushCommand(cmSetPaths); }, [&] { Screen().PushText("?"); },
         [&] {
             EXPECT_TRUE(Shows(kNoHelpFile)) << Screen().Dump();
             // This Enter closes the error box. The one in the next step closes the dialog and
             // stores "?" and "b" as "?b".
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_FALSE(Shows(kNoHelpFile));
             EXPECT_FALSE(App().HelpActive());
             Screen().PushKey(tv::kbEnd);
             Screen().PushText("b");
             Screen().PushKey(tv::kbEnter);
         }});
    EXPECT_EQ(Settings().song_path, "?b");
}

// What F1 shows with a special ORVOHELP.HLP in the current folder and the good one beside the
// program: a malformed file is refused, a FIFO is passed over without waiting for a writer.
TEST_F(HelpAccessTest, AHelpFileInTheCurrentFolderThatCannotBeReadIsNeverWaitedFor) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* shown;
    };
    // The length 26 is given because the data holds zero bytes, and a string built from the bare
    // literal would end at the first of them. The malformed file is a regular file, so the search
    // settles on it and the good one beside the program is not tried. The FIFO fails the
    // regular-file test, and the search goes on to the good file.
    const Case cases[] = {
        {"a malformed file",
         [](const std::string& path) {
             // Two index entries at one topic of no lines.
             std::ofstream(path, std::ios::binary) << std::string(
                 "OHLP\x01\x00\x02\x00"
                 "\x00\x00\x14\x00\x00\x00\x01\x00\x14\x00\x00\x00"
                 "\x00\x00\x00\x00\x00\x00",
                 26);
         },
         kNoHelpFile},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         kContentsLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp(false);
        HelpBesideTheProgram();
        // Clears away the file of the case before, since mkfifo fails when the name already
        // exists. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(Scratch("ORVOHELP.HLP"));
        c.make(Scratch("ORVOHELP.HLP"));
        Run({[&] { Screen().PushKey(tv::kbF1); },
             [&] {
                 EXPECT_TRUE(Shows(c.shown)) << Screen().Dump();
                 Screen().PushKey(tv::kbEsc);
             }});
        // A single Esc has to be enough in both cases, whether it closed the error box or the help
        // window.
        EXPECT_FALSE(App().HelpActive());
    }
}

// Where `text` stands on the screen; {-1, -1} when it is not shown.
tv::Point Find(const tv::HeadlessScreen& screen, const std::string& text) {
    // Searches from the top row down and takes the leftmost match in a row. The offset in the
    // row's text serves as the column.
    for (int y = 0; y < screen.Size().y; ++y) {
        const size_t x = screen.Line(y).find(text);
        if (x != std::string::npos) return {static_cast<int>(x), y};
    }
    return {-1, -1};
}

// Typed text survives help: shown at once with the cursor after it and nothing selected (the
// cells keep the field's own colour), and the next key appends to it.
TEST_F(HelpAccessTest, AfterHelpAnInputLineKeepsItsTextAndCursor) {
    struct Case {
        const char* name;
        bool help_file;
        bool f1;            // else "?"
        const char* shown;  // the line's text once help is closed
    };
    // Only "?" without a help file changes the line, because the key then falls through to it as
    // text. F1 is never text, so "xyz" stays as it was.
    const Case cases[] = {
        {"? with a help file", true, false, "xyz"},
        {"F1 with a help file", true, true, "xyz"},
        {"? without a help file", false, false, "xyz?"},
        {"F1 without a help file", false, true, "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp(false);
        if (c.help_file) {
            HelpBesideTheProgram();
        } else {
            NoHelpAnywhere();
        }
        // Starts each case from an empty line, so that the stored path is exactly what the case
        // typed.
        Settings().song_path.clear();
        const std::string shown = c.shown;
        Run({[&] { Screen().PushCommand(cmSetPaths); },
             [&] {
                 Screen().PushText("xyz");
                 if (c.f1) {
                     Screen().PushKey(tv::kbF1);
                 } else {
                     Screen().PushText("?");
                 }
             },
             [&] {
                 EXPECT_TRUE(Shows(c.help_file ? kContentsLine : kNoHelpFile)) << Screen().Dump();
                 // The help window is closed with Esc, the error box with Enter.
                 Screen().PushKey(c.help_file ? tv::kbEsc : tv::kbEnter);
             },
             [&] {
                 const tv::Point at = Find(Screen(), shown);
                 ASSERT_GE(at.x, 0) << Screen().Dump();
                 // The column just after the text: "xyz" found at column 15 gives 18, where the
                 // cursor belongs.
                 const int end = at.x + static_cast<int>(shown.size());
                 EXPECT_EQ(Screen().CursorPos(), (tv::Point{end, at.y}));
                 EXPECT_TRUE(Screen().CursorVisible());
                 // The cell under the cursor lies past the text and shows the field's plain
                 // colour. Selected text would differ from it.
                 const uint8_t field = Screen().AttrAt(end, at.y);
                 for (int x = at.x; x < end; ++x) EXPECT_EQ(Screen().AttrAt(x, at.y), field) << x;
                 // No End key is pushed first. Were the text selected, the "b" would replace it
                 // instead of making "xyzb".
                 Screen().PushText("b");
                 Screen().PushKey(tv::kbEnter);
             }});
        EXPECT_EQ(Settings().song_path, shown + "b");
    }
}

// The text of the built help's topic with this title; empty when there is none.
std::string HelpTopicText(const std::string& title) {
    tv::HelpFile file(std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP");
    for (const tv::HelpTopic& topic : file.Topics()) {
        if (topic.title != title) continue;
        std::string text;
        // Lines are joined with newlines, so a phrase that the topic breaks over two lines is not
        // found by a search for it in one piece.
        for (const std::string& line : topic.lines) text += line + "\n";
        return text;
    }
    return {};
}

// Walks the menu tree depth first. An item without a key text adds nothing itself, but its submenu
// is still searched.
void CollectKeyTexts(const tv::Menu& menu, std::vector<std::string>& texts) {
    for (const tv::MenuItem& item : menu.items) {
        if (!item.key_text.empty()) texts.push_back(item.key_text);
        if (item.submenu) CollectKeyTexts(*item.submenu, texts);
    }
}

TEST(HelpTopicsTest, TheKeysTopicListsEveryMenuKeyAndTheWindowAndFocusKeys) {
    const std::string keys = HelpTopicText("Keys");
    ASSERT_FALSE(keys.empty());
    std::vector<std::string> texts;
    CollectKeyTexts(ComposerMenu(), texts);
    // Guards the loop below, which would prove little about the menu if hardly any keys had been
    // collected.
    ASSERT_GT(texts.size(), 10u);
    for (const char* more : {"F1", "F2", "F3", "F4", "F10", "Ctrl+N", "Ctrl+P", "Ctrl+W",
                             "Tab, Shift+Tab", "PgUp, PgDn", "Home, End", "Enter, Space",
                             "mouse wheel", "Alt+J", "Ins", "Esc", "Backspace"}) {
        texts.emplace_back(more);
    }
    // The topic must spell each key exactly as the menu does, since the texts are compared
    // character by character.
    for (const std::string& text : texts) {
        EXPECT_NE(keys.find(text), std::string::npos) << text;
    }
}

// A missing topic comes back as empty text, so every phrase looked up in it then fails.
TEST(HelpTopicsTest, SamplesSayWhatIsConvertedAndHowAndTheMessageEditorHowToType) {
    const std::string samples = HelpTopicText("Samples");
    for (const char* words : {"WAV, AIFF, FLAC", "mono", "resampled", "unsigned 8 bits",
                              "C-3 plays a converted sample at its own pitch"}) {
        EXPECT_NE(samples.find(words), std::string::npos) << words;
    }
    const std::string message = HelpTopicText("The song message");
    for (const char* words : {"Each line starts full", "Press Ins", "overwrite"}) {
        EXPECT_NE(message.find(words), std::string::npos) << words;
    }
}

}  // namespace

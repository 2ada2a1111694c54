/*
 * Drives the window keys through the running composer and checks which window is current
 * afterwards. The steps given to Run push keys or commands, and the following step looks at the
 * desktop, the pattern editor table and the screen. Window titles identify the song window and the
 * sample view, while the editors are compared by their table entries.
 */
#include "app/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/testing/composer_app_fixture.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "platform/tv/desktop.h"
#include "platform/tv/keys.h"
#include "player/player_state.h"
#include "song/song_operations.h"
#include "songwin/list_pane.h"
#include "songwin/song_window.h"
#include "ui/commands.h"

namespace {

// The low byte is the control character, the letter's place in the alphabet: N is the 14th, hence
// 0x0E. The high byte is the key's PC scan code.
constexpr uint16_t kCtrlN = 0x310E;
constexpr uint16_t kCtrlP = 0x1910;
constexpr uint16_t kCtrlW = 0x1117;

class WindowKeysTest : public ComposerAppFixture {
  protected:
    // The title of the current window on the desktop; empty when there is none.
    std::string CurrentTitle() const {
        // Casting a null pointer gives null again, so an empty desktop needs no check of its own.
        auto* window = dynamic_cast<tv::Window*>(App().GetDesktop()->Current());
        return window ? window->GetTitle(80) : "";
    }
    void Key(uint16_t key_code) { Screen().PushKey(key_code, tv::kbCtrlShift); }
};

TEST_F(WindowKeysTest, CtrlNAndCtrlPCycleThroughTheWindowsAlsoFromAZoomedEditor) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             // Two editors from the song window: patterns 0 and 1.
             Screen().PushCommand(cmOpenPatternEditor);
         },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             Key(kCtrlN);
         },
         [&] {
             EXPECT_EQ(CurrentTitle(), "NEW_RIP.669");
             // The pane's selected row decides which pattern the command opens, so Down moves it
             // from pattern 0 to pattern 1.
             CurrentSongWindow()->PatternPane().Select();
             Screen().PushKey(tv::kbDown);
             Screen().PushCommand(cmOpenPatternEditor);
         },
         [&] {
             ASSERT_NE(PatternEditorTable()[1], nullptr);
             PatternEditorTable()[1]->Zoom();
             ASSERT_TRUE(PatternEditorTable()[1]->IsZoomed());
             // With the song window and two editors open, three steps make a full round.
             Key(kCtrlN);
             Key(kCtrlN);
             Key(kCtrlN);
             Screen().PushIdle();
         },
         [&] {
             // Three windows: the third Ctrl+N comes back to the zoomed editor.
             EXPECT_EQ(App().GetDesktop()->Current(), PatternEditorTable()[1]);
             Key(kCtrlN);
         },
         [&] {
             const tv::View* next = App().GetDesktop()->Current();
             EXPECT_NE(next, PatternEditorTable()[1]);
             // In front of the zoomed editor: its frame's title is on the screen.
             EXPECT_TRUE(Shows(" " + CurrentTitle() + " ")) << Screen().Dump();
             // Ctrl+P undoes the last Ctrl+N, which puts the zoomed editor in front again.
             Key(kCtrlP);
         },
         [&] {
             EXPECT_EQ(App().GetDesktop()->Current(), PatternEditorTable()[1]);
             Key(kCtrlP);
         },
         [&] {
             // Back from the front editor: the window behind it all, not the one Ctrl+N
             // brought.
             EXPECT_NE(App().GetDesktop()->Current(), PatternEditorTable()[1]);
             // The test leaves open which of the other two windows comes forward.
             const bool song_window = App().GetDesktop()->Current() == CurrentSongWindow();
             const bool first_editor = App().GetDesktop()->Current() == PatternEditorTable()[0];
             EXPECT_TRUE(song_window || first_editor);
         }});
}

TEST_F(WindowKeysTest, CtrlWClosesTheCurrentWindowAsItsCloseIconDoes) {
    Run({[&] {
             // Must be harmless on the empty desktop; the new song window pushed next has to
             // survive it.
             Key(kCtrlW);  // no window: nothing
             Screen().PushCommand(tv::cmNew);
         },
         [&] { Screen().PushCommand(cmOpenPatternEditor); },
         [&] {
             ASSERT_NE(PatternEditorTable()[0], nullptr);
             Key(kCtrlW);
         },
         [&] {
             EXPECT_EQ(PatternEditorTable()[0], nullptr);
             EXPECT_EQ(CurrentTitle(), "NEW_RIP.669");
             // The song window asks about a modified Song, as its close icon does.
             MarkSongModified();
             // No to saving: the window still closes, after exactly one question.
             Notices()->confirm_answer = false;
             Key(kCtrlW);
         },
         [&] {
             EXPECT_EQ(CurrentSongWindow(), nullptr);
             ASSERT_EQ(Notices()->Boxes().size(), 1u);
             EXPECT_EQ(Notices()->Boxes()[0].text,
                       "Do you want to save your 669 first before you close?.");
         }});
}

TEST_F(WindowKeysTest, CtrlNReachesTheSampleViewAndCtrlWClosesIt) {
    Run({[&] { Screen().PushCommand(tv::cmNew); }, [&] { Screen().PushKey(tv::kbAltV); },
         [&] {
             // Opening the view leaves the focus where it was, so Ctrl+W at this point would close
             // the song window.
             ASSERT_EQ(CurrentTitle(), "NEW_RIP.669") << "the song window keeps the focus";
             Key(kCtrlN);
         },
         [&] {
             ASSERT_EQ(CurrentTitle(), "Sample View") << Screen().Dump();
             Key(kCtrlW);
         },
         [&] {
             EXPECT_EQ(CurrentTitle(), "NEW_RIP.669");
             EXPECT_EQ(CurrentSongWindow()->SampleView(), nullptr);
             EXPECT_FALSE(Shows("Sample View")) << Screen().Dump();
         }});
}

TEST_F(WindowKeysTest, CtrlWDuringPlayClosesTheSongWindowAfterStoppingThePlayer) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             // Clearing the flag by hand is enough to count as playing. Closing has to set it
             // again before the window is gone.
             Player().stopped.store(0);
             Key(kCtrlW);
         },
         [&] {
             EXPECT_EQ(Player().stopped.load(), 1);
             EXPECT_EQ(CurrentSongWindow(), nullptr);
         }});
}

}  // namespace

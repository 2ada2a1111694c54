// Undo and redo in the running composer: the keys, the menu items, the windows that show the
// result, the questions Close asks afterwards and the refusal while the Player plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/composer_app_fixture.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "gus/sample_commands.h"
#include "platform/tv/keys.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songwin/song_window.h"
#include "ui/commands.h"

namespace {

const uint16_t kCtrlZ = tv::CtrlCodeForLetter('z');
const uint16_t kCtrlY = tv::CtrlCodeForLetter('y');

// Run takes the steps of a session in order. Keys and commands pushed in one step are handled
// before the next step looks at the result, so a step checks the previous one's input and then
// pushes its own.
class UndoCommandsTest : public ComposerAppFixture {
  protected:
    std::vector<Notice> Boxes() const { return Notices()->Boxes(); }

    // A renamed sample entry, shown in the sample list.
    static void RenameFirstSample() {
        // The operation changes the Song and can be undone, but it does not draw; the redraw needs
        // an open song window, so the tests push cmNew first.
        SetSampleName(0, "KICKDRUM");
        CurrentSongWindow()->RedrawSampleRows();
    }
};

TEST_F(UndoCommandsTest, CtrlZAndCtrlYUndoAndRedoAndTheSampleListShowsIt) {
    Run({[&] { Screen().PushCommand(tv::cmNew); }, [&] { RenameFirstSample(); },
         [&] {
             // Checked first, as otherwise the name's absence after the undo would prove nothing.
             ASSERT_TRUE(Shows("KICKDRUM")) << Screen().Dump();
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_FALSE(Shows("KICKDRUM")) << Screen().Dump();
             // Undoing the only edit brings back the unmodified state too, and redoing it marks
             // the Song modified again.
             EXPECT_FALSE(SongModified());
             Screen().PushKey(kCtrlY, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(Shows("KICKDRUM")) << Screen().Dump();
             EXPECT_TRUE(SongModified());
         }});
}

TEST_F(UndoCommandsTest, TheFirstMenusUndoAndRedoItems) {
    Run({[&] { Screen().PushCommand(tv::cmNew); }, [&] { RenameFirstSample(); },
         [&] {
             // Opens the first menu and picks Undo by its letter in one go.
             Screen().PushKey(tv::kbAltSpace, tv::kbAltShift);
             Screen().PushKey('u');
         },
         [&] {
             EXPECT_FALSE(Shows("KICKDRUM")) << Screen().Dump();
             // Here the menu is left open for a step, so that its items and their key names can be
             // read before Redo is picked.
             Screen().PushKey(tv::kbAltSpace, tv::kbAltShift);
         },
         [&] {
             EXPECT_TRUE(Shows("Undo") && Shows("Ctrl+Z") && Shows("Redo") && Shows("Ctrl+Y"))
                 << Screen().Dump();
             Screen().PushKey('r');
         },
         [&] { EXPECT_TRUE(Shows("KICKDRUM")) << Screen().Dump(); }});
}

TEST_F(UndoCommandsTest, UndoOfASampleLoadShowsTheMemoryInUse) {
    const std::string path = Scratch("TEN.SND");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // 10240 bytes are 10 * 1024, which the song window shows as 10k.
    const std::vector<uint8_t> bytes(10240, 0x80);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             ASSERT_TRUE(LoadSampleFile(0, path));
             // Undo and redo one after the other must end where the load did, with the sample's
             // memory counted once.
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushKey(kCtrlY, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(Shows("Used:  10k")) << Screen().Dump();
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(Shows("Used:   0k")) << Screen().Dump();
             EXPECT_FALSE(Shows("TEN.SND")) << Screen().Dump();
         }});
}

// The sample view shows the entry again after undo, redo and the first menu's Clear Samples.
TEST_F(UndoCommandsTest, TheSampleViewShowsTheUndoneAndRedoneSample) {
    const std::string path = Scratch("TONE.SND");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::vector<uint8_t> bytes(300, 0xFF);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A lambda and not a value, since the screen has to be searched anew at each step.
    const auto shows_sample = [&] { return Shows("000 TONE.SND       Length: 300  Loop: none"); };
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             ASSERT_TRUE(LoadSampleFile(0, path));
             // The view stays open from here on, so each later step tests that it is drawn again
             // and not merely opened with the right entry.
             Screen().PushKey(tv::kbAltV);
         },
         [&] {
             ASSERT_TRUE(shows_sample()) << Screen().Dump();
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(Shows("No sample in this entry")) << Screen().Dump();
             Screen().PushKey(kCtrlY, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(shows_sample()) << Screen().Dump();
             Screen().PushCommand(cmClearSamples);
         },
         [&] { EXPECT_TRUE(Shows("No sample in this entry")) << Screen().Dump(); }});
}

TEST_F(UndoCommandsTest, AnOpenPatternEditorShowsTheUndoneAndRedoneEdit) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] { ASSERT_EQ(OpenPatternEditor(0, false), 0); },
         [&] {
             ASSERT_TRUE(Shows("Temp: 04")) << Screen().Dump();
             // Two separate edits: the tempo first, then the note. The operations are called
             // directly, so the editors are redrawn by hand; after the undo and redo keys that
             // must happen without help.
             SetPatternTempo(0, 9);
             Slot slot;
             SetSlotNote(slot, 24, 0, 15);
             SetSlot(0, 0, 0, slot);
             RedrawPatternEditors();
         },
         [&] {
             ASSERT_TRUE(Shows("Temp: 09")) << Screen().Dump();
             ASSERT_TRUE(Shows("C-3")) << Screen().Dump();
             // The first undo takes back the note and the second the tempo.
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_TRUE(Shows("Temp: 04")) << Screen().Dump();
             EXPECT_FALSE(Shows("C-3")) << Screen().Dump();
             // Redo runs in the order of the edits, so a single one brings back the tempo.
             Screen().PushKey(kCtrlY, tv::kbCtrlShift);
         },
         [&] { EXPECT_TRUE(Shows("Temp: 09")) << Screen().Dump(); }});
}

TEST_F(UndoCommandsTest, AfterEveryEditIsUndoneCloseAsksNothing) {
    // Two edits and two undos leave nothing to save. With only one undone, F2 would have to ask
    // before closing.
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             RenameFirstSample();
             SetOrder(0, 3);
             ASSERT_TRUE(SongModified());
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushKey(tv::kbF2);
         },
         [&] {
             EXPECT_EQ(CurrentSongWindow(), nullptr);
             EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
         }});
}

TEST_F(UndoCommandsTest, ANewSongStartsANewHistory) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             RenameFirstSample();
             // Answers No to the question whether to save, so the first Song closes with its
             // rename unsaved.
             Notices()->confirm_answer = false;
             Screen().PushKey(tv::kbF2);
             Screen().PushCommand(tv::cmNew);
         },
         [&] {
             ASSERT_NE(CurrentSongWindow(), nullptr);
             SetOrder(0, 3);
             // One undo more than this Song has edits. If the history had outlived the first Song,
             // the second undo would reach its rename; instead it must change nothing.
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], kEndOfSequence);
             EXPECT_FALSE(Song().samples[0].HasName());
             EXPECT_FALSE(SongModified());
         }});
}

TEST_F(UndoCommandsTest, WhileThePlayerPlaysUndoAndRedoAreRefused) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             // The edit to be undone: entry 1 of the sequence goes from the end mark to pattern 0.
             SetOrder(1, 0);
             Screen().PushKey(tv::kbF5);
         },
         [&] {
             ASSERT_EQ(Player().stopped.load(), 0) << ::testing::PrintToString(Boxes());
             // The key and the command are both tried, since the refusal must hold for either way
             // in.
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
             Screen().PushCommand(cmUndo);
         },
         [&] {
             EXPECT_EQ(Song().sequence[1], 0) << "the edit stays";
             // F8 stops the play before the undo key behind it is handled, so the same undo that
             // was refused now works.
             Screen().PushKey(tv::kbF8);
             Screen().PushKey(kCtrlZ, tv::kbCtrlShift);
         },
         [&] { EXPECT_EQ(Song().sequence[1], kEndOfSequence); }});
}

}  // namespace

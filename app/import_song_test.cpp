/*
 * Tests module import from the naming and report helpers up to the whole path through the menu.
 * The application tests write a module into the scratch folder, choose Import by its keys, type
 * the file name and then look at the screen, the notices and the open Song. They cover an import
 * that works, one that fails on a bad file and one that is refused because a Song is already open.
 */
#include "app/import_song.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "import/testing/module_writers.h"
#include "platform/tv/keys.h"
#include "song/song.h"
#include "songwin/song_window.h"
#include "ui/commands.h"

namespace {

using module_testing::TestModule;

// Compared whole with the notice, including the backquote in "can`t".
constexpr const char* kOneSongOnly =
    "Sorry, but ORVO 669 can`t edit more than one fully allocated 669.";

// A four-channel MOD: sample "lead" (looping), C-2 on channel 0 row 0 and D-2 on channel 1 row 4.
std::vector<uint8_t> SmallMod() {
    TestModule m;
    m.samples = {{"lead", std::vector<uint8_t>(800, 0x40), 64, 200, 400}};
    m.patterns = {{{0, 0, 12, 1}, {4, 1, 14, 1}}};
    m.orders = {0};
    return module_testing::WriteMod(m);
}

class ImportSongTest : public ComposerAppFixture {
  protected:
    // The File menu's Import item by its keys, then the file typed into the dialog.
    void ChooseImport(const std::string& typed) {
        Screen().PushKey(tv::kbAltF);
        Screen().PushText("i");
        // The dialog is not up until the pushed keys have been handled, so the name waits here for
        // TypePending in the next step of Run.
        pending_ = typed;
    }
    // Must be the step right after ChooseImport. The check on the title shows that the keys go
    // into the import dialog and not somewhere else.
    void TypePending() {
        EXPECT_TRUE(Shows("Import Module")) << Screen().Dump();
        Screen().PushText(pending_);
        Screen().PushKey(tv::kbEnter);
    }

  private:
    std::string pending_;
};

TEST(ImportedSongName, TheExtensionBecomes669) {
    EXPECT_EQ(ImportedSongName("/m/tune.mod"), "/m/tune.669");
    EXPECT_EQ(ImportedSongName("/m/a.b/tune.it"), "/m/a.b/tune.669");
    // The dot in the folder "a.b" comes before the last slash, so it does not count as an
    // extension.
    EXPECT_EQ(ImportedSongName("/m/a.b/tune"), "/m/a.b/tune.669");
    EXPECT_EQ(ImportedSongName("/m/.xm"), "/m/.xm.669");
}

TEST(ImportReportBoxText, ALongReportIsCutAfterItsFirstLines) {
    ImportReport report;
    report.failure = ImportFailure::kNone;
    // Thirty tempo entries make the report longer than the box's twelve lines.
    for (int i = 1; i <= 30; ++i) report.tempos.push_back({i, 125, i, 0.0});
    const std::string full = report.Text();
    const std::string shown = ImportReportBoxText(report);
    ASSERT_LT(shown.size(), full.size());
    EXPECT_EQ(shown.substr(shown.size() - 4), "\n...");
    // Apart from the closing "...", the box text must be an unchanged beginning of the full
    // report.
    EXPECT_EQ(full.compare(0, shown.size() - 4, shown, 0, shown.size() - 4), 0);
    // Twelve lines have eleven newlines between them, and the one before "..." makes twelve.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 12);

    ImportReport brief;
    brief.failure = ImportFailure::kNone;
    // A report that fits is shown whole and loses only its final newline.
    EXPECT_EQ(ImportReportBoxText(brief) + "\n", brief.Text());
}

TEST_F(ImportSongTest, AModuleBecomesANewModifiedSongAndItsReportIsShown) {
    ASSERT_EQ(mkdir(Scratch("mods").c_str(), 0755), 0);
    ASSERT_TRUE(module_testing::WriteFile(Scratch("mods/tune.mod"), SmallMod()));
    // Only "tune.mod" is typed later, so the import has to look for it in this folder.
    Settings().song_path = Scratch("mods/");
    NewApp(false);
    Run({[&] { ChooseImport("tune.mod"); }, [&] { TypePending(); },
         [&] {
             EXPECT_TRUE(Shows("Imported")) << Screen().Dump();
             EXPECT_TRUE(Shows("4 channels")) << Screen().Dump();
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             ASSERT_NE(CurrentSongWindow(), nullptr) << Screen().Dump();
             EXPECT_EQ(CurrentSongWindow()->FileName(), Scratch("mods/tune.669"));
             // The Song has a name derived from the module but no file of its own yet, which is
             // why it also counts as modified.
             EXPECT_FALSE(CurrentSongWindow()->HasOwnFile());
             EXPECT_TRUE(SongModified());
             EXPECT_EQ(SongOpen(), 1);
             EXPECT_TRUE(Shows("tune.669")) << Screen().Dump();
             EXPECT_TRUE(Shows("lead")) << Screen().Dump();
             // C-2 of the MOD is the 669's C-3 (note 24), sample 0.
             const Slot first = Song().patterns[0]->At(0, 0);
             EXPECT_EQ(KindOf(first), SlotKind::kNote);
             EXPECT_EQ(SlotNote(first), 24);
             // The MOD's notes 12 and 14 both move up by 12, to 24 and 26, so the interval between
             // them is kept.
             EXPECT_EQ(SlotNote(Song().patterns[0]->At(4, 1)), 26);
             Screen().PushCommand(cmOpenPatternEditor);
         },
         [&] {
             EXPECT_TRUE(Shows("C-3")) << Screen().Dump();
             EXPECT_TRUE(Shows("D-3")) << Screen().Dump();
         }});
}

TEST_F(ImportSongTest, AFailedImportShowsItsErrorAndOpensNothing) {
    // 300 equal bytes under a ".mod" name: the file can be opened, but its content is no module.
    ASSERT_TRUE(module_testing::WriteFile(Scratch("junk.mod"), std::vector<uint8_t>(300, 7)));
    Settings().song_path = Scratch("");
    Run({[&] { ChooseImport("junk.mod"); }, [&] { TypePending(); },
         [&] {
             const std::vector<Notice> boxes = Notices()->Boxes();
             // Exactly one box is expected, so the failure is neither silent nor reported twice.
             ASSERT_EQ(boxes.size(), 1u) << Screen().Dump();
             EXPECT_EQ(boxes[0].kind, NoticeKind::kError);
             EXPECT_FALSE(boxes[0].text.empty());
             EXPECT_EQ(CurrentSongWindow(), nullptr);
             EXPECT_EQ(SongOpen(), 0);
         }});
}

TEST_F(ImportSongTest, ImportIsRefusedWhileASongIsOpen) {
    // No module file is needed, because the command is refused before the dialog opens.
    Run({[&] { Screen().PushCommand(tv::cmNew); }, [&] { Screen().PushCommand(cmImportModule); },
         [&] {
             EXPECT_EQ(Notices()->Boxes(),
                       (std::vector<Notice>{{NoticeKind::kError, kOneSongOnly}}));
             EXPECT_FALSE(Shows("Import Module")) << Screen().Dump();
             // The Song that was open is still the current one under its own name.
             EXPECT_EQ(CurrentSongWindow()->FileName(), kNewSongName);
         }});
}

}  // namespace

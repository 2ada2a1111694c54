/*
 * Runs Save As from the command to the file on disk, with real files in a scratch folder and a
 * simulated amount of free space. The dialog tests open a new Song, make it complete unless a
 * refusal is wanted, push cmSaveAs and answer with keys. They then compare the file, the notices
 * and the window's name, which may change only along with a successful save. The estimate is also
 * tested by itself, without an application run.
 */
#include "app/save_song_as.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "platform/tv/keys.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songwin/song_window.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

class SaveSongAsTest : public ComposerAppFixture {
  protected:
    // Opens a new Song whose sequence is 0, 1 (so the last order is 1) and that can be saved.
    void NewSaveableSong() {
        // The command just waits in the queue until Run starts; with the idle turn after it, the
        // first step of Run finds the new Song open.
        Screen().PushCommand(tv::cmNew);
        Screen().PushIdle();
    }
    void MakeSongOfTwoOrders() {
        // To be called from a step of Run, after New was handled, as it changes the Song that New
        // opened.
        MakeSaveable();
        Song().sequence[1] = 1;
    }
};

TEST_F(SaveSongAsTest, TheEstimateCountsHeaderPatternsToTheLastOrderAndCardMemory) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().sequence[2] = kEndOfSequence;
    UsedBytes() = 160;
    // The last order is 1, which counts as one pattern of 1536 bytes: 2193 in all.
    EXPECT_EQ(EstimatedSongFileBytes(), 497 + 1536 + 160);
    // More than 16 bits can hold, so an estimate cut to 65535 or wrapped around would fail here.
    UsedBytes() = 100160;
    EXPECT_EQ(EstimatedSongFileBytes(), 497 + 1536 + 100160);
    // The count is shared by the whole program, so it is put back for what runs next.
    UsedBytes() = kEmptyUsedBytes;
}

TEST_F(SaveSongAsTest, SavesUnderTheChosenNameWhichTheWindowTakes) {
    ASSERT_EQ(mkdir(Scratch("mods").c_str(), 0755), 0);
    Settings().song_path = Scratch("mods/");
    NewSaveableSong();
    Run({[&] {
             MakeSongOfTwoOrders();
             // Exactly the estimate is enough.
             card.dos.free_disk = 497 + 1536 + 160;
             Screen().PushCommand(tv::cmSaveAs);
         },
         [&] {
             EXPECT_TRUE(Shows("Save Rippp as...")) << Screen().Dump();
             EXPECT_TRUE(Shows("NEW_RIP.669")) << "the window's name is proposed";
             EXPECT_TRUE(Shows("mods/")) << "in the song path";
             Screen().PushKey(tv::kbEnd);
             // "NEW_RIP.669" has 11 characters, so this takes off the name and leaves the folder
             // in the field.
             for (int i = 0; i < 11; ++i) Screen().PushKey(tv::kbBack);
             Screen().PushText("second.669");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_TRUE(Exists(Scratch("mods/second.669")));
             ASSERT_NE(CurrentSongWindow(), nullptr);
             EXPECT_EQ(CurrentSongWindow()->FileName(), Scratch("mods/second.669"));
             EXPECT_TRUE(Shows("second.669")) << "the title shows the new name";
             EXPECT_TRUE(Notices()->Boxes().empty());
         }});
}

TEST_F(SaveSongAsTest, ALongNameIsProposedAndSavedWhole) {
    ASSERT_EQ(mkdir(Scratch("mods").c_str(), 0755), 0);
    Settings().song_path = Scratch("mods/");
    // 251 characters with the extension, far more than a line of the screen can show, so the field
    // must hold what it does not display.
    const std::string name = std::string(247, 's') + ".669";  // Linux takes 255
    NewSaveableSong();
    Run({[&] {
             MakeSongOfTwoOrders();
             // The folder of the old name has to be dropped: the file is expected in the song
             // path, under the same long name.
             CurrentSongWindow()->SetFileName("/elsewhere/" + name);
             Screen().PushCommand(tv::cmSaveAs);
         },
         [&] { Screen().PushKey(tv::kbEnter); },
         [&] {
             EXPECT_TRUE(Notices()->Boxes().empty());
             EXPECT_TRUE(Exists(Scratch("mods/" + name)));
             EXPECT_EQ(CurrentSongWindow()->FileName(), Scratch("mods/" + name));
         }});
}

TEST_F(SaveSongAsTest, TooLittleFreeSpaceSavesNothingAndKeepsTheName) {
    NewSaveableSong();
    Run({[&] {
             MakeSongOfTwoOrders();
             // One byte less than the estimate is the smallest shortage that is refused.
             card.dos.free_disk = 497 + 1536 + 160 - 1;
             Screen().PushCommand(tv::cmSaveAs);
         },
         [&] {
             Screen().PushText("big.669");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(Notices()->Boxes(),
                       (std::vector<Notice>{
                           {NoticeKind::kError, "Not enough disk space to save 669 module."}}));
             EXPECT_FALSE(Exists(Scratch("big.669")));
             EXPECT_EQ(CurrentSongWindow()->FileName(), kNewSongName);
         }});
}

TEST_F(SaveSongAsTest, CancelledOrFailedSavesKeepTheName) {
    // The Song is left without MakeSaveable on purpose, so the second Save As gets through the
    // dialog and fails in the save.
    NewSaveableSong();
    Run({[&] { Screen().PushCommand(tv::cmSaveAs); }, [&] { Screen().PushKey(tv::kbEsc); },
         [&] {
             EXPECT_TRUE(Notices()->Boxes().empty());
             EXPECT_FALSE(Shows("Save Rippp as..."));
             // The checks of the save refuse an empty sequence.
             Screen().PushCommand(tv::cmSaveAs);
         },
         [&] {
             Screen().PushText("empty.669");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(Notices()->Boxes().back(),
                       (Notice{NoticeKind::kError, "Can`t save. 669 is incomplete."}));
             EXPECT_FALSE(Exists(Scratch("empty.669")));
             EXPECT_EQ(CurrentSongWindow()->FileName(), kNewSongName);
         }});
}

TEST_F(SaveSongAsTest, AnotherModuleOrAnotherFileIsReplacedOnlyOnYesWithNoAsTheDefault) {
    struct Case {
        const char* name;
        bool is_module;
        uint16_t key;
        bool replaced;
    };
    // Enter and Esc must leave the file alone, which makes No the default; Alt-Y alone replaces
    // it. notes.txt is a file of another kind and brings up another question.
    const Case cases[] = {
        {"other.669", true, tv::kbEnter, false}, {"other.669", true, tv::kbEsc, false},
        {"other.669", true, tv::kbAltY, true},   {"notes.txt", false, tv::kbEnter, false},
        {"notes.txt", false, tv::kbAltY, true},
    };
    for (const Case& c : cases) {
        NewApp(false);
        const std::string question =
            std::string(c.name) + (c.is_module ? " already exists." : " is not a 669 module.");
        off_t before = -1;
        Run({[&] { Screen().PushCommand(tv::cmNew); },
             [&] {
                 MakeSaveable();
                 if (c.is_module) {
                     ASSERT_TRUE(SaveSong(Scratch(c.name)));
                 } else {
                     ASSERT_TRUE(std::ofstream(Scratch(c.name)) << "notes");
                 }
                 // Taken before the Song grows by a pattern, because a changed size is how the
                 // last step recognises a replacement.
                 before = SizeOf(Scratch(c.name));
                 // A longer Song than the one in the file.
                 Song().sequence[1] = 1;
                 Screen().PushCommand(tv::cmSaveAs);
             },
             [&] {
                 // A name without a folder lands in the scratch folder, so it meets the file
                 // written in the step before.
                 Screen().PushText(c.name);
                 Screen().PushKey(tv::kbEnter);
             },
             [&] {
                 ASSERT_TRUE(Shows(question)) << Screen().Dump();
                 EXPECT_TRUE(Shows("Replace it?")) << Screen().Dump();
                 Screen().PushKey(c.key);
             },
             [&] {
                 EXPECT_FALSE(Shows(question)) << c.name << " " << c.key;
                 EXPECT_EQ(SizeOf(Scratch(c.name)) != before, c.replaced) << c.name << " " << c.key;
                 EXPECT_EQ(CurrentSongWindow()->FileName(),
                           c.replaced ? Scratch(c.name) : std::string(kNewSongName));
                 // After a refusal the Song is still unsaved; the mark is cleared so that no
                 // question about it gets in the way of the next case.
                 MarkSongSaved();
             }});
        // The next case may use the same name and must start without the file. That it can be
        // removed also shows that a refusal left it in place.
        ASSERT_EQ(unlink(Scratch(c.name).c_str()), 0);
    }
}

TEST_F(SaveSongAsTest, TheSongsOwnFileIsSavedAgainWithoutAQuestion) {
    NewSaveableSong();
    off_t before = -1;
    Run({[&] {
             MakeSaveable();
             ASSERT_TRUE(SaveSong(Scratch("own.669")));
             before = SizeOf(Scratch("own.669"));
             // SaveSong writes the file without telling the window, so the name is set by hand;
             // this makes the file the Song's own and spares the question.
             CurrentSongWindow()->SetFileName(Scratch("own.669"));
             Song().sequence[1] = 1;
             Screen().PushCommand(tv::cmSaveAs);
         },
         [&] {
             // The full path, equal to the window's name.
             Screen().PushText(Scratch("own.669"));
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_TRUE(Notices()->Boxes().empty());
             // The second order adds one pattern of 1536 bytes, so the growth proves that the file
             // was written again.
             EXPECT_EQ(SizeOf(Scratch("own.669")), before + 1536) << "one more pattern saved";
         }});
}

}  // namespace

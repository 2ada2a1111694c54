/*
 * Plays through the life of a recovery copy: a Song is edited, its run ends, and a fresh
 * application offers the copy. OpenEdited, EndRun and Offer are used in that order, and the files
 * in Folder() carry the state from one application to the next. A single edit, kEdit in pattern 0,
 * row 5, channel 2, marks the Song, and Edited looks for it after a copy or file was loaded.
 * ClearSong before loading makes sure that the edit is not simply still in memory.
 */
#include "app/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/composer_app_fixture.h"
#include "platform/tv/keys.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songwin/song_recovery.h"
#include "songwin/song_window.h"

namespace {

// The edit that the Song's file does not hold: a tempo command, which a save's checks pass.
constexpr Slot kEdit{kNullSlot, kNullSlot, 0x53};

// A file that cannot be opened reads as an empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The permission bits together with the set-user-ID, set-group-ID and sticky bits, or -1 when stat
// fails.
int ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The files in a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code a missing folder gives an empty list instead of an exception; the tests
    // that expect nothing to be kept rely on it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator promises no order. Sorted, a copy's ".669" comes before its ".name", which
    // files[0] and files[1] count on.
    std::sort(names.begin(), names.end());
    return names;
}

class RecoveryTest : public ComposerAppFixture {
  protected:
    std::string Folder() const { return Scratch("state/orvo669"); }

    // A module on disk, loaded into an open song window; the Song then gets kEdit in pattern 0,
    // row 5, channel 2.
    void OpenEdited(const std::string& file_name) {
        ClearSong();
        MakeSaveable();
        ASSERT_TRUE(SaveSong(file_name));
        App().OpenSongWindow(std::make_unique<SongWindow>(file_name));
        // Written straight into the pattern and not through SetSlot, so the Song has to be marked
        // as modified by hand.
        Song().patterns[0]->At(5, 2) = kEdit;
        MarkSongModified();
    }

    // The run ends with its input, and the composer keeps what it must.
    void EndRun() {
        // This has to come first, since KeepUnsavedSong acts only once the input is closed.
        RunQueued();
        KeepUnsavedSong(App());
    }

    // Offers the recovered Songs on a fresh application; each offer's box text is recorded and
    // answered with the next key.
    std::vector<std::string> Offer(const std::vector<uint16_t>& keys) {
        NewApp(false);
        std::vector<std::string> shown;
        Screen().OnQueueEmpty([&] {
            // When each key has answered a box, nothing more is pushed.
            if (shown.size() == keys.size()) return;
            std::string line;
            for (int y = 0; y < Screen().Size().y; ++y) {
                if (Screen().Line(y).find("A song was recovered") != std::string::npos) {
                    line = Screen().Line(y);
                }
            }
            const size_t from = line.find("A song");
            const size_t to = line.find('?');
            // Cuts the text out of its frame, from "A song" up to and including the question mark.
            // A box without that text is recorded as "" and still uses up a key.
            shown.push_back(from == std::string::npos ? "" : line.substr(from, to + 1 - from));
            // shown has just grown by one, so the first box gets keys[0].
            Screen().PushKey(keys[shown.size() - 1]);
        });
        OfferRecoveredSongs(App());
        // The handler refers to shown and keys, which do not outlive this call, so it must not
        // stay set.
        Screen().OnQueueEmpty(nullptr);
        return shown;
    }

    // The command byte is enough to know kEdit by, as its other two bytes are kNullSlot.
    static bool Edited() { return Song().patterns[0]->At(5, 2).byte2 == kEdit.byte2; }
};

TEST_F(RecoveryTest, AnEndedRunKeepsTheModifiedSongPrivatelyAndLeavesItsFile) {
    const std::string tune = Scratch("tune.669");
    OpenEdited(tune);
    const std::string saved = ReadText(tune);
    EndRun();

    EXPECT_EQ(ModeOf(Scratch("state")), 0700);
    EXPECT_EQ(ModeOf(Folder()), 0700);
    const std::vector<std::string> files = FilesIn(Folder());
    ASSERT_EQ(files.size(), 2u);
    // The process number in the name keeps the copies of two composers running at once apart.
    const std::string stem = "recovery-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(files[0].rfind(stem, 0), 0u) << files[0];
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".669");
    // A copy is a pair of files with one stem; the last 4 characters, ".669", are swapped for
    // ".name".
    EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 4) + ".name");
    for (const std::string& file : files) EXPECT_EQ(ModeOf(Folder() + "/" + file), 0600) << file;
    // The name file's first line is "own" for a Song that has a file of its own, and the Song's
    // path follows without a line end.
    EXPECT_EQ(ReadText(Folder() + "/" + files[1]), "own\n" + tune);
    EXPECT_EQ(ReadText(tune), saved) << "the user's file is never written";

    // The copy is the edited Song.
    ClearSong();
    ASSERT_TRUE(ReadSong(Folder() + "/" + files[0]));
    EXPECT_TRUE(Edited());
}

TEST_F(RecoveryTest, NothingIsKeptAfterANormalExitOrForAnUnmodifiedSong) {
    // Alt-X, and No at the question: the user let the edits go.
    NewApp(false);
    OpenEdited(Scratch("tune.669"));
    Run({[&] { Screen().PushKey(tv::kbAltX); },
         [&] {
             ASSERT_TRUE(Shows("Exiting?")) << Screen().Dump();
             Screen().PushKey(tv::kbAltN);
         }});
    KeepUnsavedSong(App());
    EXPECT_TRUE(FilesIn(Folder()).empty());

    NewApp();
    OpenEdited(Scratch("tune.669"));
    // The save clears the modified mark, so the end of the input finds nothing to keep although
    // the Song still holds kEdit.
    ASSERT_TRUE(SaveSong(Scratch("tune.669")));
    EndRun();
    EXPECT_TRUE(FilesIn(Folder()).empty());
}

TEST_F(RecoveryTest, YesOpensTheSongUnderItsNameModifiedAndItsSaveRemovesTheCopy) {
    const std::string tune = Scratch("tune.669");
    OpenEdited(tune);
    EndRun();
    ClearSong();

    EXPECT_EQ(Offer({tv::kbAltY}),
              std::vector<std::string>{"A song was recovered: " + tune + ". Open it?"});
    ASSERT_NE(CurrentSongWindow(), nullptr);
    EXPECT_EQ(CurrentSongWindow()->FileName(), tune);
    EXPECT_TRUE(CurrentSongWindow()->HasOwnFile());
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(Edited());
    // Opening alone must not remove the pair, or a second crash before the save would lose the
    // edits.
    EXPECT_EQ(FilesIn(Folder()).size(), 2u) << "kept until the Song is saved";

    Run({[&] { Screen().PushCommand(tv::cmSave); }});
    EXPECT_FALSE(SongModified());
    // Both files of the pair go with the save.
    EXPECT_TRUE(FilesIn(Folder()).empty());
    ClearSong();
    ASSERT_TRUE(ReadSong(tune));
    EXPECT_TRUE(Edited()) << "saving wrote the Song's own file";
}

TEST_F(RecoveryTest, ARecoveredSongStaysModifiedOnceEveryEditIsUndone) {
    const std::string tune = Scratch("tune.669");
    OpenEdited(tune);
    EndRun();
    ClearSong();
    Offer({tv::kbAltY});
    ASSERT_NE(CurrentSongWindow(), nullptr);
    // This edit goes through SetSlot and can be undone. The recovered kEdit came with the copy, so
    // undoing cannot take it back and the Song must stay modified.
    SetSlot(0, 6, 2, kEdit);
    Run({[&] { Screen().PushKey(tv::CtrlCodeForLetter('z'), tv::kbCtrlShift); }});
    EXPECT_EQ(Song().patterns[0]->At(6, 2).byte2, kNoCommand) << "the edit was undone";
    EXPECT_TRUE(Edited());
    EXPECT_TRUE(SongModified()) << "the Song still differs from its file";
}

TEST_F(RecoveryTest, ANewSongComesBackAsANewSong) {
    Run({[&] { Screen().PushCommand(tv::cmNew); }});
    Song().patterns[0]->At(5, 2) = kEdit;
    MarkSongModified();
    // Run has already used up the input, so the step that EndRun would add is not needed.
    KeepUnsavedSong(App());
    ClearSong();

    EXPECT_EQ(Offer({tv::kbAltY}),
              std::vector<std::string>{"A song was recovered: NEW_RIP.669. Open it?"});
    ASSERT_NE(CurrentSongWindow(), nullptr);
    EXPECT_EQ(CurrentSongWindow()->FileName(), kNewSongName);
    EXPECT_FALSE(CurrentSongWindow()->HasOwnFile()) << "no file is the new Song's own yet";
    EXPECT_TRUE(Edited());
}

// Two runs ended; the newest is offered first. No and Esc keep a copy, Discard removes it.
TEST_F(RecoveryTest, EachCopyIsOfferedNewestFirstAndNoKeepsItWhileDiscardRemovesIt) {
    const std::string older = Scratch("older.669");
    const std::string newer = Scratch("newer.669");
    OpenEdited(older);
    EndRun();
    const std::vector<std::string> first = FilesIn(Folder());
    ASSERT_EQ(first.size(), 2u);
    // An hour older than the next one.
    const struct timespec times[2] = {{1'000'000, 0}, {1'000'000, 0}};
    // Sets the file's times to 1,000,000 seconds after the epoch, in January 1970. The order of
    // the two copies then does not hang on how quickly the test runs.
    ASSERT_EQ(utimensat(AT_FDCWD, (Folder() + "/" + first[0]).c_str(), times, 0), 0);
    NewApp();
    OpenEdited(newer);
    EndRun();
    // Two copies of two files each.
    ASSERT_EQ(FilesIn(Folder()).size(), 4u);

    const std::vector<std::string> both = {"A song was recovered: " + newer + ". Open it?",
                                           "A song was recovered: " + older + ". Open it?"};
    // The first key answers for the newer Song, the second for the older. Neither removes a copy,
    // so the next Offer asks about both again.
    EXPECT_EQ(Offer({tv::kbAltN, tv::kbEsc}), both);
    EXPECT_EQ(CurrentSongWindow(), nullptr);
    EXPECT_EQ(FilesIn(Folder()).size(), 4u);

    // After the Discard the loop still goes on to ask about the older one.
    EXPECT_EQ(Offer({tv::kbAltD, tv::kbAltN}), both);
    EXPECT_EQ(FilesIn(Folder()), first) << "the newer copy is gone, the older stays";
}

TEST_F(RecoveryTest, ACopyThatCannotBeReadOpensNothingAndStays) {
    OpenEdited(Scratch("tune.669"));
    EndRun();
    const std::vector<std::string> files = FilesIn(Folder());
    ASSERT_EQ(files.size(), 2u);
    // Only the module is spoilt; its name file stays whole, so the copy is still offered.
    std::ofstream(Folder() + "/" + files[0], std::ios::binary | std::ios::trunc) << "no module";

    // Alt-Y tries to open the copy, and Enter is there for a box that comes after the failed read.
    Offer({tv::kbAltY, tv::kbEnter});
    EXPECT_EQ(CurrentSongWindow(), nullptr);
    EXPECT_EQ(SongOpen(), 0);
    EXPECT_EQ(FilesIn(Folder()), files);
}

// A recovered Song that ends unsaved once more is kept in a new copy, which replaces the old.
TEST_F(RecoveryTest, ARecoveredSongEndedAgainLeavesOneCopy) {
    OpenEdited(Scratch("tune.669"));
    EndRun();
    const std::vector<std::string> first = FilesIn(Folder());
    Offer({tv::kbAltY});
    ASSERT_NE(CurrentSongWindow(), nullptr);
    EndRun();
    const std::vector<std::string> second = FilesIn(Folder());
    ASSERT_EQ(second.size(), 2u);
    // Both copies are written by this same process, so the part of the name after the process
    // number has to differ.
    EXPECT_NE(second, first);
}

}  // namespace

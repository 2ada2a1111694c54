/*
 * Edits the Song through the ordinary song commands and checks what an undo or redo leaves behind:
 * slots, sample entries, card memory and the modified flag. No test hands the history a step
 * itself; the fixture makes it the change log's listener, and the commands are recorded on the
 * way. Setup that loads samples is followed by a Clear, so a test's counts start from its own
 * edits.
 */
#include "songfile/undo_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_memory.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songfile/song_file_parts.h"

namespace {

using Bytes = std::vector<uint8_t>;

Slot Note(uint8_t note) {
    Slot slot;
    SetSlotNote(slot, note, 0, 15);
    return slot;
}

bool SlotIs(uint8_t pattern, int row, const Slot& slot) {
    const Slot& at = Song().patterns[pattern]->At(row, 0);
    return at.byte0 == slot.byte0 && at.byte1 == slot.byte1 && at.byte2 == slot.byte2;
}

Bytes Card(int32_t from, int32_t to) {
    Bytes bytes;
    for (int32_t a = from; a < to; ++a) bytes.push_back(GusPeek(a));
    return bytes;
}

class UndoHistoryTest : public SessionTest<SongFileLayers> {
  protected:
    // The members exist before this body runs, so the 256 KB offline card is in place when
    // GusSizeMemory is called. Listen comes last, as its Clear takes the Song of that moment as
    // the saved one.
    UndoHistoryTest() : rig_({.base_port = 0x220, .memory_kb = 256}) {
        GusSizeMemory();
        Listen(SongUndoHistory());
    }
    ~UndoHistoryTest() override { SongUndoHistory().Clear(); }

    void Listen(UndoHistory& history) {
        SongChanges().Listen(&history);
        history.Clear();
    }

    // A Song a save accepts: one sample, one pattern in the sequence.
    void SaveableSong() {
        const std::string path = folder_.File("A.SND");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const Bytes bytes(300, 0x41);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        ASSERT_TRUE(LoadSampleFile(0, path));
        SetOrder(0, 0);
        // The load and the order change are edits too. The flag is cleared and the history then
        // starts anew, so a test begins at a saved position with nothing to undo.
        MarkSongSaved();
        SongUndoHistory().Clear();
    }

    std::string LoadSample(uint8_t entry, size_t size, uint8_t fill) {
        const std::string path = folder_.File("S" + std::to_string(entry) + ".SND");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Bytes bytes(size);
        // The bytes count up from `fill` and wrap at 256 (fill 1 gives 0 at index 255), so a block
        // put back a few bytes off does not compare equal.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(fill + i);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        EXPECT_TRUE(LoadSampleFile(entry, path));
        return path;
    }

    OfflineCard rig_;
    RecordingNotices notices_;
    ScratchFolder folder_;
};

TEST_F(UndoHistoryTest, TheModifiedFlagFollowsThePositionOfTheLastSave) {
    SaveableSong();
    EXPECT_FALSE(SongModified());
    SetSlot(0, 0, 0, Note(12));
    SetSlot(0, 1, 0, Note(13));
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_FALSE(SongModified()) << "every edit undone";
    EXPECT_FALSE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_TRUE(SongModified());

    // Saves at position 1 of 2, with one step still to redo: the flag must now be clear at 1 and
    // set at both 0 and 2.
    ASSERT_TRUE(SaveSong(folder_.File("SONG.669")));
    EXPECT_FALSE(SongModified());
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongModified()) << "before the save";
    EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_FALSE(SongModified()) << "back at the save";
    EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_TRUE(SongModified());
    EXPECT_FALSE(SongUndoHistory().Redo());

    // The saved position lies on the steps a new edit drops: no undo reaches it again.
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongUndoHistory().Undo());
    // The history stands at 0 and both steps go. The new edit takes position 1, the same number
    // that was saved, so comparing numbers alone would call the Song unmodified after the redo
    // below.
    SetSlot(0, 5, 0, Note(20));
    EXPECT_FALSE(SongUndoHistory().CanRedo());
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongModified()) << "the file holds the saved edit";
    EXPECT_FALSE(SongUndoHistory().CanUndo());
    EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_TRUE(SongModified()) << "another edit stands where the saved one stood";
}

TEST_F(UndoHistoryTest, ASongThatIsNotTheOneInItsFileStaysModifiedThroughUndo) {
    SaveableSong();
    MarkSongModified();
    SongUndoHistory().ForgetSavedPosition();
    SetSlot(0, 0, 0, Note(12));
    // Returns to the position that Clear had recorded as saved; without ForgetSavedPosition this
    // undo would clear the flag.
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongModified());
    ASSERT_TRUE(SaveSong(folder_.File("SONG.669")));
    SetSlot(0, 0, 0, Note(12));
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_FALSE(SongModified()) << "back at the save";
}

TEST_F(UndoHistoryTest, ACommandThatOnlySetsTheFlagIsNoStep) {
    SaveableSong();
    MarkSongModified();
    // The tempo is written back unchanged, so the images at open and close are equal and no run is
    // left to keep.
    SetPatternTempo(0, Song().tempo[0]);
    EXPECT_TRUE(SongModified());
    EXPECT_FALSE(SongUndoHistory().CanUndo());
    EXPECT_EQ(SongUndoHistory().Bytes(), 0u);
}

TEST_F(UndoHistoryTest, AnEditAfterAnUndoDropsTheRedoSteps) {
    SetSlot(0, 0, 0, Note(1));
    SetSlot(0, 1, 0, Note(2));
    SetSlot(0, 2, 0, Note(3));
    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_TRUE(SongUndoHistory().Undo());
    SetSlot(0, 3, 0, Note(4));
    EXPECT_FALSE(SongUndoHistory().Redo());
    EXPECT_EQ(SongUndoHistory().UndoSteps(), 2u);
    EXPECT_TRUE(SlotIs(0, 0, Note(1)));
    EXPECT_TRUE(SlotIs(0, 1, Slot{}));
    EXPECT_TRUE(SlotIs(0, 2, Slot{}));
    EXPECT_TRUE(SlotIs(0, 3, Note(4)));
}

TEST_F(UndoHistoryTest, ThousandsOfSlotEditsAreKeptEachInAFewBytes) {
    // Fills 64 rows a pattern and ends at pattern 31, row 15. Each edit hits a slot of its own, so
    // each leaves a difference to record.
    for (int n = 0; n < 2000; ++n) SetSlot(static_cast<uint8_t>(n / 64), n % 64, 0, Note(5));
    EXPECT_EQ(SongUndoHistory().UndoSteps(), 2000u);
    EXPECT_LT(SongUndoHistory().Bytes(), 2000u * 200);
    while (SongUndoHistory().Undo()) {
    }
    for (int n = 0; n < 2000; ++n) {
        ASSERT_TRUE(SlotIs(static_cast<uint8_t>(n / 64), n % 64, Slot{})) << n;
    }
}

TEST_F(UndoHistoryTest, OverTheMemoryLimitTheOldestStepsAreDropped) {
    UndoHistory small(4096);
    Listen(small);
    for (int row = 0; row < 64; ++row) SetSlot(0, row, 0, Note(7));
    EXPECT_LE(small.Bytes(), 4096u);
    const size_t kept = small.UndoSteps();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 64u);
    while (small.Undo()) {
    }
    // Undo stops after `kept` steps, one for each of the last rows. With 20 kept, rows 44 to 63
    // are empty again and row 43 still holds its note.
    const int first_kept = 64 - static_cast<int>(kept);
    EXPECT_TRUE(SlotIs(0, first_kept - 1, Note(7))) << "an edit whose step was dropped stays";
    EXPECT_TRUE(SlotIs(0, first_kept, Slot{}));
    // The saved position lay before the step of row 0, which was dropped, so no undo gets back to
    // it.
    EXPECT_TRUE(SongModified());
}

TEST_F(UndoHistoryTest, UndoOfASampleDeleteGivesBackItsBlockAndTheMovedOnes) {
    LoadSample(0, 5000, 1);
    LoadSample(1, 3000, 2);
    LoadSample(2, 700, 3);
    const auto entries = Song().samples;
    const int32_t used = UsedBytes();
    const Bytes area = Card(kSampleAreaStart, used);
    SongUndoHistory().Clear();

    DeleteSample(0);
    const auto deleted_entries = Song().samples;
    // Still reads up to the old end, so the 5000 bytes past the new end are compared after the
    // redo as well.
    const Bytes deleted_area = Card(kSampleAreaStart, used);
    EXPECT_EQ(UsedBytes(), used - 5000);

    EXPECT_TRUE(SongUndoHistory().Undo());
    EXPECT_EQ(UsedBytes(), used);
    EXPECT_TRUE(Song().samples == entries);
    EXPECT_TRUE(Card(kSampleAreaStart, used) == area);

    EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_EQ(UsedBytes(), used - 5000);
    EXPECT_TRUE(Song().samples == deleted_entries);
    EXPECT_TRUE(Card(kSampleAreaStart, used) == deleted_area);
}

TEST_F(UndoHistoryTest, ANewHistoryForgetsTheSteps) {
    SetSlot(0, 0, 0, Note(1));
    SongUndoHistory().Clear();
    EXPECT_FALSE(SongUndoHistory().Undo());
    EXPECT_EQ(SongUndoHistory().Bytes(), 0u);
    // Clear forgets the steps without taking the edit back.
    EXPECT_TRUE(SlotIs(0, 0, Note(1)));
}

}  // namespace

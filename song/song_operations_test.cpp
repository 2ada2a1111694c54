/*
 * Checks the contract between the Song's operations, the modified flag and the change log. One
 * test runs a table of operations, each on a freshly cleared Song, and compares the flag, the
 * number of steps logged and the kind of the last step with what the row expects. The other opens
 * an outer step by hand and checks that the operations inside it add up to a single step, or to
 * none when nothing changed. Both count steps as a difference from a number read beforehand, so
 * steps logged earlier do not matter.
 */
#include "song/song_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "song/change_log.h"
#include "song/song_parts.h"

namespace {

class SongOperationsTest : public SessionTest<SongLayers> {
  protected:
    RecordingNotices notices;
};

// A note slot at volume 15; the cases vary just the note and the sample.
Slot Note(uint8_t note, uint8_t sample) {
    Slot slot;
    SetSlotNote(slot, note, sample, 15);
    return slot;
}

// One row of the table. The flag and the log are expected separately because they differ: an
// operation that rewrites the same value sets modified but logs nothing, and a refused index does
// neither.
struct OperationCase {
    const char* name;
    std::function<void()> prepare;  // runs before the flag is cleared
    std::function<void()> operation;
    bool modified;
    bool logged;
    // Read only when logged is true, so the other rows leave it as {}.
    SongChange kind;  // of the logged step
};

TEST_F(SongOperationsTest, EveryOperationSetsTheFlagAndLogsOneStepWhenItChangesSomething) {
    const auto nothing = [] {};
    // Serves as the preparation for rows that need something to move or clear. The note is in
    // channel 3, so inserting in channel 4 shifts cleared slots only and logs no step.
    const auto note_at_row_5 = [] { SetSlot(2, 5, 3, Note(30, 4)); };
    // Many operations appear twice, once changing the Song and once leaving it as it was. The "as
    // it was" rows lean on the values of a cleared Song: tempo 4, zero bytes in the message, free
    // sample entries. In the renumbering rows, sample 9 above pivot 3 becomes 8, while sample 2
    // below it stays and nothing is logged. The last rows cover calls that touch the flag without
    // logging a step.
    const OperationCase cases[] = {
        {"slot set", nothing, [] { SetSlot(2, 5, 3, Note(30, 4)); }, true, true, SongChange::kSlot},
        {"slot set as it was", nothing, [] { SetSlot(2, 5, 3, Slot{}); }, true, false, {}},
        {"slot inserted", note_at_row_5, [] { InsertChannelSlot(2, 0, 3); }, true, true,
         SongChange::kSlot},
        {"slot inserted in an empty channel",
         note_at_row_5,
         [] { InsertChannelSlot(2, 0, 4); },
         true,
         false,
         {}},
        {"slot deleted", note_at_row_5, [] { DeleteChannelSlot(2, 5, 3); }, true, true,
         SongChange::kSlot},
        {"block changed", nothing,
         [] { ChangeSlotBlock(9, [](Pattern& p) { p.At(63, 7) = Note(1, 1); }); }, true, true,
         SongChange::kSlotBlock},
        {"block left as it was (a refused octave shift)",
         nothing,
         [] { ChangeSlotBlock(9, [](Pattern&) {}); },
         true,
         false,
         {}},
        {"pattern cleared", note_at_row_5, [] { ClearPattern(2); }, true, true,
         SongChange::kClearPattern},
        {"pattern cleared of its break row only", [] { SetPatternBreakRow(2, 10); },
         [] { ClearPattern(2); }, true, true, SongChange::kClearPattern},
        {"cleared pattern cleared", nothing, [] { ClearPattern(2); }, true, false, {}},
        {"tempo", nothing, [] { SetPatternTempo(7, 9); }, true, true, SongChange::kPatternTempo},
        {"tempo as it was", nothing, [] { SetPatternTempo(7, 4); }, true, false, {}},
        {"break row", nothing, [] { SetPatternBreakRow(7, 31); }, true, true,
         SongChange::kBreakRow},
        {"all patterns cleared", [] { SetPatternTempo(127, 1); }, [] { ClearPatterns(); }, true,
         true, SongChange::kClearPatterns},
        {"cleared patterns cleared", nothing, [] { ClearPatterns(); }, true, false, {}},
        {"sequence cleared", [] { SetOrder(127, 0); }, [] { ClearSequence(); }, true, true,
         SongChange::kClearSequence},
        {"empty sequence cleared", nothing, [] { ClearSequence(); }, true, false, {}},
        {"samples cleared", [] { SetSampleName(63, "x"); }, [] { ClearSamples(); }, true, true,
         SongChange::kClearSamples},
        {"samples cleared of their card memory only", [] { UsedBytes() = 5000; },
         [] { ClearSamples(); }, true, true, SongChange::kClearSamples},
        {"free samples cleared", nothing, [] { ClearSamples(); }, true, false, {}},
        {"order set", nothing, [] { SetOrder(0, 12); }, true, true, SongChange::kSequence},
        {"order set past the sequence", nothing, [] { SetOrder(128, 12); }, false, false, {}},
        {"order inserted", nothing, [] { InsertOrder(0, 12); }, true, true, SongChange::kSequence},
        {"order inserted past the sequence",
         nothing,
         [] { InsertOrder(128, 12); },
         false,
         false,
         {}},
        {"order deleted", [] { SetOrder(3, 1); }, [] { DeleteOrder(0); }, true, true,
         SongChange::kSequence},
        {"order deleted from an empty sequence", nothing, [] { DeleteOrder(0); }, true, false, {}},
        {"loop order", nothing, [] { SetLoopOrder(5); }, true, true, SongChange::kLoopOrder},
        {"sample entry", nothing,
         [] {
             SampleEntry entry;
             // A free entry has -1 in all three positions, so these values make the entry differ
             // and the step is logged.
             entry.start = 192;
             entry.loop_start = 192;
             entry.end = 1000;
             SetSampleEntry(10, entry);
         },
         true, true, SongChange::kSampleEntries},
        {"sample entry as it was",
         nothing,
         [] { SetSampleEntry(10, SampleEntry{}); },
         true,
         false,
         {}},
        {"sample name", nothing, [] { SetSampleName(0, "BASS"); }, true, true,
         SongChange::kSampleName},
        {"sample name as it was",
         [] { SetSampleName(0, "BASS"); },
         [] { SetSampleName(0, "BASS"); },
         true,
         false,
         {}},
        {"loop start", nothing, [] { SetSampleLoopStart(0, 500); }, true, true,
         SongChange::kSampleLoop},
        {"loop switched", nothing, [] { ToggleSampleLoop(0); }, true, true,
         SongChange::kSampleLoop},
        {"message line", nothing, [] { SetMessageLine(2, "by me"); }, true, true,
         SongChange::kMessage},
        {"message line as it was", nothing, [] { SetMessageLine(1, ""); }, true, false, {}},
        {"samples renumbered", [] { SetSlot(40, 0, 0, Note(12, 9)); },
         [] { RenumberSamples(3, RenumberDirection::kDown); }, true, true,
         SongChange::kSampleEntries},
        {"samples renumbered without notes above the pivot",
         [] { SetSlot(40, 0, 0, Note(12, 2)); },
         [] { RenumberSamples(3, RenumberDirection::kUp); },
         true,
         false,
         {}},
        {"flag alone", nothing, [] { MarkSongModified(); }, true, false, {}},
        {"saved", nothing, [] { MarkSongSaved(); }, false, false, {}},
        {"new Song", note_at_row_5, [] { ClearSong(); }, false, false, {}},
    };
    for (const OperationCase& c : cases) {
        // Each row starts from the same Song, so the rows can be reordered or removed without
        // affecting one another.
        ClearSong();
        c.prepare();
        // The preparation may itself have set the flag and logged steps, so the flag is cleared
        // and the count read after it, just before the operation under test.
        MarkSongSaved();
        const int64_t before = SongChanges().Steps();
        c.operation();
        EXPECT_EQ(SongModified(), c.modified) << c.name;
        EXPECT_EQ(SongChanges().Steps() - before, c.logged ? 1 : 0) << c.name;
        // Without a step of its own, a row has no kind to compare.
        if (c.logged) {
            EXPECT_EQ(SongChanges().LastStep(), c.kind) << c.name;
        }
    }
}

TEST_F(SongOperationsTest, OperationsInsideACommandsStepAreThatOneStep) {
    const int64_t before = SongChanges().Steps();
    {
        // The inner braces end this step's life: it is handed to the log when the object is
        // destroyed, which is why the count is checked once inside them and once after.
        const ChangeStep step(SongChange::kSampleEntries);
        SetSlot(0, 0, 0, Note(24, 4));
        // Sample 4 lies above pivot 2, so the note just set now names sample 5.
        RenumberSamples(2, RenumberDirection::kUp);
        SetSampleName(4, "KICK");
        // Checks that an operation without effect does not take back the change already marked by
        // the earlier ones.
        SetSampleName(4, "KICK");  // the last operation changes nothing
        EXPECT_EQ(SongChanges().Steps(), before) << "handed on when the command ends";
    }
    EXPECT_EQ(SongChanges().Steps(), before + 1);
    // The kind is the outer step's, not that of the slot or name operations that ran inside it.
    EXPECT_EQ(SongChanges().LastStep(), SongChange::kSampleEntries);
    {
        const ChangeStep step(SongChange::kSlotBlock);
        // Copied first, so that the write below puts back exactly what is there.
        const Slot same = Song().patterns[0]->At(0, 0);
        SetSlot(0, 0, 0, same);
    }
    EXPECT_EQ(SongChanges().Steps(), before + 1) << "a command that changed nothing";
}

}  // namespace

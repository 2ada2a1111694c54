/*
 * Checks the block operations on bare patterns, with no editor window. Most tests fill a source
 * pattern, copy a block of it into the shared clipboard, paste into another pattern and compare
 * slots byte by byte; the clear, octave and group edit tests work on a pattern in place. Expected
 * positions and values are written out for edge cases such as the last row and channel, reversed
 * corners and the ends of the note range.
 */
#include "editor/block_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/testing/session_test.h"
#include "editor/editor_parts.h"
#include "editor/slot_clipboard.h"

namespace {

Slot Note(uint8_t note, uint8_t sample = 1, uint8_t volume = 9) {
    Slot slot;
    SetSlotNote(slot, note, sample, volume);
    return slot;
}

// The volume goes in as the whole second byte, so its upper half is 0 for volumes up to 15. A null
// slot turned volume-only keeps F there instead, and the two differ under SameSlot.
Slot VolumeOnly(uint8_t volume) {
    return Slot{kVolumeOnlySlot, volume, kNoCommand};
}

// Compares the raw bytes, so a difference in the command byte counts as well as one in note,
// sample or volume.
bool SameSlot(const Slot& a, const Slot& b) {
    return a.byte0 == b.byte0 && a.byte1 == b.byte1 && a.byte2 == b.byte2;
}

bool IsNull(const Slot& slot) {
    return SameSlot(slot, Slot{});
}

class BlockOperations : public SessionTest<EditorLayers> {
  protected:
    // Copies `column` (top to bottom) from channel 0, rows 0.. of a scratch pattern.
    void CopyColumn(const std::vector<Slot>& column) {
        // The scratch pattern may go out of scope after the call because CopyBlock stores a copy.
        // Rows beyond the column stay null. An empty column would still copy one null row, since
        // the corners are clamped to row 0.
        Pattern source{};
        for (size_t i = 0; i < column.size(); ++i) source.At(static_cast<int>(i), 0) = column[i];
        CopyBlock(source, {0, 0, 0, static_cast<int>(column.size()) - 1});
    }

    Pattern pattern{};
};

TEST_F(BlockOperations, APasteNearTheCornerWritesOnlyTheCellsInsideThePattern) {
    Pattern source{};
    for (int row = 10; row < 14; ++row)
        for (int channel = 2; channel < 6; ++channel) source.At(row, channel) = Note(24);
    CopyBlock(source, {2, 10, 5, 13});
    ASSERT_TRUE(SlotClipboard().valid);

    // The 4 by 4 copy starts at row 62, channel 6, so only rows 62..63 of channels 6..7 fit: 4 of
    // the 16 cells.
    PasteClipboard(pattern, 62, 6, false);

    int written = 0;
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 8; ++channel)
            if (!IsNull(pattern.At(row, channel))) {
                ++written;
                EXPECT_TRUE(row >= 62 && channel >= 6) << row << "," << channel;
            }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(PastedBlock(62, 6), (SlotBlock{6, 62, 7, 63}));
}

// Corners given upside down or past the pattern are copied as the block they span inside it,
// and every paste then reads only that block of the copy.
TEST_F(BlockOperations, EveryPasteWritesExactlyTheRowsOfTheCopiedBlock) {
    struct Case {
        SlotBlock corners;
        int first_row, last_row;
    };
    // Corners in reverse order, corners past row 63 (cut to four rows), and a single row.
    const Case cases[] = {
        {{0, 19, 0, 1}, 1, 19},
        {{0, 60, 0, 70}, 60, 63},
        {{0, 3, 0, 3}, 3, 3},
    };
    Pattern source{};
    for (int row = 0; row < 64; ++row) {
        // Note numbers repeat after 60 rows, so rows 0 and 60 hold the same note; the third byte
        // set below tells them apart.
        source.At(row, 0) = Note(static_cast<uint8_t>(row % 60));
        source.At(row, 0).byte2 = static_cast<uint8_t>(row);  // every row its own slot
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_row);
        CopyBlock(source, c.corners);
        EXPECT_EQ(PastedBlock(0, 0), (SlotBlock{0, 0, 0, c.last_row - c.first_row}));
        Pattern target{};
        // Each kind of paste gets its own channel, 0 to 3, so one target checks all four. The
        // polymorphic paste has a span of one channel and no kinds chosen, so it never leaves
        // channel 3.
        PasteClipboard(target, 0, 0, false);
        PasteClipboard(target, 0, 1, true);
        ComponentPaste(target, 0, 2, kPasteSamples | kPasteNotes | kPasteVolumes | kPasteCommands);
        PolymorphicPaste(target, 0, 3, 0, 0, 0);
        const int height = c.last_row - c.first_row + 1;
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                // Channel 1 holds the inverted paste: for rows 1..19, its row 0 comes from row 19.
                // Past the block's height the index can leave the pattern (19 - 20 = -1), so it is
                // used only inside the row < height branch.
                const int copied = channel == 1 ? c.last_row - row : c.first_row + row;
                if (row < height) {
                    EXPECT_TRUE(SameSlot(target.At(row, channel), source.At(copied, 0)))
                        << row << "," << channel;
                } else {
                    EXPECT_TRUE(IsNull(target.At(row, channel))) << row << "," << channel;
                }
            }
        }
    }
    // Channels too: the copy spans channels 2..5.
    CopyBlock(source, {5, 0, 2, 0});
    // Channels 5 and 2 are put in order as 2..5, four wide, so a paste at channel 0 ends at
    // channel 3.
    EXPECT_EQ(PastedBlock(0, 0), (SlotBlock{0, 0, 3, 0}));
}

TEST_F(BlockOperations, APastePutsTheSlotsAsTheyWereAtCopyTime) {
    Pattern source{};
    source.At(5, 3) = Note(7);
    CopyBlock(source, {3, 5, 3, 5});
    source.At(5, 3) = Note(30);

    PasteClipboard(pattern, 0, 0, false);
    EXPECT_EQ(SlotNote(pattern.At(0, 0)), 7);
}

TEST_F(BlockOperations, InvertPasteTurnsTheRowsUpsideDown) {
    CopyColumn({Note(0), Note(1), Note(2), Note(3)});
    PasteClipboard(pattern, 20, 4, true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SlotNote(pattern.At(20 + i, 4)), 3 - i);
}

TEST_F(BlockOperations, ClearBlockEmptiesOnlyTheBlock) {
    pattern.At(1, 1) = Note(5);
    pattern.At(2, 2) = Note(5);
    ClearBlock(pattern, {0, 0, 1, 1});
    EXPECT_TRUE(IsNull(pattern.At(1, 1)));
    EXPECT_FALSE(IsNull(pattern.At(2, 2)));
}

TEST_F(BlockOperations, OctaveShiftsStayWithinTheFiveOctaves) {
    // Rows 0..3 cover two notes, a volume-only slot and a null slot; the last two must come
    // through a shift unchanged.
    const SlotBlock block{0, 0, 0, 3};
    pattern.At(0, 0) = Note(0, 33, 4);  // C-1
    pattern.At(1, 0) = Note(47);        // B-4
    pattern.At(2, 0) = VolumeOnly(3);
    EXPECT_TRUE(ShiftOctave(pattern, block, +1));
    EXPECT_EQ(SlotNote(pattern.At(0, 0)), 12);  // C-2
    EXPECT_EQ(SlotSample(pattern.At(0, 0)), 33);
    EXPECT_EQ(SlotVolume(pattern.At(0, 0)), 4);
    EXPECT_EQ(SlotNote(pattern.At(1, 0)), 59);  // B-5
    EXPECT_TRUE(SameSlot(pattern.At(2, 0), VolumeOnly(3)));
    EXPECT_TRUE(IsNull(pattern.At(3, 0)));

    // B-5 cannot go up, C-2 minus two octaves cannot go down: nothing changes.
    EXPECT_FALSE(ShiftOctave(pattern, block, +1));
    // This note alone could have gone up to 24. It stays at 12 because the B-5 in the same block
    // refuses the shift for all of them.
    EXPECT_EQ(SlotNote(pattern.At(0, 0)), 12);
    // The first shift down brings the notes back to 0 and 47; the second would take 0 to -12 and
    // is refused, leaving 47 in place too.
    EXPECT_TRUE(ShiftOctave(pattern, block, -1));
    EXPECT_FALSE(ShiftOctave(pattern, block, -1));
    EXPECT_EQ(SlotNote(pattern.At(0, 0)), 0);
    EXPECT_EQ(SlotNote(pattern.At(1, 0)), 47);

    // C-5 is the lowest note that cannot go up; B-1 the highest that cannot go down.
    Pattern edge{};
    // One step beyond each end: 48 + 12 = 60 is above 59, and 11 - 12 = -1 is below 0.
    edge.At(0, 0) = Note(48);
    EXPECT_FALSE(ShiftOctave(edge, {0, 0, 0, 0}, +1));
    edge.At(0, 0) = Note(11);
    EXPECT_FALSE(ShiftOctave(edge, {0, 0, 0, 0}, -1));
    EXPECT_EQ(SlotNote(edge.At(0, 0)), 11);
}

TEST_F(BlockOperations, GroupEditWritesOnlyTheChosenKinds) {
    const SlotBlock block{0, 0, 0, 2};
    pattern.At(0, 0) = Note(10, 2, 5);
    pattern.At(1, 0) = VolumeOnly(6);

    // Samples into null slots only: nothing can change.
    GroupEdit(pattern, block, GroupPaste::kSamples, kChooseNullSlots, 40);
    EXPECT_TRUE(SameSlot(pattern.At(0, 0), Note(10, 2, 5)));
    EXPECT_TRUE(IsNull(pattern.At(2, 0)));

    // The null slot is chosen here as well, yet only the note takes sample 40.
    GroupEdit(pattern, block, GroupPaste::kSamples, kChooseNoteSlots | kChooseNullSlots, 40);
    EXPECT_TRUE(SameSlot(pattern.At(0, 0), Note(10, 40, 5)));
    EXPECT_TRUE(IsNull(pattern.At(2, 0)));

    GroupEdit(pattern, block, GroupPaste::kVolumes, kChooseVolumeOnlySlots | kChooseNullSlots, 12);
    // Notes are not among the chosen kinds, so volume 5 stays.
    EXPECT_TRUE(SameSlot(pattern.At(0, 0), Note(10, 40, 5)));
    EXPECT_TRUE(SameSlot(pattern.At(1, 0), VolumeOnly(12)));
    // Checked by field rather than with SameSlot, because the former null slot keeps bits in its
    // second byte that VolumeOnly(12) does not have.
    EXPECT_EQ(pattern.At(2, 0).byte0, kVolumeOnlySlot);
    EXPECT_EQ(SlotVolume(pattern.At(2, 0)), 12);

    SetSlotCommand(pattern.At(0, 0), 2, 5);
    // The value is written as a raw command byte, so passing kNoCommand removes the command.
    GroupEdit(pattern, block, GroupPaste::kCommands, kChooseNoteSlots, kNoCommand);
    EXPECT_FALSE(SlotHasCommand(pattern.At(0, 0)));
}

// The worked example: span 2, Full Slot chosen, the column C-2, null, D-2, E-2, F-2.
TEST_F(BlockOperations, PolymorphicPasteSpreadsAColumnAfterEveryAspectCountedSlots) {
    constexpr int C2 = 12, D2 = 14, E2 = 16, F2 = 17;
    struct Case {
        int aspect_index;
        uint8_t kinds;
        int channels[5];  // channel offset of each pasted row
    };
    // With aspect_index 0 each note moves on before it is written: C-2 goes to offset 1, the
    // uncounted null stays there, D-2 wraps to 0, E-2 goes to 1 and F-2 to 0. With aspect_index 1
    // every second note moves: D-2 to 1, F-2 back to 0. With no kinds chosen nothing counts, so
    // the column stays in the first channel.
    const Case cases[] = {
        {0, kChooseNoteSlots, {1, 1, 0, 1, 0}},
        {1, kChooseNoteSlots, {0, 0, 1, 1, 0}},
        {0, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Pattern target{};
        for (int i = 0; i < 5; ++i) {
            target.At(30 + i, 3) = VolumeOnly(1);  // cleared by the paste
            target.At(30 + i, 4) = VolumeOnly(1);
        }
        CopyColumn({Note(C2), Slot{}, Note(D2), Note(E2), Note(F2)});
        PolymorphicPaste(target, 30, 3, 1, c.aspect_index, c.kinds);
        const Slot expected[] = {Note(C2), Slot{}, Note(D2), Note(E2), Note(F2)};
        for (int i = 0; i < 5; ++i) {
            const int here = 3 + c.channels[i];
            const int other = here == 3 ? 4 : 3;
            EXPECT_TRUE(SameSlot(target.At(30 + i, here), expected[i]))
                << "aspect " << c.aspect_index << " row " << i;
            // The other channel of the span held a volume-only slot before, so null here proves
            // the whole span was cleared, not just the cell written.
            EXPECT_TRUE(IsNull(target.At(30 + i, other)))
                << "aspect " << c.aspect_index << " row " << i;
        }
    }
}

TEST_F(BlockOperations, PolymorphicPasteDropsCellsPastTheLastChannel) {
    CopyColumn({Note(1), Note(2)});
    PolymorphicPaste(pattern, 63, 7, 7, 0, kChooseNoteSlots);
    // Row 63 only; the first note advances to channel 8, outside the pattern.
    EXPECT_TRUE(IsNull(pattern.At(63, 7)));
}

TEST_F(BlockOperations, ComponentPasteTakesTheChosenParts) {
    Slot full = Note(20, 9, 7);
    SetSlotCommand(full, 1, 3);
    CopyColumn({full});

    // Notes alone onto a null slot: the copied note with sample 63 and volume 15.
    ComponentPaste(pattern, 0, 0, kPasteNotes);
    EXPECT_TRUE(SameSlot(pattern.At(0, 0), Note(20, 63, 15)));

    ComponentPaste(pattern, 1, 0, kPasteSamples);
    // Pasting samples alone gives note 0 and volume 15, not the source's 20 and 7.
    EXPECT_TRUE(SameSlot(pattern.At(1, 0), Note(0, 9, 15)));

    ComponentPaste(pattern, 2, 0, kPasteVolumes);
    EXPECT_EQ(pattern.At(2, 0).byte0, kVolumeOnlySlot);
    EXPECT_EQ(SlotVolume(pattern.At(2, 0)), 7);
    // The source has a command, but it is carried over only when kPasteCommands is chosen.
    EXPECT_FALSE(SlotHasCommand(pattern.At(2, 0)));

    ComponentPaste(pattern, 3, 0, kPasteSamples | kPasteNotes | kPasteVolumes | kPasteCommands);
    EXPECT_TRUE(SameSlot(pattern.At(3, 0), full));

    // A volume-only source gives its volume: a null slot becomes volume only, a note keeps its
    // note and sample.
    CopyColumn({VolumeOnly(5)});
    pattern.At(5, 0) = Note(20, 9, 7);
    ComponentPaste(pattern, 4, 0, kPasteVolumes);
    // The null slot's second byte was FF and only its lower half takes the volume, hence F5 rather
    // than 05.
    EXPECT_TRUE(SameSlot(pattern.At(4, 0), Slot{kVolumeOnlySlot, 0xF5, kNoCommand}));
    ComponentPaste(pattern, 5, 0, kPasteVolumes);
    EXPECT_TRUE(SameSlot(pattern.At(5, 0), Note(20, 9, 5)));
}

}  // namespace

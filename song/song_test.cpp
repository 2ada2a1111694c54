/*
 * Tests the Song model itself: how slots and patterns pack their bytes, what a new or cleared Song
 * holds, how the sequence and the samples are counted, which checks warn, and how entries move in
 * the sequence. The helpers mostly write the model's fields directly, so a test can build states
 * without going through the logged operations. Messages to the user land in the notices recorder,
 * whose log the tests compare whole; a test that cares about one call clears the log just before
 * it.
 */
#include "song/song.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "song/song_operations.h"
#include "song/song_parts.h"

namespace {

class SongTest : public SessionTest<SongLayers> {
  protected:
    static void SetSequence(const std::vector<uint8_t>& entries) {
        // Clearing first leaves the end mark in each place past the given entries. It also sets
        // the modified flag, so a test of the flag has to call MarkSongSaved afterwards.
        ClearSequence();
        std::copy(entries.begin(), entries.end(), Song().sequence.begin());
    }
    static void GiveSample(int entry) {
        // Positions alone make the entry hold a sample; it gets no name, and UsedBytes is left
        // alone.
        Song().samples[entry].start = 1000;
        Song().samples[entry].loop_start = 1000;
        Song().samples[entry].end = 2000;
    }
    static void PutNote(int pattern, int row, int channel, uint8_t sample) {
        // Note 24 and volume 15 are arbitrary here; the checks look at the sample.
        SetSlotNote(Song().patterns[pattern]->At(row, channel), 24, sample, 15);
    }

    RecordingNotices notices;
};

TEST_F(SongTest, SlotFieldsDecodeFromTheirBits) {
    Slot slot;
    EXPECT_EQ(KindOf(slot), SlotKind::kNull);
    EXPECT_FALSE(SlotHasCommand(slot));
    SetSlotNote(slot, 59, 0x2B, 9);
    SetSlotCommand(slot, slot_command::kSetTempo, 0xC);
    // Sample 0x2B is split: its top two bits (2) share byte0 with the note, and its low four (0xB)
    // sit above volume 9 in byte1, giving 0xB9. In byte2 command 5 stands above parameter 0xC,
    // giving 0x5C.
    EXPECT_EQ(slot.byte0, (59 << 2) | 0x2);
    EXPECT_EQ(slot.byte1, 0xB9);
    EXPECT_EQ(slot.byte2, 0x5C);
    EXPECT_EQ(KindOf(slot), SlotKind::kNote);
    EXPECT_EQ(SlotNote(slot), 59);
    EXPECT_EQ(SlotSample(slot), 0x2B);
    EXPECT_EQ(SlotVolume(slot), 9);
    EXPECT_EQ(SlotCommand(slot), slot_command::kSetTempo);
    EXPECT_EQ(SlotParameter(slot), 0xC);
    // The volume is the low half of byte1; the high half, F here, is not part of it.
    const Slot volume_only{kVolumeOnlySlot, 0xF7, kNoCommand};
    EXPECT_EQ(KindOf(volume_only), SlotKind::kVolumeOnly);
    EXPECT_EQ(SlotVolume(volume_only), 7);
    // A high first byte does not by itself make a special slot: 0xFD still reads as a note.
    const Slot note_0xFD{0xFD, 0x00, kNoCommand};
    EXPECT_EQ(KindOf(note_0xFD), SlotKind::kNote);
}

TEST_F(SongTest, PatternSlotsAreRowMajor) {
    Pattern& pattern = *Song().patterns[3];
    pattern.At(2, 5) = Slot{1, 2, 3};
    // A row takes 24 bytes, 8 channels of 3, so row 2, channel 5 starts at 48 + 15 = 63.
    EXPECT_EQ(pattern.Bytes()[24 * 2 + 3 * 5], 1);
    EXPECT_EQ(pattern.Bytes()[24 * 2 + 3 * 5 + 2], 3);
}

// The values of a new Song.
void ExpectNewSong(const char* label) {
    EXPECT_EQ(Song().signature[0], 'i') << label;
    EXPECT_EQ(Song().signature[1], 'f');
    for (uint8_t c : Song().message) EXPECT_EQ(c, 0);
    EXPECT_EQ(Song().loop_order, 0);
    for (int i = 0; i < kSequenceLength; ++i) EXPECT_EQ(Song().sequence[i], kEndOfSequence);
    for (int p = 0; p < kPatternCount; ++p) {
        EXPECT_EQ(Song().tempo[p], 4);
        EXPECT_EQ(Song().break_row[p], 63);
        const uint8_t* bytes = Song().patterns[p]->Bytes();
        for (int b = 0; b < kPatternBytes; ++b) {
            // ASSERT leaves this helper at the first wrong byte, which avoids up to 196608 failure
            // messages. The calling test still goes on.
            ASSERT_EQ(bytes[b], 0xFF) << label << " " << p << ":" << b;
        }
    }
    for (const SampleEntry& entry : Song().samples) {
        EXPECT_FALSE(entry.HasName());
        EXPECT_EQ(entry.start, -1);
        EXPECT_EQ(entry.loop_start, -1);
        EXPECT_EQ(entry.end, -1);
        EXPECT_EQ(entry.no_loop, 1);
    }
    EXPECT_EQ(UsedBytes(), 160) << label;
    EXPECT_FALSE(SongModified()) << label;
}

TEST_F(SongTest, AFreshSessionHoldsANewSong) {
    ExpectNewSong("fresh session");
}

TEST_F(SongTest, ClearSongGivesTheNewSongValues) {
    // Every part gets a value a new Song does not have. The last slot of pattern 127 and entry 63
    // are the ends of their ranges, so a clear that stops one short is noticed.
    Song().signature = {'K', 'Q'};
    Song().message[5] = 'x';
    Song().loop_order = 9;
    Song().sequence[0] = 1;
    Song().tempo[7] = 15;
    Song().break_row[7] = 3;
    Song().patterns[127]->At(63, 7) = Slot{0, 0, 0};
    Song().samples[63].name[0] = 'a';
    GiveSample(2);
    UsedBytes() = 5000;
    MarkSongModified();
    // Leaves just the notices of ClearSong in the log for the comparison at the end.
    notices.log.clear();

    ClearSong();

    ExpectNewSong("after ClearSong");
    const std::vector<Notice> wait = {
        {NoticeKind::kWaitText, "Clearing patterns please wait..."},
        {NoticeKind::kWaitTextRemoved, ""},
    };
    // Order counts: the wait text is shown first and then removed, with nothing else in between.
    EXPECT_EQ(notices.log, wait);
}

TEST_F(SongTest, EachClearSetsTheModifiedFlag) {
    for (void (*clear)() : {ClearSamples, ClearSequence, ClearPatterns}) {
        // Needed in each round, or the flag left by the previous clear would make the next check
        // pass.
        MarkSongSaved();
        clear();
        EXPECT_TRUE(SongModified());
    }
}

TEST_F(SongTest, ClearSamplesLeavesTheRestAlone) {
    Song().sequence[0] = 4;
    ClearSamples();
    EXPECT_EQ(Song().sequence[0], 4);
}

TEST_F(SongTest, LastOrderAndPatternCount) {
    // The last order is the index before the first end mark, 255 when there is none, and at most
    // 126 even if all 128 entries are filled. The pattern count is the highest pattern number plus
    // one and looks past the end mark: {0, 5, 0xFF, 9} ends at order 1 but counts 10 patterns.
    const struct {
        std::vector<uint8_t> sequence;
        uint8_t last_order;
        int pattern_count;
    } cases[] = {
        {{}, 255, 0},
        {{0}, 0, 1},
        {{0, 5, 0xFF, 9}, 1, 10},
        {{0xFF, 127}, 255, 128},
        {std::vector<uint8_t>(127, 2), 126, 3},
        {std::vector<uint8_t>(128, 2), 126, 3},
        {{3, 200}, 1, 4},  // 200 names no pattern
    };
    for (const auto& c : cases) {
        SetSequence(c.sequence);
        EXPECT_EQ(FindLastOrder(), c.last_order) << "length " << c.sequence.size();
        EXPECT_EQ(CountPatterns(), c.pattern_count) << "length " << c.sequence.size();
    }
}

TEST_F(SongTest, CountSamplesCountsCommentEntries) {
    EXPECT_EQ(CountSamples(), 0);
    // The count is the highest used index plus one, and a name alone is enough: entry 10 gives 11.
    // Filling entry 3 below it changes nothing.
    Song().samples[10].name[0] = 'c';
    EXPECT_EQ(CountSamples(), 11);
    EXPECT_TRUE(SamplesPresent(true));
    GiveSample(3);
    EXPECT_EQ(CountSamples(), 11);
    GiveSample(63);
    EXPECT_EQ(CountSamples(), 64);
    EXPECT_TRUE(notices.Boxes().empty());
}

TEST_F(SongTest, SamplesPresentWarnsWithoutAnyEntry) {
    EXPECT_FALSE(SamplesPresent(true));
    const std::vector<Notice> warning = {{NoticeKind::kWarning, "You`ve got no samples loaded."}};
    EXPECT_EQ(notices.Boxes(), warning);
}

TEST_F(SongTest, SanityCheckRefusesAnEmptySequence) {
    EXPECT_FALSE(SanityCheck(true));
    const std::vector<Notice> error = {
        {NoticeKind::kError, "You have nothing in the sequence list."}};
    EXPECT_EQ(notices.Boxes(), error);
}

TEST_F(SongTest, SanityCheckNamesTheRangeOfPatternsWithMissingSamples) {
    SetSequence({0});
    GiveSample(1);
    // This note has its sample, so pattern 0 does not open the range. The range runs from pattern
    // 5 to pattern 100, the first and last with a missing sample.
    PutNote(0, 0, 0, 1);
    PutNote(5, 10, 3, 2);  // not in the sequence: still scanned
    PutNote(100, 63, 7, 40);
    Song().samples[2].name[0] = 'c';  // a comment entry holds no sample
    // A volume-only slot whose high nibble names a free entry does not count.
    Song().patterns[120]->At(0, 0) = Slot{kVolumeOnlySlot, 0x37, kNoCommand};
    for (const uint8_t hex : {0, 1}) {
        Settings().hex_display = hex;
        // The loop runs the check twice, and without this the second comparison would also find
        // the first warning.
        notices.log.clear();
        EXPECT_FALSE(SanityCheck(true));
        const std::vector<Notice> warning = {
            {NoticeKind::kWarning,
             std::string("You`ve got some samples in your rippp that do not exist.\n") +
                 (hex ? "Pattern Range:005-064" : "Pattern Range:005-100")}};
        // The cast makes the message print a number, as a uint8_t would be written as a character.
        EXPECT_EQ(notices.Boxes(), warning) << "hex " << int(hex);
    }
}

TEST_F(SongTest, SanityCheckPassesWhenEveryNoteHasItsSample) {
    SetSequence({0});
    GiveSample(1);
    PutNote(0, 0, 0, 1);
    // Entry 3 is free, so the check would fail here if it took the 3 in 0x37 for a sample number.
    Song().patterns[120]->At(0, 0) = Slot{kVolumeOnlySlot, 0x37, kNoCommand};
    EXPECT_TRUE(SanityCheck(true));
    EXPECT_TRUE(notices.Boxes().empty());
}

TEST_F(SongTest, ChecksPassForAnySongWithTheOptionOff) {
    EXPECT_TRUE(SanityCheck(false));
    EXPECT_TRUE(SamplesPresent(false));
    // The first two calls had an empty sequence and no samples; now there is a sequence but its
    // note names a missing sample. With the option off neither state is reported.
    SetSequence({0});
    PutNote(0, 0, 0, 9);
    EXPECT_TRUE(SanityCheck(false));
    EXPECT_TRUE(notices.Boxes().empty());
}

TEST_F(SongTest, InsertAndDeleteOrder) {
    std::vector<uint8_t> full(128);
    // Each entry equals its own index, so any shift shows directly in the values.
    for (int i = 0; i < 128; ++i) full[i] = static_cast<uint8_t>(i);

    SetSequence(full);
    // At the last index there is nothing below to move: the entry is replaced and 126 stays where
    // it was.
    InsertOrder(127, 9);
    EXPECT_EQ(Song().sequence[126], 126);
    EXPECT_EQ(Song().sequence[127], 9);

    SetSequence(full);
    MarkSongSaved();
    InsertOrder(3, 77);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(Song().sequence[2], 2);
    EXPECT_EQ(Song().sequence[3], 77);
    EXPECT_EQ(Song().sequence[4], 3);
    // The entries from 3 on moved down by one, so 126 is now last and the old 127 has dropped out.
    EXPECT_EQ(Song().sequence[127], 126);

    SetSequence(full);
    DeleteOrder(127);
    EXPECT_EQ(Song().sequence[126], 126);
    EXPECT_EQ(Song().sequence[127], kEndOfSequence);

    SetSequence(full);
    MarkSongSaved();
    DeleteOrder(3);
    EXPECT_EQ(Song().sequence[2], 2);
    EXPECT_EQ(Song().sequence[3], 4);
    // Deleting pulls the later entries up by one, and the place freed at the end gets the end
    // mark.
    EXPECT_EQ(Song().sequence[126], 127);
    EXPECT_EQ(Song().sequence[127], kEndOfSequence);
    EXPECT_TRUE(SongModified());
}

// Typed from the letters the editor shows: a..h are 0..7, no command reads as 15.
TEST(SlotCommandNumbers, FollowTheLettersAToH) {
    const struct {
        uint8_t number;
        char letter;
    } cases[] = {
        {slot_command::kSlideUp, 'a'},        {slot_command::kSlideDown, 'b'},
        {slot_command::kTonePortamento, 'c'}, {slot_command::kFrequencyAdjust, 'd'},
        {slot_command::kVibrato, 'e'},        {slot_command::kSetTempo, 'f'},
        {slot_command::kPanStep, 'g'},        {slot_command::kRetrigger, 'h'},
    };
    for (const auto& c : cases) EXPECT_EQ(c.number, c.letter - 'a') << c.letter;
    // A default slot is FF FF FF, so its command half reads 15, which no letter from a to h uses.
    EXPECT_EQ(SlotCommand(Slot{}), slot_command::kNone);
    EXPECT_EQ(slot_command::kNone, 15);
}

}  // namespace

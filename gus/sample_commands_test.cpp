/*
 * Runs the load, insert, delete, loop and save commands on an offline card and checks what they
 * leave in the sample table, card memory, note slots, notices, modified mark and change log. The
 * fixture sizes the card's memory, then a test usually fills entries through LoadAt, which also
 * wipes the traces of that setup, runs a command and compares. Contents come from seeded
 * generators, so a block can be recognised wherever it has moved. Packed holds the layout rules
 * that the tests share. The audio tests go further and play a converted file to measure its pitch.
 */
#include "gus/sample_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_memory.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "gus/testing/offline_card.h"
#include "platform/pc/machine.h"
#include "song/change_log.h"
#include "song/song.h"
#include "song/song_operations.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The three refusal texts are compared whole with the boxes shown, so a change to a message in the
// commands has to be made here too.
constexpr std::string_view kTooShort =
    "Can`t accept sample.\nAll samples MUST be greater than or equal to 64 bytes. If you want to "
    "comment an entry, just rename it.";
constexpr std::string_view kOutOfMemory = "Can`t accept sample.\nOut of GUS memory.";
constexpr std::string_view kNoRoom = "Cant`t fit sample at current location.";

// A file that cannot be opened gives an empty vector, which then fails the comparison with the
// expected contents.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Distinct contents: the seed picks the pattern.
Bytes Content(size_t n, unsigned seed) {
    // The output of mt19937 is fixed by the standard, so the same size and seed give the same
    // bytes again. Tests rely on this to rebuild the expected contents instead of keeping a copy.
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A name that fills all 13 characters has no terminating zero, so the length is bounded by strnlen
// rather than found by reading on to a zero.
std::string NameOf(const SampleEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.name.data()),
                       strnlen(reinterpret_cast<const char*>(entry.name.data()), 13));
}

// Puts a name on an entry directly, past the commands, so neither the log nor the notices see it.
// Tests use it to make an entry without a sample count as taken: a named entry is not free. The
// name must fit the field, as the copy has no bound of its own.
void SetName(SampleEntry& entry, std::string_view name) {
    entry.name = {};
    std::copy(name.begin(), name.end(), entry.name.begin());
}

// The layout rules of the sample area: blocks in entry order from 128 on, no gaps, start and end
// 32 bytes inside the block, UsedBytes 32 past the last block.
::testing::AssertionResult Packed() {
    // Follows the address where the next block has to begin. With a single 100-byte sample, start
    // is 160 and end 196, the next block is due at 128 + 36 + 64 = 228, and UsedBytes must be 260.
    // An empty table gives 160.
    int32_t block = 128;
    for (int i = 0; i < 64; ++i) {
        const SampleEntry& e = Song().samples[static_cast<size_t>(i)];
        if (!e.HoldsSample()) {
            // An entry without a sample takes no card memory, so the expected address stays as it
            // is, but its other positions must be -1 as well.
            if (e.loop_start != -1 || e.end != -1) {
                return ::testing::AssertionFailure() << "entry " << i << " half empty";
            }
            continue;
        }
        // The loop start may equal either limit. A 64-byte sample has start, loop start and end
        // all at the same address.
        if (e.start != block + 32 || e.end < e.start || e.loop_start < e.start ||
            e.loop_start > e.end) {
            return ::testing::AssertionFailure()
                   << "entry " << i << ": block expected at " << block << ", start " << e.start
                   << " loop " << e.loop_start << " end " << e.end;
        }
        // The distance from start to end leaves out the 32 bytes at either side, so 64 is added to
        // get the size of the whole block.
        block += e.end - e.start + 64;
    }
    if (UsedBytes() != block + 32) {
        return ::testing::AssertionFailure()
               << "UsedBytes " << UsedBytes() << ", expected " << block + 32;
    }
    return ::testing::AssertionSuccess();
}

// A mono 16-bit PCM WAV file.
Bytes Wav16(const std::vector<int16_t>& samples, uint32_t rate) {
    Bytes out;
    // Writes the low byte first, as RIFF files store numbers, whatever the byte order of the
    // machine.
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const auto text = [&out](std::string_view t) { out.insert(out.end(), t.begin(), t.end()); };
    const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
    text("RIFF");
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the data. The first three make the 36.
    put(36 + data_bytes, 4);
    text("WAVEfmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. With one channel of 16
    // bits a frame is 2 bytes.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(data_bytes, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    return out;
}

// The fixture stops playback for the commands: it counts the stops and keeps the wait text
// shown at the last.
class SampleCommandsTest : public SessionTest<GusLayers>, public PlaybackStopper {
  protected:
    // The members exist before this body runs, so the card in rig_ is already there when
    // GusSizeMemory measures it.
    explicit SampleCommandsTest(uint32_t memory_kb = 256)
        : rig_({.base_port = 0x220, .memory_kb = memory_kb}) {
        InstallPlaybackStopper(this);
        GusSizeMemory();
    }
    // The installed pointer must not outlive the fixture, so it is removed before the object goes.
    ~SampleCommandsTest() override { InstallPlaybackStopper(nullptr); }

    // Notes the wait text at the moment of the stop. This lets tests check that a command puts its
    // text up before it stops playback, and not only that the text was shown at some time.
    void StopPlayback() override {
        ++stop_calls;
        wait_text_at_stop = notices_.CurrentWaitText();
    }

    // Card memory as the files hold it (unsigned), read from the card directly.
    Bytes CardBytes(int32_t address, int32_t n) {
        Bytes bytes(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            // The card holds signed samples and the files unsigned ones. Flipping the top bit
            // turns one into the other, so the card's 0x00 reads as 0x80 here.
            bytes[static_cast<size_t>(i)] =
                rig_.card.peek(static_cast<uint32_t>(address + i)) ^ 0x80;
        }
        return bytes;
    }
    // The stored bytes of an entry, margins included.
    Bytes StoredBytes(const SampleEntry& entry) {
        // Goes back from the entry's positions to its whole block. Start 160 and end 196 give 100
        // bytes from address 128, the same bytes as the raw file that was loaded.
        return CardBytes(entry.start - 32, entry.end - entry.start + 64);
    }

    // Writing the same name again replaces the file. Repeated loads under the default name
    // therefore share one file, which works because a load has to be done with it when it returns.
    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        const std::string path = folder_.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    // The default name ends in .SND, so the bytes are taken raw and random contents are never
    // offered to the audio reader.
    bool Load(uint8_t sel, const Bytes& bytes, const std::string& name = "TEST.SND") {
        return LoadSampleFile(sel, WriteFile(name, bytes));
    }

    // Entries that hold samples, with contents, in entry order.
    void LoadAt(std::initializer_list<int> entries, size_t size = 100) {
        // The entry number is also the seed, so Content(size, i) is what entry i must hold. Give
        // the numbers in rising order and on free entries, because a load on a used entry would
        // shift it.
        for (int i : entries) {
            ASSERT_TRUE(Load(static_cast<uint8_t>(i), Content(size, static_cast<unsigned>(i))));
        }
        // Wipes the notices, the modified mark and the stop count of the setup, so that a test
        // sees just the effects of the command it runs next.
        notices_.log.clear();
        MarkSongSaved();
        stop_calls = 0;
    }

    OfflineCard rig_;
    RecordingNotices notices_;
    ScratchFolder folder_;
    int stop_calls = 0;
    std::string wait_text_at_stop;
};

TEST_F(SampleCommandsTest, AMinimalSampleGoesToTheStartOfTheAreaNamedAfterItsFile) {
    const Bytes bytes = Content(64, 7);
    ASSERT_TRUE(Load(0, bytes, "LONGER_THAN_13.SND"));
    const SampleEntry& e = Song().samples[0];
    // 64 bytes are the two margins of 32 and nothing more. The block covers 128 to 191, start and
    // end both fall on 160, and UsedBytes becomes 160 + 64 = 224.
    EXPECT_EQ(e.start, 160);
    EXPECT_EQ(e.loop_start, 160);
    EXPECT_EQ(e.end, 160);
    EXPECT_EQ(e.no_loop, 1);
    EXPECT_EQ(NameOf(e), "LONGER_THAN_1") << "13 characters, without the folder";
    EXPECT_EQ(UsedBytes(), 224);
    EXPECT_EQ(CardBytes(128, 64), bytes);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(stop_calls, 1);
    EXPECT_EQ(wait_text_at_stop, "Organising GUS Memory and loading Sample, please wait...");
    EXPECT_EQ(notices_.CurrentWaitText(), "") << "removed at the end";
    EXPECT_TRUE(notices_.Boxes().empty());
}

TEST_F(SampleCommandsTest, SizesAreCheckedAgainstTheMinimumAndTheCardMemory) {
    // 256 KB card; an empty Song uses 160 bytes.
    const struct {
        size_t size;
        std::string_view error;  // empty: accepted
    } cases[] = {
        {63, kTooShort},
        {262144 - 160 + 1, kOutOfMemory},
        {262144 - 160, ""},
    };
    for (const auto& c : cases) {
        // The accepted size fills the card, and a refused one must leave it empty, so the area and
        // the mark are reset before a case to keep the cases independent.
        ClearSamples();
        MarkSongSaved();
        notices_.log.clear();
        const bool loaded = Load(0, Content(c.size, 1));
        EXPECT_EQ(loaded, c.error.empty()) << c.size;
        if (c.error.empty()) {
            EXPECT_TRUE(notices_.Boxes().empty()) << c.size;
            EXPECT_EQ(UsedBytes(), 262144) << "fills the card exactly";
            EXPECT_TRUE(Packed());
        } else {
            EXPECT_EQ(notices_.Boxes(),
                      (std::vector<Notice>{{NoticeKind::kError, std::string(c.error)}}))
                << c.size;
            EXPECT_FALSE(Song().samples[0].HoldsSample()) << c.size;
            EXPECT_EQ(UsedBytes(), 160) << c.size;
            EXPECT_FALSE(SongModified()) << c.size;
        }
    }
}

TEST_F(SampleCommandsTest, AFileThatCannotBeOpenedIsReported) {
    // An audio file at 10 samples per second is one the converter cannot bring to 8096.
    const std::string unconvertible = WriteFile("slow.wav", Wav16(std::vector<int16_t>(100), 10));
    // The three paths fail at different points: no file at all, a folder, and a file that opens
    // and reads as audio but cannot be converted. They must end in the same box.
    for (const std::string& path : {folder_.File("missing.snd"), folder_.Path(), unconvertible}) {
        notices_.log.clear();
        EXPECT_FALSE(LoadSampleFile(0, path)) << path;
        EXPECT_EQ(notices_.Boxes(),
                  (std::vector<Notice>{{NoticeKind::kError, "Error opening sample file."}}))
            << path;
    }
    EXPECT_EQ(UsedBytes(), 160);
    // A refused file must not interrupt playback, so the file is dealt with before the stop.
    EXPECT_EQ(stop_calls, 0);
}

TEST_F(SampleCommandsTest, LoadingInFrontOfAUsedEntryMovesItsBlockAndEntryUp) {
    LoadAt({0, 1});
    const SampleEntry old1 = Song().samples[1];
    const Bytes old1_bytes = StoredBytes(old1);
    const Bytes bytes = Content(1000, 99);
    ASSERT_TRUE(Load(1, bytes));
    // Entry 1's block began at 228, so its start was 260. The new sample takes over that start,
    // and the old one goes to 1260 with its loop start and end raised by the same 1000.
    EXPECT_EQ(Song().samples[1].start, old1.start) << "where entry 1's block was";
    EXPECT_EQ(StoredBytes(Song().samples[1]), bytes);
    EXPECT_EQ(Song().samples[2].start, old1.start + 1000);
    EXPECT_EQ(Song().samples[2].loop_start, old1.loop_start + 1000);
    EXPECT_EQ(Song().samples[2].end, old1.end + 1000);
    EXPECT_EQ(StoredBytes(Song().samples[2]), old1_bytes);
    EXPECT_EQ(StoredBytes(Song().samples[0]), Content(100, 0));
    EXPECT_EQ(UsedBytes(), 160 + 200 + 1000);
    EXPECT_TRUE(Packed());
}

TEST_F(SampleCommandsTest, EntriesUpToTheHighestFreeOneMoveAndAllAboveAreRaised) {
    LoadAt({0, 1, 63});
    const SampleEntry old63 = Song().samples[63];
    // The highest free entry is 62, so entries 1 to 61 move up one index and 62 is overwritten.
    // Entry 63 lies above it and keeps its index, but its block is behind the new one, so its
    // start goes from 360 to 860.
    ASSERT_TRUE(Load(1, Content(500, 42)));
    EXPECT_EQ(StoredBytes(Song().samples[2]), Content(100, 1)) << "entry 1 became entry 2";
    EXPECT_EQ(Song().samples[63].start, old63.start + 500) << "entry 63 stays, raised";
    EXPECT_EQ(StoredBytes(Song().samples[63]), Content(100, 63));
    EXPECT_FALSE(Song().samples[3].HoldsSample());
    EXPECT_TRUE(Packed());
}

TEST_F(SampleCommandsTest, WhenTheSelectedEntryIsTheHighestFreeNoEntryMoves) {
    LoadAt({0, 2});
    // Names take entries 3 to 63 out of the search, which leaves entry 1 as the one free entry
    // from the cursor up. The load can then use it without shifting the table, though entry 2's
    // block still moves up by 300 bytes.
    for (int i = 3; i < 64; ++i) SetName(Song().samples[static_cast<size_t>(i)], "comment");
    ASSERT_TRUE(Load(1, Content(300, 5), "NEW.SND"));
    EXPECT_EQ(NameOf(Song().samples[1]), "NEW.SND");
    EXPECT_EQ(StoredBytes(Song().samples[1]), Content(300, 5));
    EXPECT_EQ(StoredBytes(Song().samples[2]), Content(100, 2)) << "entry 2 keeps its index";
    EXPECT_EQ(NameOf(Song().samples[3]), "comment");
    EXPECT_TRUE(Packed());
}

TEST_F(SampleCommandsTest, WithoutAFreeEntryFromTheCursorUpNothingChanges) {
    LoadAt({0, 1});
    // Entry 1 holds a sample and the entries above it have names, so there is no free entry to
    // shift into. The table and the card bytes are copied first, to show that the refusal comes
    // before anything is moved.
    for (int i = 2; i < 64; ++i) SetName(Song().samples[static_cast<size_t>(i)], "comment");
    const auto table = Song().samples;
    const Bytes card = CardBytes(128, UsedBytes() - 128);
    EXPECT_FALSE(Load(1, Content(200, 3)));
    EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kError, std::string(kNoRoom)}}));
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(Song().samples[static_cast<size_t>(i)].start,
                  table[static_cast<size_t>(i)].start);
        EXPECT_EQ(Song().samples[static_cast<size_t>(i)].name, table[static_cast<size_t>(i)].name);
    }
    EXPECT_EQ(CardBytes(128, UsedBytes() - 128), card);
    EXPECT_EQ(UsedBytes(), 360);
    EXPECT_TRUE(SongModified()) << "set before the place is looked for";
    EXPECT_EQ(notices_.CurrentWaitText(), "");
}

// One note slot per sample number 0..63 in channel 0 of pattern 5, rows 0..63, volume 9; row
// 0 channel 1 volume-only.
void WriteSlotPerSample() {
    // Row s names sample s, so the row tells which number a slot had before a command and the slot
    // tells which it has after. The slots are written directly, not through a command.
    for (int s = 0; s < 64; ++s) {
        SetSlotNote(Song().patterns[5]->At(s, 0), 24, static_cast<uint8_t>(s), 9);
    }
    // This slot carries no sample number. Its second byte must come through a renumbering
    // unchanged, which tests check by reading byte1 back as 0x03.
    Song().patterns[5]->At(0, 1) = Slot{kVolumeOnlySlot, 0x03, kNoCommand};
}

// The sample numbers of channel 0, -1 for a cleared slot.
std::vector<int> SlotSamples() {
    // Also checks that renumbering kept the note and volume, and that a cleared slot is cleared in
    // all three bytes and not just in its sample number.
    std::vector<int> samples;
    for (int row = 0; row < 64; ++row) {
        const Slot& slot = Song().patterns[5]->At(row, 0);
        if (KindOf(slot) == SlotKind::kNote) {
            EXPECT_EQ(SlotNote(slot), 24) << "row " << row;
            EXPECT_EQ(SlotVolume(slot), 9) << "row " << row;
            samples.push_back(SlotSample(slot));
        } else {
            EXPECT_EQ(slot.byte0, 0xFF) << "row " << row;
            EXPECT_EQ(slot.byte1, 0xFF) << "row " << row;
            EXPECT_EQ(slot.byte2, 0xFF) << "row " << row;
            samples.push_back(-1);
        }
    }
    return samples;
}

std::vector<int> Identity() {
    std::vector<int> samples(64);
    for (int s = 0; s < 64; ++s) samples[static_cast<size_t>(s)] = s;
    return samples;
}

TEST_F(SampleCommandsTest, DynamicAdjustmentFollowsALoadOverAUsedEntry) {
    LoadAt({0, 1, 2, 3});
    WriteSlotPerSample();
    Settings().dynamic_adjustment = 1;
    ASSERT_TRUE(Load(1, Content(100, 77)));
    // Entries 1..3 moved to 2..4 (4 was the first of the free entries 4..63, all free: the
    // highest free is 63, so 1..62 moved).
    std::vector<int> expected = Identity();
    // Slots that named the selected entry are cleared; those for the moved entries above it count
    // up, so 2 becomes 3 and 62 becomes 63. Number 63 stays, as entry 63 was the free one that was
    // filled and nothing moved out of it.
    expected[1] = -1;
    for (int s = 2; s < 63; ++s) expected[static_cast<size_t>(s)] = s + 1;
    EXPECT_EQ(SlotSamples(), expected);
    EXPECT_EQ(Song().patterns[5]->At(0, 1).byte1, 0x03) << "volume-only slot untouched";
    EXPECT_TRUE(Packed());
}

TEST_F(SampleCommandsTest, DynamicAdjustmentLeavesEntriesAboveTheFilledOneAlone) {
    // Entry 2 is the only free one: entry 1 moves into it, entries 3..63 keep their index, so
    // references to them must stay.
    LoadAt({0, 1});
    for (int i = 3; i < 64; ++i) SetName(Song().samples[static_cast<size_t>(i)], "comment");
    WriteSlotPerSample();
    Settings().dynamic_adjustment = 1;
    ASSERT_TRUE(Load(1, Content(100, 77)));
    std::vector<int> expected = Identity();
    expected[1] = -1;
    // Entry 2 was free, so nothing moved out of it and slots with number 2 keep it.
    expected[2] = 2;
    EXPECT_EQ(SlotSamples(), expected);
}

TEST_F(SampleCommandsTest, DynamicAdjustmentFollowsADelete) {
    LoadAt({0, 1, 2, 3, 4, 5});
    WriteSlotPerSample();
    for (const uint8_t option : {uint8_t{1}, uint8_t{0}}) {
        Settings().dynamic_adjustment = option;
        // Read again in the second pass, since the first delete has already renumbered the slots.
        // With the option off the table still shifts, and the slots must stay exactly as the first
        // pass left them.
        const std::vector<int> before = SlotSamples();
        DeleteSample(3);
        std::vector<int> expected = before;
        if (option == 1) {
            // Slots already at -1 match neither branch and stay cleared. The others follow their
            // samples: 3 is cleared, 4 becomes 3 and 63 becomes 62.
            for (int& s : expected) {
                if (s == 3) {
                    s = -1;
                } else if (s > 3) {
                    --s;
                }
            }
        }
        EXPECT_EQ(SlotSamples(), expected) << "option " << int{option};
        EXPECT_TRUE(Packed());
    }
    EXPECT_EQ(Song().patterns[5]->At(0, 1).byte1, 0x03) << "volume-only slot untouched";
}

TEST_F(SampleCommandsTest, WithDynamicAdjustmentOffALoadLeavesTheSlots) {
    LoadAt({0, 1});
    WriteSlotPerSample();
    ASSERT_TRUE(Load(1, Content(100, 77)));
    EXPECT_EQ(SlotSamples(), Identity());
}

TEST_F(SampleCommandsTest, DeletingMovesTheBlocksAboveDownAndShiftsTheTable) {
    LoadAt({0, 1, 2});
    SetName(Song().samples[5], "comment");
    const Bytes third = StoredBytes(Song().samples[2]);
    // The third sample started at 360. With 100 bytes gone below it, it must start at 260, and
    // UsedBytes falls from 460 to 360.
    DeleteSample(1);
    EXPECT_EQ(StoredBytes(Song().samples[1]), third);
    EXPECT_EQ(Song().samples[1].start, 160 + 100);
    EXPECT_FALSE(Song().samples[2].HoldsSample());
    EXPECT_EQ(NameOf(Song().samples[4]), "comment") << "the comment moved down too";
    EXPECT_EQ(UsedBytes(), 360);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(stop_calls, 1);
    EXPECT_EQ(wait_text_at_stop, "Reorganising GUS Memory, please wait...");
    EXPECT_EQ(notices_.CurrentWaitText(), "");
    EXPECT_TRUE(Packed());

    // An entry with just a name has no bytes on the card, so its removal shifts the table and
    // leaves UsedBytes at 360.
    DeleteSample(4);
    EXPECT_EQ(NameOf(Song().samples[4]), "") << "a comment goes with size 0";
    EXPECT_EQ(UsedBytes(), 360);
    EXPECT_TRUE(Packed());
}

TEST_F(SampleCommandsTest, DeletingTheOnlySampleEmptiesTheArea) {
    LoadAt({0});
    DeleteSample(0);
    EXPECT_EQ(UsedBytes(), 160);
    EXPECT_FALSE(Song().samples[0].HoldsSample());
    // The shift leaves the top entry without a successor, so it is reset to an empty one: start -1
    // and set to play once.
    EXPECT_EQ(Song().samples[63].start, -1);
    EXPECT_EQ(Song().samples[63].no_loop, 1);
}

TEST_F(SampleCommandsTest, InsertingOpensAFreeEntryWithoutMovingCardMemory) {
    LoadAt({0, 1});
    WriteSlotPerSample();
    Settings().dynamic_adjustment = 1;
    const SampleEntry old1 = Song().samples[1];
    // An insert changes indexes but no addresses. The sample keeps its start under its new index,
    // and with no card memory moved there is no need to stop playback.
    ASSERT_TRUE(InsertEmptyEntry(1));
    EXPECT_FALSE(Song().samples[1].HoldsSample());
    EXPECT_FALSE(Song().samples[1].HasName());
    EXPECT_EQ(Song().samples[2].start, old1.start);
    EXPECT_EQ(StoredBytes(Song().samples[2]), Content(100, 1));
    EXPECT_EQ(SlotSamples(), Identity()) << "slots are not renumbered";
    EXPECT_EQ(stop_calls, 0);
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(Packed());

    for (int i = 3; i < 64; ++i) SetName(Song().samples[static_cast<size_t>(i)], "comment");
    // Entries 0 and 2 hold samples and the rest now have names, so no entry is free. Unlike a
    // refused load, a refused insert must leave the song unmarked.
    SetName(Song().samples[1], "comment");
    MarkSongSaved();
    EXPECT_FALSE(InsertEmptyEntry(1));
    EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kError, std::string(kNoRoom)}}));
    EXPECT_FALSE(SongModified());
}

// A command that moves entries, card memory and note slots is one step of the change log; one
// that is refused, or changes nothing, is none.
TEST_F(SampleCommandsTest, EachCommandIsOneStepOfTheChangeLog) {
    // Steps and the modified mark are listed separately because they can differ: deleting a free
    // entry among free ones sets the mark but changes nothing, so it adds no step.
    const struct {
        const char* name;
        std::function<bool()> command;
        int steps;
        bool modified;
    } cases[] = {
        {"load in front of a used entry", [&] { return Load(1, Content(300, 8)); }, 1, true},
        {"load refused as too short", [&] { return Load(1, Content(63, 8)); }, 0, false},
        {"insert", [] { return InsertEmptyEntry(0); }, 1, true},
        {"delete",
         [] {
             DeleteSample(0);
             return true;
         },
         1, true},
        {"delete of a free entry with free ones above",
         [] {
             DeleteSample(40);
             return true;
         },
         0, true},
    };
    for (const auto& c : cases) {
        ClearSong();
        Settings().dynamic_adjustment = 1;
        LoadAt({0, 1});
        // Puts a note with sample 1 into the song, so that with dynamic adjustment on, a load or
        // delete has a slot to change as well. That change must fall into the same step as the
        // table's.
        SetSlot(5, 0, 0, [] {
            Slot slot;
            SetSlotNote(slot, 24, 1, 9);
            return slot;
        }());
        MarkSongSaved();
        // Read after the setup, as the loads and the slot above are logged too.
        const int64_t before = SongChanges().Steps();
        c.command();
        EXPECT_EQ(SongChanges().Steps() - before, c.steps) << c.name;
        EXPECT_EQ(SongModified(), c.modified) << c.name;
        if (c.steps == 1) {
            EXPECT_EQ(SongChanges().LastStep(), SongChange::kSampleEntries) << c.name;
        }
    }
    // Goes on from the song of the last case: entry 0 holds a sample and entries 1 to 63 now have
    // names, so no entry is free from 1 up.
    for (int i = 1; i < 64; ++i) SetName(Song().samples[static_cast<size_t>(i)], "comment");
    MarkSongSaved();
    const int64_t before = SongChanges().Steps();
    EXPECT_FALSE(Load(1, Content(200, 3)));
    EXPECT_FALSE(InsertEmptyEntry(1));
    EXPECT_EQ(SongChanges().Steps(), before) << "refused for want of a free entry";
}

TEST_F(SampleCommandsTest, ToggleLoopSwitchesPlayingOnceAndLooping) {
    LoadAt({0});
    const SampleEntry before = Song().samples[0];
    // The switch touches nothing but the flag. The loop start is kept while looping is off, so
    // switching back brings the same loop.
    ToggleSampleLoop(0);
    EXPECT_EQ(Song().samples[0].no_loop, 0);
    EXPECT_TRUE(SongModified());
    ToggleSampleLoop(0);
    EXPECT_EQ(Song().samples[0].no_loop, 1);
    EXPECT_EQ(Song().samples[0].start, before.start);
    EXPECT_EQ(Song().samples[0].loop_start, before.loop_start);
    EXPECT_EQ(Song().samples[0].end, before.end);
}

TEST_F(SampleCommandsTest, ASavedSampleLoadsBackByteForByte) {
    // Three samples of 45'000 bytes and the reloaded copy come to 180'160 with the 160 of an empty
    // area, which still fits the 256 KB card.
    LoadAt({0, 1, 2}, 45'000);
    const Bytes saved = StoredBytes(Song().samples[1]);
    const std::string path = folder_.File("back.snd");
    ASSERT_TRUE(SampleToSave(1));
    ASSERT_TRUE(SaveSampleFile(1, path));
    EXPECT_EQ(notices_.log.front(), (Notice{NoticeKind::kWaitText, "Saving Sample..."}));
    EXPECT_EQ(notices_.CurrentWaitText(), "");
    // The file holds the margins, and a raw load takes the first and last 32 bytes as margins
    // again. The copy therefore has the same size and does not grow by 64.
    ASSERT_TRUE(LoadSampleFile(10, path));
    EXPECT_EQ(Song().samples[10].end - Song().samples[10].start,
              Song().samples[1].end - Song().samples[1].start);
    EXPECT_EQ(StoredBytes(Song().samples[10]), saved);
    EXPECT_TRUE(notices_.Boxes().empty());
}

TEST_F(SampleCommandsTest, SavingRefusesAnEmptyEntryAndReportsAFailedWrite) {
    EXPECT_FALSE(SampleToSave(0));
    EXPECT_EQ(
        notices_.Boxes(),
        (std::vector<Notice>{{NoticeKind::kError, "There is nothing to save in this entry."}}));
    LoadAt({0}, 30'000);
    const std::string path = WriteFile("old.snd", Bytes(10, 0x11));
    {
        // The sample has 30'000 bytes, so the limit of 1000 stops the write partway. The old file
        // is written before the limit applies.
        ScopedFileSizeLimit full_disk(1000);
        EXPECT_FALSE(SaveSampleFile(0, path));
    }
    EXPECT_EQ(notices_.Boxes(),
              (std::vector<Notice>{{NoticeKind::kError, "Error writing sample file."}}));
    EXPECT_EQ(FileBytes(path), Bytes(10, 0x11)) << "the old file survives";

    notices_.log.clear();
    EXPECT_FALSE(SaveSampleFile(0, folder_.File("no/such/folder.snd")));
    EXPECT_EQ(notices_.Boxes().size(), 1u);
    EXPECT_EQ(notices_.CurrentWaitText(), "");
}

// A save that fails keeps the old file, written in place or through a temporary file, which is
// gone before the box is shown; a disk without room for the whole file written in place is
// refused before the first byte.
TEST_F(SampleCommandsTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    LoadAt({0}, 30'000);
    // Covers both ways of replacing a file. In place the failure points matter: 12 lies within the
    // old file's 100 bytes and 20'000 well past them, so getting the old file back takes both
    // restoring its contents and cutting off the extra length.
    const struct {
        bool in_place;
        ReplacingFileFaults faults;
        const char* box;
    } cases[] = {
        {false, {.write_fails_at = 0}, "Error writing sample file."},
        {false, {.close_fails = true}, "Error writing sample file."},
        {true, {.write_fails_at = 0}, "Error writing sample file."},
        {true, {.write_fails_at = 12}, "Error writing sample file."},
        {true, {.write_fails_at = 20'000}, "Error writing sample file."},
        {true, {.close_fails = true}, "Error writing sample file."},
        {true,
         {.reserve_fails = true},
         "Can`t save. The folder takes no new file, and the disk has no room for the whole file."},
    };
    const std::string path = WriteFile("old.snd", Bytes(100, 0x11));
    const auto files_in_folder = [&] {
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.Path()))
            ++files;
        return files;
    };
    // Counted once old.snd exists, so a higher number later can only come from a file the save
    // left behind.
    const size_t files_before = files_in_folder();
    for (const auto& c : cases) {
        notices_.log.clear();
        std::vector<size_t> files_at_box;
        // Counts the files at the moment a box comes up, since a temporary file removed after the
        // box would not show up in a later count. The single expected value also proves that there
        // was one box.
        notices_.before_box = [&] { files_at_box.push_back(files_in_folder()); };
        {
            // A read-only folder takes no temporary file and so forces the save to write in place.
            // The folder and the faults go back to normal at the end of this block, before the old
            // file is read again.
            std::optional<ScopedReadOnlyFolder> read_only;
            if (c.in_place) read_only.emplace(folder_.Path());
            const ScopedReplacingFileFaults faults(c.faults);
            EXPECT_FALSE(SaveSampleFile(0, path)) << c.faults.write_fails_at;
            // Proves that the planned fault was really hit. Without this, a save that failed for
            // some other reason would pass as well.
            EXPECT_TRUE(faults.Spent());
        }
        // The hook refers to a vector that ends with this pass of the loop, so it is taken out
        // before that vector goes.
        notices_.before_box = nullptr;
        EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kError, c.box}}));
        EXPECT_EQ(files_at_box, std::vector<size_t>{files_before})
            << "no temporary file while the box is up";
        EXPECT_EQ(FileBytes(path), Bytes(100, 0x11)) << c.faults.write_fails_at;
    }
}

TEST_F(SampleCommandsTest, CardMemoryStaysPackedThroughRandomCommands) {
    // The fixed seed makes a failure repeat with the same step, action and entry. At most 663
    // bytes a step over 200 steps stay far below the card's 256 KB, so loads are refused for want
    // of a free entry and not for memory.
    std::mt19937 random(669);
    unsigned next_seed = 1000;
    for (int step = 0; step < 200; ++step) {
        // The contents in entry order before the step, to check that the step moves none.
        std::vector<Bytes> before;
        for (const SampleEntry& e : Song().samples) {
            if (e.HoldsSample()) before.push_back(StoredBytes(e));
        }
        const auto sel = static_cast<uint8_t>(random() % 64);
        // The samples below sel give the position of sel's sample in the list of contents. With
        // samples in entries 0, 3 and 7 and sel at 5, the count is 2, so a new sample goes between
        // those of 3 and 7.
        size_t used_below = 0;
        for (int i = 0; i < sel; ++i)
            used_below += Song().samples[static_cast<size_t>(i)].HoldsSample();
        // The model is just the list of contents in entry order. A load adds one item and a delete
        // of a used entry takes one out, while inserts, names, refused loads and deletes of other
        // entries must leave it alone.
        std::vector<Bytes> expected = before;
        const int action = static_cast<int>(random() % 8);
        if (action < 4) {
            const Bytes bytes = Content(64 + random() % 600, next_seed++);
            if (Load(sel, bytes))
                expected.insert(expected.begin() + static_cast<long>(used_below), bytes);
        } else if (action < 6) {
            // Asked before the delete, because afterwards the entry holds whatever moved down into
            // it.
            if (Song().samples[sel].HoldsSample())
                expected.erase(expected.begin() + static_cast<long>(used_below));
            DeleteSample(sel);
        } else if (action < 7) {
            InsertEmptyEntry(sel);
        } else if (!Song().samples[sel].HoldsSample()) {
            // Named entries are no longer free, so they make later loads and inserts shift shorter
            // ranges or fail.
            SetName(Song().samples[sel], "comment");
        }
        ASSERT_TRUE(Packed()) << "step " << step << " action " << action << " entry " << int{sel};
        std::vector<Bytes> after;
        for (const SampleEntry& e : Song().samples) {
            if (e.HoldsSample()) after.push_back(StoredBytes(e));
        }
        ASSERT_EQ(after, expected) << "step " << step << " action " << action;
    }
}

// Voice 0 plays the entry looping at the card's C-3 frequency value (pitch 8663 / 46).
void PlayAtC3(const SampleEntry& entry) {
    GusReset();
    // Stays off until the function returns. A register is selected first and written after, and an
    // interrupt handler that used the card in between would send the value elsewhere.
    pc::InterruptsOff off;
    pc::outb(GusPorts().mix_control, gus_reg::kMixLatchesOn);
    // Splits a card address over two registers: the high one takes the bits from 7 up, the low one
    // the lowest seven bits, moved to its top. Address 160 gives 1 and 32 << 9 = 16384.
    const auto address = [](uint8_t high, uint8_t low, int32_t a) {
        GusWrite16(high, static_cast<uint16_t>(a >> 7));
        GusWrite16(low, static_cast<uint16_t>((a & 0x7F) << 9));
    };
    GusSelectVoice(0);
    // The voice is halted while its positions are set and started by the last write, so it never
    // runs with a mix of old and new addresses.
    GusWrite8(gus_reg::kVoiceControl, gus_reg::kVoiceStopped);
    // The integer division gives 188. The card counts this in 1024ths of a sample per output
    // frame, so at 44100 frames a second the voice reads about 8096 bytes a second, the rate the
    // converter aims at.
    GusWrite16(gus_reg::kFrequency, 8663 / 46);
    address(gus_reg::kPositionHigh, gus_reg::kPositionLow, entry.start);
    address(gus_reg::kLoopStartHigh, gus_reg::kLoopStartLow, entry.loop_start);
    address(gus_reg::kEndHigh, gus_reg::kEndLow, entry.end);
    GusWrite16(gus_reg::kVolume, 0xF000);
    GusWrite8(gus_reg::kPan, 7);
    GusWrite8(gus_reg::kVoiceControl, gus_reg::kVoiceLoop);
}

TEST_F(SampleCommandsTest, A440HzWavPlaysAt440HzOnC3) {
    std::vector<int16_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int16_t>(26000 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0));
    }
    const std::string path = WriteFile("tone.wav", Wav16(tone, 44100));
    ASSERT_TRUE(LoadSampleFile(0, path));
    // One second of sound becomes about 8096 stored bytes, margins included. The tolerance leaves
    // room for rounding in the converter.
    EXPECT_NEAR(Song().samples[0].end - Song().samples[0].start + 64, 8096, 2);
    EXPECT_EQ(NameOf(Song().samples[0]), "tone.wav");
    PlayAtC3(Song().samples[0]);
    rig_.keep_output = true;
    rig_.Step(44100);
    // Rising crossings of the left channel over the middle 0.8 s.
    int crossings = 0;
    size_t first = 0;
    size_t last = 0;
    // The window runs from 0.1 s to 0.9 s, clear of the start. The voice needs about 0.99 s for
    // the 8032 bytes from start to end, so the jump of the loop falls outside it too.
    for (size_t i = 4410; i < 44100 - 4410; ++i) {
        if (rig_.output[i - 1].left < 0 && rig_.output[i].left >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    // About 352 crossings are expected in 0.8 s. This check stops a silent output here, before the
    // division below, where first and last would be equal.
    ASSERT_GT(crossings, 100);
    // The distance from the first crossing to the last holds one period fewer than there are
    // crossings. The limit of 4.4 Hz is 1 percent.
    const double hz = (crossings - 1) * 44100.0 / static_cast<double>(last - first);
    EXPECT_NEAR(hz, 440.0, 4.4);
}

TEST_F(SampleCommandsTest, AnAudioFileTooLongForTheCardIsRefusedBeforeConverting) {
    // 40 s give 323840 bytes at 8096 per second; the card has 262144.
    const std::string path = WriteFile("long.wav", Wav16(std::vector<int16_t>(40 * 44100), 44100));
    EXPECT_FALSE(LoadSampleFile(0, path));
    EXPECT_EQ(notices_.Boxes(),
              (std::vector<Notice>{{NoticeKind::kError, std::string(kOutOfMemory)}}));
    EXPECT_EQ(UsedBytes(), 160);
    EXPECT_FALSE(SongModified());
}

TEST_F(SampleCommandsTest, ARawFileThatIsNotAudioLoadsByteForByte) {
    Bytes bytes = Content(5000, 3);
    std::copy_n("RIFX-not-a-header", 17, bytes.begin());
    ASSERT_TRUE(Load(0, bytes, "RAW.SND"));
    EXPECT_EQ(StoredBytes(Song().samples[0]), bytes);
}

// A raw sample may begin with bytes that an audio format also begins with (an MPEG frame
// header, a WAV header); a .SND file is raw all the same and is never converted.
TEST_F(SampleCommandsTest, ASndFileThatLooksLikeAudioLoadsByteForByte) {
    // 417 bytes is the length of an unpadded frame at 128 kbit/s and 44100 Hz: 144 * 128000 /
    // 44100, rounded down. The repeated headers therefore stand where an MPEG reader looks for the
    // next frame, which makes the data pass for real audio.
    Bytes frame = Content(417, 9);
    const uint8_t mpeg_header[] = {0xFF, 0xFB, 0x90, 0x64};  // MPEG-1 layer 3, 128 kbit/s
    std::copy(std::begin(mpeg_header), std::end(mpeg_header), frame.begin());
    Bytes mpeg_like;
    for (int i = 0; i < 20; ++i) mpeg_like.insert(mpeg_like.end(), frame.begin(), frame.end());
    const Bytes wav = Wav16(std::vector<int16_t>(2000, 1000), 44100);
    const struct {
        const char* name;
        const Bytes& bytes;
    } cases[] = {{"MPEG.SND", mpeg_like}, {"wave.snd", wav}};
    // The names differ in case as well, so the cases also cover the rule that .SND counts in any
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the entry and the area by hand. Otherwise the second load would push the first
        // sample up a place instead of starting from an empty card.
        Song().samples[0] = SampleEntry{};
        UsedBytes() = 160;
        ASSERT_TRUE(Load(0, c.bytes, c.name));
        EXPECT_EQ(StoredBytes(Song().samples[0]), c.bytes);
    }
}

}  // namespace

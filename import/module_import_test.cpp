/*
 * Checks what an import leaves in the Song, on the offline card, in the change log and in the
 * report. Modules are built in memory by small writers, saved to a scratch folder and imported,
 * then compared with hand-written tables whose numbers follow from the source module. Other tests
 * overfill the sample table, the pattern store or a smaller card to see what is left out and how
 * it is reported, call the sample conversion by itself, or run the command-line tool as a child
 * process. An import replaces the Song, so a test that compares two songs has to copy the first
 * before loading the second.
 */
#include "import/module_import.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_memory.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "import/module_sample.h"
#include "import/testing/module_writers.h"
#include "song/change_log.h"
#include "song/song.h"
#include "songfile/song_file.h"

namespace {

using module_testing::TestEvent;
using module_testing::TestModule;
using module_testing::TestSample;
using Bytes = std::vector<uint8_t>;

// Packs a slot's three bytes: six bits of note, six of sample split across the first two bytes,
// four of volume. Note(24, 63, 15) gives 24 << 2 | 3 = 63 hex, then FF, with FF as the empty
// command. Samples count from 0 here but from 1 in the module events. Nothing is masked, so a
// volume above 15 would spill into the sample bits.
Slot Note(uint8_t note, uint8_t sample, uint8_t volume, uint8_t command_byte = 0xFF) {
    const auto byte0 = static_cast<uint8_t>(note << 2 | sample >> 4);
    const auto byte1 = static_cast<uint8_t>((sample & 0x0F) << 4 | volume);
    return {byte0, byte1, command_byte};
}
// FF in the first byte marks a slot with neither note nor volume, so only the command byte carries
// anything.
Slot CommandOnly(uint8_t command_byte) {
    return {0xFF, 0xFF, command_byte};
}
// FE in the first byte means volume without a note; the volume sits in the low four bits of the
// second byte, so volume 4 becomes FE F4 FF.
Slot VolumeOnly(uint8_t volume) {
    return {0xFE, static_cast<uint8_t>(0xF0 | volume), 0xFF};
}

// Slots are compared as text so that a failed expectation prints the three bytes in hex.
std::string SlotText(const Slot& slot) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", slot.byte0, slot.byte1, slot.byte2);
    return text;
}

// A square wave of the given length, signed (MOD) or unsigned (S3M) bytes.
Bytes Square(size_t n, bool is_unsigned) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) {
        // Sixteen bytes high, sixteen low, so one period is 32 bytes. Adding 128 maps -64 and 64
        // to 64 and 192 for the unsigned formats.
        const int value = (i / 16) % 2 == 0 ? 64 : -64;
        bytes[i] = static_cast<uint8_t>(is_unsigned ? value + 128 : value);
    }
    return bytes;
}

// One slot that must not be empty, addressed by 669 pattern, row and channel after the import has
// cut patterns and closed up channels, not by the module's own positions.
struct ExpectedSlot {
    int pattern;
    int row;
    int channel;
    Slot slot;
};

// Sizes are those after resampling to the card's rate of 8096. In the S3M case the sample has rate
// 16726, so its 900 frames up to the loop's end become 900 * 8096 / 16726 = 435.6 and the loop
// start at 100 becomes 48.4. The tolerance covers rounding to whole bytes.
struct ExpectedSample {
    int index;
    std::string name;
    double played;  // bytes between start and end, within 1.5
    bool loops;
    double loop_start;  // from start, within 1.5
};

// One speed and BPM pair the module uses and the 669 tempo chosen for it; a positive drift means
// rows get longer. A row at speed 6, 125 BPM lasts 6 * 2.5 / 125 = 0.120 s, while tempo 4 lasts
// about 0.127 s, hence +5.6 %.
struct ExpectedTempo {
    int speed;
    int bpm;
    int tempo;
    double drift;  // percent, within 0.1
};

// One module and all that its import must yield. The file is held as a function, so its bytes are
// built only when the case runs.
struct ImportCase {
    std::string name;
    std::function<Bytes()> file;
    // Entries after these must all hold the end mark.
    std::vector<uint8_t> sequence;
    uint8_t loop_order;
    // The tempo a pattern starts with, including one carried over: the second MOD pattern has no
    // speed command but starts at 2, set by the first pattern's speed 3.
    std::vector<std::pair<int, int>> tempo_of_pattern;
    // The last row played, counted from 0: a piece of 36 rows breaks at row 35.
    std::vector<std::pair<int, int>> break_row_of_pattern;
    std::vector<ExpectedSlot> slots;  // every other slot of the patterns named is FF FF FF
    std::vector<ExpectedSample> samples;
    std::vector<ExpectedTempo> tempos;
    // Numbered from 1 as in the report, whereas the events number channels from 0.
    std::vector<int> dropped_channels;
    std::map<std::string, int> dropped_commands;
    int octave_moved_notes;
    bool extended;
};

// Four channels at speed 6, 125 BPM: a note with the sample's volume, volume C, slide, tone
// portamento, vibrato, retrigger (each ended on the next row, as the module's end with theirs),
// an arpeggio and a volume slide (dropped), a volume alone, a speed change, a break at row 31,
// and a jump back to the start in the second pattern.
Bytes FourChannelMod() {
    TestModule m;
    // A sample is name, bytes, volume, loop start and loop length, so the first one loops from 200
    // to 800 and its last 200 bytes are not needed.
    m.samples = {{"lead", Square(1000, false), 48, 200, 600}, {"hit", Square(300, false), 64}};
    // An event is row, channel, note, sample, volume, command and parameter. -1 stands for no note
    // or no volume and sample 0 for none, while note 0 is a real note.
    m.patterns = {{{0, 0, 12, 1},
                   {0, 1, 13, 2, -1, 0xC, 32},
                   {1, 0, -1, 0, -1, 0x1, 8},
                   {2, 0, 14, 1, -1, 0x3, 0x10},
                   {3, 1, -1, 0, -1, 0x4, 0x48},
                   {4, 2, 12, 2, -1, 0xE, 0x93},
                   {5, 3, 0, 2, -1, 0x0, 0x37},
                   {6, 0, -1, 0, -1, 0xA, 0x04},
                   {8, 1, -1, 0, -1, 0xC, 0x10},
                   {16, 0, -1, 0, -1, 0xF, 3},
                   {31, 2, -1, 0, -1, 0xD, 0}},
                  {{0, 0, 24, 1}, {10, 3, -1, 0, -1, 0xB, 0}}};
    // The jump in the second pattern leads back to the first order before the third is reached, so
    // the expected sequence is 0, 1 and not 0, 1, 1.
    m.orders = {0, 1, 1};
    return WriteMod(m);
}

// Ten channels (the fifth empty, the tenth beyond the eight) at speed 4, 150 BPM; a sample at
// twice the reference rate, looping; volume column, tone portamento, multi retrigger, a volume
// slide (dropped), speed and BPM changes, a note below C-1.
Bytes TenChannelS3m() {
    TestModule m;
    m.channels = 10;
    m.speed = 4;
    m.bpm = 150;
    // The last number is the sample's rate; at twice the reference rate the stored sample shrinks
    // to about half, and the notes keep their pitch without being moved.
    m.samples = {{"pad", Square(1000, true), 64, 100, 800, 16726}};
    std::vector<TestEvent> events = {{0, 0, 48, 1, 32},
                                     {1, 0, -1, 0, -1, 'G', 0x20},
                                     {2, 1, 48, 1, -1, 'Q', 0x03},
                                     {3, 1, -1, 0, -1, 'D', 0x0F},
                                     {4, 0, -1, 0, -1, 'A', 8},
                                     {5, 0, -1, 0, -1, 'T', 0x60},
                                     {6, 2, 0, 1},
                                     {7, 5, 50, 1}};
    // These make channels 3 and 6 to 9 count as used. With the empty channel 4 closed up, 5 to 8
    // move down to 4 to 7 and fill the eight, and 9, the tenth, has no place left.
    for (int c : {3, 6, 7, 8, 9}) events.push_back({9, c, -1, 0, 64});
    m.patterns = {events};
    m.orders = {0};
    return WriteS3m(m);
}

// A pattern of 100 rows played twice: two 669 patterns of 64 and 36 rows, each time in turn;
// a ping-pong loop.
Bytes LongPatternXm() {
    TestModule m;
    m.samples = {{"pp", Square(100, false), 40, 20, 40}};
    // Frames 20 to 60 loop both ways. Unrolled, the way back adds 38 frames, since neither turning
    // point is repeated: 98 frames in all, or 94.9 at the card's rate.
    m.samples[0].ping_pong = true;
    m.patterns = {{{0, 0, 48, 1}, {63, 0, 49, 1}, {64, 1, 50, 1}, {99, 0, 51, 1}}};
    m.rows = {100};
    m.orders = {0, 0};
    return WriteXm(m);
}

// Volumes scale from 64 steps to 15 with rounding: 48 gives 11, 32 gives 8, 16 gives 4. Command 30
// on the row after a slide, vibrato or retrigger ends it, unless another lasting command takes
// over, as the tone portamento at row 2 does after the slide at row 1. The S3M's lowest note would
// land below the 669 range, so it is moved up by octaves to 0 and counted once.
const std::vector<ImportCase>& Cases() {
    static const std::vector<ImportCase> cases = {
        {"mod",
         FourChannelMod,
         {0, 1},
         0,
         {{0, 4}, {1, 2}},
         {{0, 31}, {1, 10}},
         {{0, 0, 0, Note(24, 0, 11)},
          {0, 0, 1, Note(25, 1, 8)},
          {0, 1, 0, CommandOnly(0x06)},
          {0, 2, 0, Note(26, 0, 11, 0x23)},
          {0, 3, 0, CommandOnly(0x30)},
          {0, 3, 1, CommandOnly(0x43)},
          {0, 4, 1, CommandOnly(0x30)},
          {0, 4, 2, Note(24, 1, 15, 0x75)},
          {0, 5, 2, CommandOnly(0x30)},
          {0, 5, 3, Note(12, 1, 15)},
          {0, 8, 1, VolumeOnly(4)},
          {0, 16, 0, CommandOnly(0x52)},
          {1, 0, 0, Note(36, 0, 11)}},
         {{0, "lead", 781.6, true, 195.4}, {1, "hit", 293.1, false, 0}},
         {{6, 125, 4, 5.6}, {3, 125, 2, 5.6}},
         {},
         {{"arpeggio", 1}, {"volume slide", 1}},
         0,
         true},
        {"s3m",
         TenChannelS3m,
         {0},
         0,
         {{0, 2}},
         {{0, 63}},
         {{0, 0, 0, Note(24, 0, 8)},
          {0, 1, 0, CommandOnly(0x27)},
          {0, 2, 0, CommandOnly(0x30)},
          {0, 2, 1, Note(24, 0, 15, 0x74)},
          {0, 3, 1, CommandOnly(0x30)},
          {0, 4, 0, CommandOnly(0x54)},
          {0, 5, 0, CommandOnly(0x57)},
          {0, 6, 2, Note(0, 0, 15)},
          {0, 7, 4, Note(26, 0, 15)},
          {0, 9, 3, VolumeOnly(15)},
          {0, 9, 5, VolumeOnly(15)},
          {0, 9, 6, VolumeOnly(15)},
          {0, 9, 7, VolumeOnly(15)}},
         {{0, "pad", 435.6, true, 48.4}},
         {{4, 150, 2, -5.0}, {8, 150, 4, -5.0}, {8, 96, 7, 6.4}},
         {10},
         {{"volume slide", 1}},
         1,
         true},
        {"xm",
         LongPatternXm,
         {0, 1, 0, 1},
         0,
         {{0, 4}, {1, 4}},
         {{0, 63}, {1, 35}},
         {{0, 0, 0, Note(24, 0, 9)},
          {0, 63, 0, Note(25, 0, 9)},
          {1, 0, 1, Note(26, 0, 9)},
          {1, 35, 0, Note(27, 0, 9)}},
         {{0, "pp", 94.9, true, 19.4}},
         {{6, 125, 4, 5.6}},
         {},
         {},
         0,
         false},
    };
    return cases;
}

// Gives each test an offline card, recorded notices and a scratch folder. The memory size is a
// parameter so that a derived fixture can run the same import on a smaller card.
class ModuleImportTest : public SessionTest<GusLayers> {
  protected:
    explicit ModuleImportTest(uint32_t memory_kb = 1024)
        : rig_({.base_port = 0x220, .memory_kb = memory_kb}) {
        // The import needs to know the card's memory size, so it is measured here, once the rig
        // exists and before a test body runs.
        GusSizeMemory();
    }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder_.File(name);
        EXPECT_TRUE(module_testing::WriteFile(path, bytes));
        return path;
    }

    // The card's bytes as the files hold them (unsigned).
    Bytes CardBytes(int32_t address, int32_t n) {
        // The card holds signed bytes. Flipping the top bit turns them into unsigned ones, so
        // silence, 0 on the card, reads as 80 hex.
        Bytes bytes(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            bytes[static_cast<size_t>(i)] =
                rig_.card.peek(static_cast<uint32_t>(address + i)) ^ 0x80;
        return bytes;
    }

    OfflineCard rig_;
    RecordingNotices notices_;
    ScratchFolder folder_;
};

TEST_F(ModuleImportTest, ModulesBecomeTheirSongs) {
    // All cases run in one session, so each import also has to clear what the one before it left.
    for (const ImportCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ImportReport report = ImportModule(Write("in." + c.name, c.file()));
        ASSERT_TRUE(report.Imported()) << report.error;
        for (size_t i = 0; i < kSequenceLength; ++i) {
            EXPECT_EQ(Song().sequence[i], i < c.sequence.size() ? c.sequence[i] : kEndOfSequence)
                << "entry " << i;
        }
        EXPECT_EQ(Song().loop_order, c.loop_order);
        for (const auto& [pattern, tempo] : c.tempo_of_pattern)
            EXPECT_EQ(Song().tempo[pattern], tempo);
        for (const auto& [pattern, row] : c.break_row_of_pattern)
            EXPECT_EQ(Song().break_row[pattern], row) << "pattern " << pattern;
        for (size_t p = 0; p < c.sequence.size(); ++p) {
            for (int row = 0; row < kRowCount; ++row) {
                for (int channel = 0; channel < kChannelCount; ++channel) {
                    // A default slot is empty, so a stray note or command anywhere in the pattern
                    // fails as well as a missing one.
                    Slot expected;
                    for (const ExpectedSlot& e : c.slots) {
                        if (e.pattern == static_cast<int>(p) && e.row == row &&
                            e.channel == channel)
                            expected = e.slot;
                    }
                    EXPECT_EQ(SlotText(Song().patterns[p]->At(row, channel)), SlotText(expected))
                        << "pattern " << p << " row " << row << " channel " << channel;
                }
            }
        }
        // An empty card already counts 160 bytes as used, and the first sample starts there. Each
        // later one starts 64 bytes after the previous end: 32 bytes of margin behind that sample
        // and 32 ahead of the next.
        int32_t next_start = 160;
        for (const ExpectedSample& s : c.samples) {
            const SampleEntry& entry = Song().samples[static_cast<size_t>(s.index)];
            // Only the leading characters are compared, so whatever follows the name in the entry
            // does not matter.
            EXPECT_EQ(entry.NameText().substr(0, s.name.size()), s.name);
            EXPECT_EQ(entry.start, next_start);
            EXPECT_NEAR(entry.end - entry.start, s.played, 1.5);
            EXPECT_EQ(entry.no_loop, s.loops ? 0 : 1);
            EXPECT_NEAR(entry.loop_start - entry.start, s.loop_start, 1.5);
            next_start = entry.end + 64;
        }
        EXPECT_EQ(UsedBytes(), next_start);
        ASSERT_EQ(report.tempos.size(), c.tempos.size());
        for (size_t i = 0; i < c.tempos.size(); ++i) {
            EXPECT_EQ(report.tempos[i].speed, c.tempos[i].speed);
            EXPECT_EQ(report.tempos[i].bpm, c.tempos[i].bpm);
            EXPECT_EQ(report.tempos[i].tempo, c.tempos[i].tempo);
            EXPECT_NEAR(report.tempos[i].drift, c.tempos[i].drift, 0.1);
        }
        EXPECT_EQ(report.dropped_channels, c.dropped_channels);
        EXPECT_EQ(report.dropped_commands, c.dropped_commands);
        EXPECT_EQ(report.octave_moved_notes, c.octave_moved_notes);
        EXPECT_EQ(report.extended, c.extended);
        // The XM case comes after two that switch the extended commands on, so it shows that an
        // import also switches them off.
        EXPECT_EQ(Settings().extended_commands, c.extended ? 1 : 0);
        // What was dropped goes into the report, not into message boxes.
        EXPECT_TRUE(notices_.Boxes().empty());
    }
}

// At the card's own rate the bytes stay as they are (but for the resampler's smoothing); a
// ping-pong loop is unrolled into a forward one that runs back again, and what follows the loop's
// end is left out.
TEST(ConvertSampleTest, PingPongLoopsAreUnrolled) {
    const std::vector<int8_t> ramp = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    SourceSample source;
    // The source only points at the ramp, which therefore has to outlive the conversion.
    source.data = reinterpret_cast<const uint8_t*>(ramp.data());
    source.frames = static_cast<int>(ramp.size());
    source.loops = true;
    source.ping_pong = true;
    source.loop_start = 4;
    source.loop_end = 8;
    source.rate = 8096;
    const StoredSample stored = ConvertSample(source);
    ASSERT_TRUE(stored.valid);
    EXPECT_TRUE(stored.loops);
    EXPECT_EQ(stored.loop_start, 4);
    // Frames 4 to 7 play forward, then 6 and 5 on the way back. Frames 7 and 4 are not doubled,
    // because the jump to the loop start supplies the 40 that comes next.
    const std::vector<int> played = {0, 10, 20, 30, 40, 50, 60, 70, 60, 50};
    // The stored bytes include 32 bytes of margin on either side, so the played part begins at
    // index 32.
    ASSERT_EQ(stored.bytes.size(), played.size() + 64);
    for (size_t i = 0; i < played.size(); ++i)
        EXPECT_NEAR(stored.bytes[32 + i], 128 + played[i], 5) << i;
    // The margin after the end begins with the loop start's value, continuing the loop.
    EXPECT_NEAR(stored.bytes[32 + played.size()], 128 + 40, 5);
}

TEST_F(ModuleImportTest, AnImportIsOneStep) {
    // Steps are counted relative to the start because the session may already have logged some.
    // Clearing the Song, filling patterns and storing samples must together add just one.
    const int64_t before = SongChanges().Steps();
    ASSERT_TRUE(ImportModule(Write("in.mod", FourChannelMod())).Imported());
    EXPECT_EQ(SongChanges().Steps(), before + 1);
    EXPECT_EQ(SongChanges().LastStep(), SongChange::kSampleEntries);
}

// A loop's end is followed on the card by the bytes of the loop's start; a single play by silence.
TEST_F(ModuleImportTest, MarginsContinueTheLoop) {
    ASSERT_TRUE(ImportModule(Write("in.mod", FourChannelMod())).Imported());
    const SampleEntry& looped = Song().samples[0];
    // Both ranges are read from the card itself, so the margin must match the loop as stored after
    // resampling. The loop is far longer than 32 bytes, so the two do not overlap.
    EXPECT_EQ(CardBytes(looped.end, 32), CardBytes(looped.loop_start, 32));
    EXPECT_EQ(CardBytes(looped.start - 32, 32), Bytes(32, 0x80));
    const SampleEntry& once = Song().samples[1];
    EXPECT_EQ(CardBytes(once.end, 32), Bytes(32, 0x80));
}

TEST_F(ModuleImportTest, ReportShowsTheCounts) {
    const ImportReport mod = ImportModule(Write("in.mod", FourChannelMod()));
    const std::string text = mod.Text();
    EXPECT_NE(text.find("Commands dropped: 2 (arpeggio 1, volume slide 1)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Speed 6 at 125 BPM -> tempo 4, drift +5.6 %\n"), std::string::npos)
        << text;
    // Both tempos of this module drift by 5.6 %, so the length of the whole song does too.
    EXPECT_NE(text.find("Length drift: +5.6 %\n"), std::string::npos) << text;
    // A line whose count is zero is left out of the text.
    EXPECT_EQ(text.find("Channels dropped"), std::string::npos) << text;
    const ImportReport s3m = ImportModule(Write("in.s3m", TenChannelS3m()));
    EXPECT_NE(s3m.Text().find("Channels dropped (only 8 fit): 10\n"), std::string::npos)
        << s3m.Text();
}

// Samples past the 64 entries are left out, with the notes that play them.
TEST_F(ModuleImportTest, SamplesBeyondTheTableAreReported) {
    TestModule m;
    for (int i = 1; i <= 66; ++i) m.samples.push_back({"s" + std::to_string(i), Bytes(100, 0x90)});
    // One note plays sample 66, which is left out, and one plays 64, the last that fits. The first
    // must leave an empty slot, the second must refer to index 63.
    m.patterns = {{{0, 0, 48, 66}, {1, 0, 48, 64}}};
    m.orders = {0};
    const ImportReport report = ImportModule(Write("many.s3m", WriteS3m(m)));
    ASSERT_TRUE(report.Imported());
    EXPECT_EQ(report.samples, 64);
    EXPECT_EQ(report.samples_beyond_table, (std::vector<std::string>{"65 \"s65\"", "66 \"s66\""}));
    EXPECT_EQ(report.notes_without_sample, 1);
    EXPECT_EQ(SlotText(Song().patterns[0]->At(0, 0)), SlotText(Slot{}));
    EXPECT_EQ(SlotText(Song().patterns[0]->At(1, 0)), SlotText(Note(24, 63, 15)));
    EXPECT_NE(
        report.Text().find("Samples beyond the 64 entries, left out: 65 \"s65\", 66 \"s66\"\n"),
        std::string::npos);
}

// Patterns past the 128 end the sequence before them.
TEST_F(ModuleImportTest, PatternsBeyondTheStoreAreReported) {
    TestModule m;
    m.samples = {{"a", Bytes(100, 0x90)}};
    // Every pattern is used by one order, so the two patterns that do not fit cost two orders as
    // well.
    for (int p = 0; p < 130; ++p) {
        m.patterns.push_back({{0, 0, 48, 1}});
        m.orders.push_back(p);
    }
    const ImportReport report = ImportModule(Write("long.s3m", WriteS3m(m)));
    ASSERT_TRUE(report.Imported());
    EXPECT_EQ(report.pieces, 128);
    EXPECT_EQ(report.patterns_beyond_store, 2);
    EXPECT_EQ(report.orders_beyond_sequence, 2);
    EXPECT_EQ(CountPatterns(), 128);
    EXPECT_EQ(Song().sequence[127], 127);
}

// With 256 KB, 262144 bytes, a few large samples are enough to fill the card.
class SmallCardImportTest : public ModuleImportTest {
  protected:
    SmallCardImportTest() : ModuleImportTest(256) {}
};

// Samples that the card cannot hold are left out, with the notes that play them.
TEST_F(SmallCardImportTest, SamplesBeyondCardMemoryAreReported) {
    TestModule m;
    // Each sample shrinks to about 128,000 bytes at the card's rate. Two with their margins take
    // some 256,400 of the 262,144 bytes, so the third cannot fit.
    for (int i = 1; i <= 3; ++i) m.samples.push_back({"big" + std::to_string(i), Bytes(131070, 0)});
    m.patterns = {{{0, 0, 12, 3}, {1, 0, 12, 2}}};
    m.orders = {0};
    const ImportReport report = ImportModule(Write("big.mod", WriteMod(m)));
    ASSERT_TRUE(report.Imported());
    EXPECT_EQ(report.samples, 2);
    EXPECT_EQ(report.samples_beyond_memory, (std::vector<std::string>{"3 \"big3\""}));
    EXPECT_EQ(report.notes_without_sample, 1);
    EXPECT_FALSE(Song().samples[2].HoldsSample());
    // The entry of a sample that was left out keeps its name, though it holds no sample.
    EXPECT_EQ(Song().samples[2].NameText().substr(0, 4), "big3");
    EXPECT_LE(UsedBytes(), 256 * 1024);
}

// A 669 whose samples the card cannot hold is refused whole, not cut.
TEST_F(SmallCardImportTest, A669BeyondCardMemoryIsRefused) {
    // The file is put together by hand: a header of 497 bytes, one sample header of 25 and the
    // sample's bytes.
    Bytes file(497, 0);
    file[0] = 'i';
    file[1] = 'f';
    file[110] = 1;  // one sample header, no patterns
    // The 128 sequence entries are all set to the end mark, so that none refers to a pattern the
    // file does not have.
    for (int i = 113; i < 241; ++i) file[static_cast<size_t>(i)] = 0xFF;
    // Length, loop start and loop end, written low byte first after a 13-byte name. 300000 bytes
    // exceed the whole card, whatever else is on it.
    const uint32_t header[] = {300000, 0, 0xFFFFF};
    file.resize(file.size() + 13, 0);
    for (uint32_t value : header) {
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<uint8_t>(value >> (8 * k)));
    }
    file.resize(file.size() + 300000, 0x80);
    const ImportReport report = ImportModule(Write("big.669", file));
    EXPECT_EQ(report.failure, ImportFailure::kBeyondCardMemory);
    // Nothing of the file may remain: no sample is counted and the card is back at the 160 bytes
    // of an empty Song.
    EXPECT_EQ(CountSamples(), 0);
    EXPECT_EQ(UsedBytes(), 160);
}

TEST_F(ModuleImportTest, WhatIsNoModuleIsRefused) {
    const ImportReport missing = ImportModule(folder_.File("none.mod"));
    EXPECT_EQ(missing.failure, ImportFailure::kCannotOpen);
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
    // The file opens but is not recognised, so the failure differs from that of the missing file
    // above.
    const ImportReport text = ImportModule(Write("text.mod", Bytes(2000, 'x')));
    EXPECT_EQ(text.failure, ImportFailure::kNotAModule);
    EXPECT_EQ(text.error, folder_.File("text.mod") + " is not a module libxmp reads");
    EXPECT_EQ(CountPatterns(), 0);
}

// A 669 goes through the composer's own reader.
TEST_F(ModuleImportTest, A669IsReadByTheComposer) {
    ASSERT_TRUE(ImportModule(Write("in.mod", FourChannelMod())).Imported());
    const std::string saved = folder_.File("saved.669");
    ASSERT_TRUE(SaveSong(saved));
    // Header and pattern are copied by value, since the import below replaces the Song they come
    // from.
    const SongHeader header = Song().Header();
    const Pattern first = *Song().patterns[0];
    const ImportReport report = ImportModule(saved);
    ASSERT_TRUE(report.Imported());
    EXPECT_EQ(report.format, "669");
    EXPECT_EQ(Song().sequence, header.sequence);
    EXPECT_EQ(std::memcmp(Song().patterns[0]->Bytes(), first.Bytes(), kPatternBytes), 0);
}

// The exit code stays -1 when the tool did not end by exiting, for instance when a signal stopped
// it.
struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the tool through the shell, with both output streams sent to files in the scratch folder
// that each run overwrites. The argument string is split at spaces by the shell, so one string can
// carry several arguments.
RunResult RunTool(const ScratchFolder& folder, const std::string& arguments) {
    const std::string out = folder.File("stdout.txt");
    const std::string err = folder.File("stderr.txt");
    const std::string command =
        std::string(ORVO669_IMPORT) + " " + arguments + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(out), FileText(err)};
}

// The tool writes what the import built, through the 669 writer, and prints the report.
TEST_F(ModuleImportTest, ToolWritesTheImportedSong) {
    const std::string in = Write("in.mod", FourChannelMod());
    const std::string out = folder_.File("out.669");
    const RunResult run = RunTool(folder_, in + " " + out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Commands dropped: 2"), std::string::npos) << run.out;
    // The same module is imported again in this process, to have a Song and card contents to hold
    // against the tool's file.
    ASSERT_TRUE(ImportModule(in).Imported());
    const SongHeader header = Song().Header();
    std::vector<Pattern> patterns = {*Song().patterns[0], *Song().patterns[1]};
    // Starts at 128, the margin of the first sample at 160, so that the margins are compared along
    // with the sample bytes.
    const Bytes card = CardBytes(128, UsedBytes() - 128);
    ClearSong();
    ASSERT_TRUE(ReadSong(out));
    EXPECT_EQ(Song().sequence, header.sequence);
    EXPECT_EQ(Song().tempo, header.tempo);
    EXPECT_EQ(Song().break_row, header.break_row);
    EXPECT_EQ(Song().signature[0], 'K');
    for (size_t p = 0; p < patterns.size(); ++p)
        EXPECT_EQ(std::memcmp(Song().patterns[p]->Bytes(), patterns[p].Bytes(), kPatternBytes), 0);
    EXPECT_EQ(CardBytes(128, UsedBytes() - 128), card);
}

TEST_F(ModuleImportTest, ToolExitCodes) {
    const std::string in = Write("in.mod", FourChannelMod());
    struct Case {
        std::string arguments;
        int exit_code;
    };
    // Code 2 stands for a command line the tool does not accept, 1 for a module that could not be
    // imported.
    const std::vector<Case> cases = {
        {"--help", 0},
        {"", 2},
        {in, 2},
        {in + " " + folder_.File("out.wav"), 2},
        {"--memory 100 " + in + " " + folder_.File("out.669"), 2},
        {"--bogus " + in + " " + folder_.File("out.669"), 2},
        {folder_.File("none.mod") + " " + folder_.File("out.669"), 1},
        {Write("text.mod", Bytes(2000, 'x')) + " " + folder_.File("out.669"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult run = RunTool(folder_, c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        // No case here may leave an output file, which also keeps one case from affecting the next
        // in the shared folder.
        EXPECT_FALSE(std::filesystem::exists(folder_.File("out.669")));
    }
    EXPECT_NE(RunTool(folder_, "--help").out.find("usage: orvo669-import"), std::string::npos);
}

}  // namespace

/*
 * Builds 669 module files byte by byte, loads them into the Song over an offline card, saves them
 * again, and checks the Song's tables, the card's bytes, the files and the recorded notices. Build
 * and its helpers make the input, Load passes it through a cleared Song, and Capture with
 * ExpectSameSong compares two states around a save and a reload. SmallCardTest narrows the card to
 * 256 KB to reach the size limit, and FailedSaveTest starts from a modified Song and an old target
 * file, so that a failed save can be shown to change neither. The Song, the card and the settings
 * are global to the session, so a second read in one test depends on a ClearSong before it.
 */
#include "songfile/song_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "song/song.h"
#include "song/song_operations.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One sample as its file header states it, written out unchecked, so a test can claim lengths and
// loop points that the data does not support. The default loop end of 0xFFFFF lies past the length
// of a shorter sample, which makes the reader play it once.
struct SampleSpec {
    std::string name;
    int32_t length = 0;
    int32_t loop_start = 0;
    int32_t loop_end = 0xFFFFF;
    Bytes data;  // what follows in the file's data part; its size need not match length
};

// Byte i is first + 3 * i modulo 256, so Ramp(40, 200) begins 200, 203, 206. Since 3 and 256 share
// no factor, the values repeat only after 256 bytes, and a block placed a few bytes off shows up
// as a mismatch. Giving neighbouring samples different first values tells their blocks apart.
Bytes Ramp(size_t n, uint8_t first) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i * 3);
    return bytes;
}

// A play-once sample whose data is all there.
SampleSpec OneShot(const std::string& name, int32_t length, uint8_t first = 1) {
    // With a length of 0xFFFFF or more the loop end would lie inside the sample, and the reader
    // would take it as looping.
    return {name, length, 0, 0xFFFFF, Ramp(static_cast<size_t>(length), first)};
}

// The smallest header the reader accepts. The sequence is filled with the end mark because a zero
// there would name pattern 0. The two counts stay 0 until Build sets them.
SongHeader NewHeader() {
    SongHeader header{};
    header.signature = {'i', 'f'};
    header.sequence.fill(kEndOfSequence);
    header.tempo.fill(kDefaultTempo);
    header.break_row.fill(kLastRow);
    return header;
}

// The value is shifted as unsigned, so a negative one keeps its bit pattern: -1 becomes four bytes
// of 0xFF.
void PutLe32(Bytes& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// A 669 file: the header (counts taken from the arguments), the sample headers, the patterns
// and the sample data.
Bytes Build(SongHeader header, const std::vector<SampleSpec>& samples,
            const std::vector<Pattern>& patterns) {
    // Each count is a single byte and would wrap from 256 entries on. Tests of counts past the
    // limits therefore patch the finished bytes at offsets 110 and 111 instead of passing long
    // vectors.
    header.sample_count = static_cast<uint8_t>(samples.size());
    header.pattern_count = static_cast<uint8_t>(patterns.size());
    // The header goes out as its raw memory, just as the writer does it, so offsets in the built
    // bytes are those of the file layout.
    Bytes out(reinterpret_cast<const uint8_t*>(&header),
              reinterpret_cast<const uint8_t*>(&header) + kSongHeaderBytes);
    for (const SampleSpec& s : samples) {
        uint8_t name[kSampleNameBytes] = {};
        // A name of 13 or more characters fills the field with no zero after it. Shorter ones end
        // in zeros, which is what lets the tests read a loaded name as a C string.
        std::memcpy(name, s.name.data(), std::min<size_t>(s.name.size(), kSampleNameBytes));
        out.insert(out.end(), name, name + kSampleNameBytes);
        PutLe32(out, s.length);
        PutLe32(out, s.loop_start);
        PutLe32(out, s.loop_end);
    }
    for (const Pattern& p : patterns) out.insert(out.end(), p.Bytes(), p.Bytes() + kPatternBytes);
    // Sample data comes after the last pattern, in header order and at its own size. The reader
    // advances by the header's length, so data shorter than its stated length would shift whatever
    // follows it.
    for (const SampleSpec& s : samples) out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}

// One slot with note 30 and a command, in an otherwise cleared pattern. The note number sits in
// the upper six bits of the slot's first byte, so a test can find it again with byte0 >> 2.
Pattern PatternWithNote(int row, int channel, uint8_t sample) {
    Pattern pattern;
    SetSlotNote(pattern.At(row, channel), 30, sample, 12);
    SetSlotCommand(pattern.At(row, channel), slot_command::kTonePortamento, 5);
    return pattern;
}

// A file that cannot be opened yields an empty vector and no error, so tests that a file is absent
// ask the file system instead.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are flushed before a caller opens the path.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Reads the card in pieces because the count passed to GusDownload is 16 bits wide. For 61984
// bytes that makes one piece of 60000 and one of 1984.
Bytes CardBytes(int32_t address, int32_t n) {
    Bytes bytes(static_cast<size_t>(n));
    for (int32_t done = 0; done < n; done += 60'000) {
        GusDownload(address + done, bytes.data() + done,
                    static_cast<uint16_t>(std::min(60'000, n - done)));
    }
    return bytes;
}

// The top byte is made unsigned before its shift, since shifting a promoted int by 24 could run
// into the sign bit.
int32_t Le32At(const Bytes& bytes, size_t offset) {
    return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Holds the offline card, the recorded notices and a scratch folder for one test. The card size is
// a constructor argument so that a derived fixture can run the same helpers on a smaller card.
class SongFileTest : public SessionTest<GusLayers> {
  protected:
    explicit SongFileTest(uint32_t memory_kb = 1024)
        : rig_({.base_port = 0x220, .memory_kb = memory_kb}) {
        // Members are built before this body runs, so the memory is sized with the offline card in
        // place. Load and save both compare UsedBytes with CardMemorySize.
        GusSizeMemory();
    }

    // Loads bytes as a file, after ClearSong as a song window does.
    void Load(const Bytes& bytes) {
        // The file stays in the folder as in.669. Some tests read it again under that name, and
        // FailedSaveTest counts it among the folder's entries.
        const std::string path = folder_.File("in.669");
        WriteFile(path, bytes);
        // The reader starts from the Song's present header and keeps what a short file does not
        // overwrite, so without this a truncated file would be mixed with the Song loaded before
        // it.
        ClearSong();
        // Emptied after the clearing, so that the log holds only what LoadSong itself shows. Its
        // result is dropped because tests using this helper judge the boxes and the Song.
        notices_.log.clear();
        static_cast<void>(LoadSong(path));
    }

    // Expected boxes of the error kind, in the order shown. Warnings and questions have other
    // kinds, so tests that expect them spell out the Notice list.
    std::vector<Notice> Errors(std::initializer_list<const char*> texts) {
        std::vector<Notice> notices;
        for (const char* t : texts) notices.push_back({NoticeKind::kError, t});
        return notices;
    }

    OfflineCard rig_;
    RecordingNotices notices_;
    ScratchFolder folder_;
};

// Follows two samples into the card. The first entry starts at 160 and, with 64 bytes, also ends
// there (160 + 64 - 64). The second starts at 160 + 64 = 224.
TEST_F(SongFileTest, LoadPlacesSamplesFrom128OnAndReadsPatterns) {
    SongHeader header = NewHeader();
    header.sequence[0] = 1;
    const std::vector<SampleSpec> samples = {OneShot("minimal", 64, 10),
                                             OneShot("second", 200, 99)};
    Load(Build(header, samples, {Pattern{}, PatternWithNote(5, 3, 1)}));

    EXPECT_TRUE(notices_.Boxes().empty());
    const std::vector<Notice> wait = {{NoticeKind::kWaitText, "Loading 669..."},
                                      {NoticeKind::kWaitTextRemoved, ""}};
    EXPECT_EQ(notices_.log, wait);
    const SampleEntry& first = Song().samples[0];
    EXPECT_EQ(first.start, 160);
    EXPECT_EQ(first.end, 160);
    EXPECT_EQ(first.no_loop, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.name.data())), "minimal");
    EXPECT_EQ(Song().samples[1].start, 224);
    EXPECT_EQ(Song().samples[1].end, 224 + 200 - 64);
    EXPECT_EQ(UsedBytes(), 160 + 64 + 200);
    // The bytes of a sample are uploaded 32 below its entry's start, so starts of 160 and 224 mean
    // data at 128 and 192.
    EXPECT_EQ(CardBytes(128, 64), samples[0].data);
    EXPECT_EQ(CardBytes(192, 200), samples[1].data);
    EXPECT_EQ(
        std::memcmp(Song().patterns[1]->Bytes(), PatternWithNote(5, 3, 1).Bytes(), kPatternBytes),
        0);
    EXPECT_EQ(Song().patterns[2]->At(0, 0).byte0, kNullSlot)
        << "patterns past the count stay cleared";
    EXPECT_FALSE(SongModified());
}

// A length below 64 stores nothing, yet its 40 bytes still have to be read past, or the next
// sample would begin with them. The second sample gets address 160 as if the first were not there,
// and the total is 160 + 100 = 260.
TEST_F(SongFileTest, AShortSampleKeepsItsNameAndItsBytesAreSkipped) {
    const std::vector<SampleSpec> samples = {{"comment", 40, 0, 0xFFFFF, Ramp(40, 200)},
                                             OneShot("real", 100, 7)};
    Load(Build(NewHeader(), samples, {}));
    EXPECT_FALSE(Song().samples[0].HoldsSample());
    EXPECT_TRUE(Song().samples[0].HasName());
    EXPECT_EQ(Song().samples[0].no_loop, 1);
    EXPECT_EQ(Song().samples[1].start, 160);
    EXPECT_EQ(UsedBytes(), 260);
    EXPECT_EQ(CardBytes(128, 100), samples[1].data) << "the 40 bytes were skipped";
}

// The loop start is kept although the sample does not loop: 100 is no more than 1000 - 64 = 936,
// so it becomes 160 + 100 = 260, and turning the loop on later stays inside the block.
TEST_F(SongFileTest, ALoopEndPastTheLengthPlaysOnce) {
    Load(Build(NewHeader(), {{"once", 1000, 100, 0xFFFFF, Ramp(1000, 3)}}, {}));
    const SampleEntry& entry = Song().samples[0];
    EXPECT_EQ(entry.no_loop, 1);
    EXPECT_EQ(entry.start, 160);
    EXPECT_EQ(entry.loop_start, 260);
    EXPECT_EQ(entry.end, 160 + 936);
    EXPECT_EQ(UsedBytes(), 1160);
    EXPECT_EQ(CardBytes(128, 1000), Ramp(1000, 3));
}

// Of 5000 bytes only the 3000 up to the loop end are stored, and the other 2000 are read and
// dropped. The next entry therefore starts at 160 + 3000 = 3160, with its data at 3128.
TEST_F(SongFileTest, ALoopingSampleKeepsItsBytesUpToTheLoopEnd) {
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    const Bytes data = Ramp(5000, 1);
    Load(Build(header, {{"loop", 5000, 1000, 3000, data}, OneShot("after", 64, 77)},
               {PatternWithNote(0, 0, 0)}));
    const SampleEntry& entry = Song().samples[0];
    EXPECT_EQ(entry.no_loop, 0);
    EXPECT_EQ(entry.start, 160);
    EXPECT_EQ(entry.loop_start, 1160);
    EXPECT_EQ(entry.end, 160 + 3000 - 64);
    EXPECT_EQ(Song().samples[1].start, 3160);
    EXPECT_EQ(UsedBytes(), 3160 + 64);
    EXPECT_EQ(CardBytes(128, 3000), Bytes(data.begin(), data.begin() + 3000));
    EXPECT_EQ(CardBytes(3128, 64), Ramp(64, 77)) << "the 2000 bytes past the loop were skipped";

    const std::string saved = folder_.File("out.669");
    ASSERT_TRUE(SaveSong(saved));
    const Bytes file = ReadFile(saved);
    ASSERT_GE(file.size(), 497u + 50);
    // The writer derives the length as end - start + 64, which gives the stored 3000. The 2000
    // bytes dropped by the load are thus gone from the saved module as well.
    EXPECT_EQ(Le32At(file, 497 + 13), 3000);
    EXPECT_EQ(Le32At(file, 497 + 17), 1000);
    EXPECT_EQ(Le32At(file, 497 + 21), 3000);
    EXPECT_EQ(Le32At(file, 497 + 25 + 13), 64);
    EXPECT_EQ(Le32At(file, 497 + 25 + 17), 0);
    EXPECT_EQ(Le32At(file, 497 + 25 + 21), 0xFFFFF);
}

// Loop points that would reach outside the sample's own block play once over the whole length.
TEST_F(SongFileTest, LoopPointsOutsideTheBlockNeverReachThePlayer) {
    // The last three columns are the expected results. A loop needs its start at or below loop end
    // - 64: with an end of 3000 the limit is 2936, so 2937 plays once with 5000 bytes kept. For a
    // sample that plays once the limit is 5000 - 64 = 4936, so a start of 2937 stays and 4937
    // falls back to 0.
    const struct {
        int32_t length, loop_start, loop_end;
        uint8_t no_loop;
        int32_t loop_offset;  // loop_start - start
        int32_t kept;         // stored bytes
    } cases[] = {
        {5000, 1000, 3000, 0, 1000, 3000},  // a sound loop
        {5000, 0, 5000, 0, 0, 5000},        // what the writer produces
        {5000, 2936, 3000, 0, 2936, 3000},  // loop start on the last played byte
        {5000, 2937, 3000, 1, 2937, 5000},  // loop start past the loop end on the card
        {5000, 4000, 3000, 1, 4000, 5000},  // loop start past the loop end
        {5000, 0, 63, 1, 0, 5000},          // loop end inside the first margin
        {5000, 0, 0, 1, 0, 5000},
        {5000, -1, 3000, 1, 0, 5000},             // negative loop start
        {5000, 100, -1, 1, 100, 5000},            // loop end 0xFFFFFFFF
        {5000, 0x7FFFFFFF, 0xFFFFF, 1, 0, 5000},  // loop start far outside
        {5000, 4937, 0xFFFFF, 1, 0, 5000},        // loop start past the played range
        {64, 0, 64, 0, 0, 64},
    };
    for (const auto& c : cases) {
        Load(
            Build(NewHeader(), {{"s", c.length, c.loop_start, c.loop_end, Ramp(c.length, 0)}}, {}));
        const SampleEntry& entry = Song().samples[0];
        const std::string label = std::to_string(c.length) + "/" + std::to_string(c.loop_start) +
                                  "/" + std::to_string(c.loop_end);
        EXPECT_EQ(entry.no_loop, c.no_loop) << label;
        EXPECT_EQ(entry.loop_start - entry.start, c.loop_offset) << label;
        EXPECT_EQ(entry.end - entry.start + 64, c.kept) << label;
        // The rule the table serves, checked apart from its numbers: start <= loop_start <= end in
        // card addresses.
        EXPECT_GE(entry.loop_start, entry.start) << label;
        EXPECT_LE(entry.loop_start, entry.end) << label;
        EXPECT_EQ(UsedBytes(), 160 + c.kept) << label;
    }
}

// A folder opens for reading on this host, but a read from it fails: it is no file either.
TEST_F(SongFileTest, AFileThatCannotBeOpenedIsReported) {
    // No ClearSong is needed between the two names, because a file that does not open is reported
    // before the Song is touched.
    for (const std::string& name : {folder_.File("missing.669"), folder_.Path()}) {
        notices_.log.clear();
        static_cast<void>(LoadSong(name));
        EXPECT_EQ(notices_.Boxes(), Errors({"Error opening 669 file."})) << name;
        EXPECT_EQ(notices_.CurrentWaitText(), "") << name;
    }
}

// Each case changes one byte of a file that is otherwise accepted, so the refusal can only come
// from that byte. The numbers are mostly the first value past a limit, such as 65 samples where 64
// fit. Sequence entry 254 is neither a pattern number nor the end mark 255.
TEST_F(SongFileTest, HeadersThatNameNoTableEntryAreRefused) {
    const SongHeader good = NewHeader();
    const Bytes base = Build(good, {OneShot("s", 100)}, {PatternWithNote(1, 1, 0)});
    const struct {
        const char* what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"signature", 0, 'I'},          {"signature", 1, 'q'},      {"65 samples", 110, 65},
        {"129 patterns", 111, 129},     {"255 patterns", 111, 255}, {"loop order 128", 112, 128},
        {"sequence 128", 113 + 5, 128}, {"sequence 254", 113, 254}, {"break row 64", 369 + 9, 64},
    };
    for (const auto& c : cases) {
        Bytes bytes = base;
        bytes[c.offset] = c.value;
        Load(bytes);
        EXPECT_EQ(notices_.Boxes(), Errors({"File is not a 669 module."})) << c.what;
        // A refusal leaves the Song as ClearSong makes it: standard signature, no names, an empty
        // sequence and 160 bytes in use.
        EXPECT_EQ(Song().signature, (std::array<uint8_t, 2>{'i', 'f'})) << c.what;
        EXPECT_FALSE(Song().samples[0].HasName()) << c.what;
        EXPECT_EQ(Song().sequence[0], kEndOfSequence) << c.what;
        EXPECT_EQ(UsedBytes(), 160) << c.what;
        EXPECT_EQ(notices_.CurrentWaitText(), "") << c.what;
    }
    // The highest values that still pass. The file holds a single pattern, yet a sequence entry of
    // 127 is accepted, since entries are checked against the size of the pattern table and not
    // against the file's own count.
    Bytes limits = base;
    limits[112] = 127;
    limits[113] = 127;
    limits[369] = 63;
    Load(limits);
    EXPECT_TRUE(notices_.Boxes().empty());
}

// The first sample already fails: 160 + 0x7FFFFFFF exceeds the largest 32-bit address. The reader
// adds in 64 bits, so the sum does not wrap to a negative value and slip through.
TEST_F(SongFileTest, SampleLengthsPastThe32BitCardAddressesAreRefused) {
    std::vector<SampleSpec> samples(2, SampleSpec{"huge", 0x7FFFFFFF, 0, -1, {}});
    Load(Build(NewHeader(), samples, {}));
    EXPECT_EQ(notices_.Boxes(), Errors({"File is not a 669 module."}));
    EXPECT_EQ(UsedBytes(), 160);
    EXPECT_FALSE(Song().samples[0].HoldsSample());
}

// The signature travels through the option: a load sets the option from the file, and a save picks
// the signature from the option. Loading a standard module afterwards has to switch it off again.
TEST_F(SongFileTest, TheSignatureSetsTheExtendedCommandsOption) {
    SongHeader header = NewHeader();
    header.signature = {'K', 'Q'};
    header.sequence[0] = 0;
    Load(Build(header, {OneShot("s", 64)}, {PatternWithNote(0, 0, 0)}));
    EXPECT_EQ(Settings().extended_commands, 1);
    const std::string saved = folder_.File("kq.669");
    ASSERT_TRUE(SaveSong(saved));
    EXPECT_EQ(ReadFile(saved)[0], 'K');
    EXPECT_EQ(ReadFile(saved)[1], 'Q');

    Load(Build(NewHeader(), {}, {}));
    EXPECT_EQ(Settings().extended_commands, 0);
}

// The same fixture on a card of 256 KB, where a few hundred thousand sample bytes reach the limit.
class SmallCardTest : public SongFileTest {
  protected:
    SmallCardTest() : SongFileTest(256) {}
};

// The total of 160 + 200000 + 100000 = 300160 is past the 262144 bytes of the card. The reader
// compares sizes only after the whole file has been read, so this result comes with a loaded Song,
// unlike the other failures.
TEST_F(SmallCardTest, SamplesPastTheCardMemoryAreReportedAndTheSongStaysLoaded) {
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    Load(Build(header, {OneShot("big", 200'000), OneShot("more", 100'000)}, {Pattern{}}));
    EXPECT_EQ(notices_.Boxes(),
              Errors({"You don`t have enough GUS memory to fully edit this rippp."}));
    EXPECT_EQ(UsedBytes(), 300'160);
    EXPECT_TRUE(Song().samples[1].HoldsSample());
    EXPECT_EQ(Song().sequence[0], 0);
    ClearSong();
    EXPECT_EQ(ReadSong(folder_.File("in.669")).kind, FileError::kTooLarge);
}

// 256 KB = 262144 bytes: samples of 262144 - 160 bytes end exactly at the top of card memory.
TEST_F(SmallCardTest, SamplesThatEndAtTheTopOfCardMemoryFitAndSave) {
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    const std::vector<SampleSpec> samples = {OneShot("a", 200'000, 5), OneShot("b", 61'984, 9)};
    Load(Build(header, samples, {PatternWithNote(0, 0, 1)}));
    EXPECT_EQ(UsedBytes(), 262'144);
    EXPECT_TRUE(notices_.Boxes().empty());
    // The second block runs from 200128 to 262112, and the 32 bytes after it reach the top of the
    // card. An equal total is accepted because only more than the card's size is refused.
    EXPECT_EQ(CardBytes(128 + 200'000, 61'984), samples[1].data);
    const std::string saved = folder_.File("full.669");
    ASSERT_TRUE(SaveSong(saved));
    Load(ReadFile(saved));
    EXPECT_TRUE(notices_.Boxes().empty());
    EXPECT_EQ(CardBytes(128 + 200'000, 61'984), samples[1].data);
}

// The card holds only part of such a Song: a save would write wrapped card bytes in place of
// the samples, so it is refused and the file stays as it was.
TEST_F(SmallCardTest, ASongWhoseSamplesDoNotFitIsNotSaved) {
    // The samples need 160 + 262000 = 262160 bytes, just 16 more than the card has.
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    const Bytes original = Build(header, {OneShot("big", 200'000), OneShot("more", 62'000)},
                                 {PatternWithNote(0, 0, 1)});
    const std::string path = folder_.File("original.669");
    WriteFile(path, original);
    ClearSong();
    // Loaded by its own path and not through Load, so that the save below aims at the very file
    // the Song came from.
    static_cast<void>(LoadSong(path));
    ASSERT_EQ(UsedBytes(), 262'160);
    // Set so that the test can see the refused save leave the flag alone.
    MarkSongModified();
    notices_.log.clear();
    EXPECT_FALSE(SaveSong(path));
    EXPECT_EQ(notices_.Boxes(),
              Errors({"Can`t save. The samples need more GUS memory than the card has."}));
    EXPECT_EQ(notices_.CurrentWaitText(), "");
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(ReadFile(path) == original);
    EXPECT_FALSE(SaveSong(folder_.File("other.669")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("other.669")));

    // A 1 KB file that claims a huge sample.
    Bytes claim = Build(header, {{"huge", 0x7000'0000, 0, 0xFFFFF, Ramp(600, 0)}}, {Pattern{}});
    // A length of 0x70000000 still fits 32-bit addresses, so the header is accepted although the
    // file ends after 600 bytes of data. UsedBytes follows the claimed length, and that is what
    // makes the save refuse.
    Load(claim);
    EXPECT_EQ(SaveSong(folder_.File("huge.669")).kind, FileError::kTooLarge);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("huge.669")));
}

// The Song as a file would show it, without the two counts, which the writer recomputes.
struct SongImage {
    // The header as raw file bytes, with offsets 110 and 111 set to zero by Capture.
    Bytes header;
    std::vector<SampleEntry> samples;
    Bytes patterns;
    int32_t used_bytes;
    Bytes card;
};

// Takes copies, so the image stays as it was when the Song or the card changes later.
SongImage Capture() {
    SongImage image;
    image.header.assign(reinterpret_cast<const uint8_t*>(&Song().Header()),
                        reinterpret_cast<const uint8_t*>(&Song().Header()) + kSongHeaderBytes);
    image.header[110] = image.header[111] = 0;
    image.samples.assign(Song().samples.begin(), Song().samples.end());
    for (const Pattern* p : Song().patterns)
        image.patterns.insert(image.patterns.end(), p->Bytes(), p->Bytes() + kPatternBytes);
    image.used_bytes = UsedBytes();
    // Sample bytes lie from 128 up to 32 below UsedBytes. With 424 in use that is 424 - 128 - 32 =
    // 264 bytes, and with an empty Song's 160 it is none. The 32 bytes at the end belong to no
    // sample and are left out.
    image.card = CardBytes(kSampleAreaStart, UsedBytes() - kSampleAreaStart - 32);
    return image;
}

// The size check comes first because the loop indexes both vectors by the first one's size.
// Patterns and card bytes are compared as a whole, so a failure there says that they differ but
// not where.
void ExpectSameSong(const SongImage& a, const SongImage& b) {
    EXPECT_EQ(a.header, b.header);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (size_t i = 0; i < a.samples.size(); ++i) {
        EXPECT_EQ(a.samples[i].name, b.samples[i].name) << i;
        EXPECT_EQ(a.samples[i].start, b.samples[i].start) << i;
        EXPECT_EQ(a.samples[i].loop_start, b.samples[i].loop_start) << i;
        EXPECT_EQ(a.samples[i].end, b.samples[i].end) << i;
        EXPECT_EQ(a.samples[i].no_loop, b.samples[i].no_loop) << i;
    }
    EXPECT_TRUE(a.patterns == b.patterns);
    EXPECT_EQ(a.used_bytes, b.used_bytes);
    EXPECT_TRUE(a.card == b.card);
}

// A header whose fields vary from place to place, so that a shifted or swapped field shows. The
// highest pattern in the sequence is 3, which makes a save write 4 patterns. The break rows run
// from 63 down to 0 and start over, and so stay within the accepted range.
SongHeader RichHeader() {
    SongHeader header = NewHeader();
    for (int i = 0; i < kMessageBytes; ++i) header.message[i] = static_cast<uint8_t>('A' + i % 26);
    header.loop_order = 2;
    const uint8_t order[] = {0, 3, 1, 3, 2};
    std::copy(std::begin(order), std::end(order), header.sequence.begin());
    for (int p = 0; p < kPatternCount; ++p) {
        header.tempo[p] = static_cast<uint8_t>(p % 16);
        header.break_row[p] = static_cast<uint8_t>(63 - p % 64);
    }
    return header;
}

// One entry of each sort: playing once, empty, a name alone, looping with a tail, and the shortest
// possible. Loaded, they take 3000 + 25000 + 64 bytes, so UsedBytes is 28224. Tests below rely on
// these positions and lengths.
std::vector<SampleSpec> RichSamples() {
    return {OneShot("kick", 3000, 1),
            {"", 0, 0, 0xFFFFF, {}},
            {"comment only", 0, 0, 0xFFFFF, {}},
            {"pad", 30'000, 500, 25'000, Ramp(30'000, 40)},
            OneShot("hat", 64, 90)};
}

// The notes name samples 0, 3 and 4, the entries that hold data. Pattern 1 has its note in the
// very last slot, so a cut anywhere inside that pattern loses it.
std::vector<Pattern> RichPatterns() {
    std::vector<Pattern> patterns = {PatternWithNote(0, 0, 0), PatternWithNote(63, 7, 3),
                                     PatternWithNote(10, 4, 4), PatternWithNote(1, 1, 0)};
    patterns[2].At(11, 4) = Slot{kVolumeOnlySlot, 0xF3, 0x61};
    return patterns;
}

TEST_F(SongFileTest, ASavedSongLoadsBackTheSame) {
    Load(Build(RichHeader(), RichSamples(), RichPatterns()));
    ASSERT_TRUE(notices_.Boxes().empty());
    const SongImage loaded = Capture();

    const std::string saved = folder_.File("saved.669");
    // Without this the flag would already be clear, and the check after the save would prove
    // nothing.
    MarkSongModified();
    notices_.log.clear();
    ASSERT_TRUE(SaveSong(saved));
    EXPECT_FALSE(SongModified());
    const std::vector<Notice> wait = {{NoticeKind::kWaitText, "Saving 669..."},
                                      {NoticeKind::kWaitTextRemoved, ""}};
    EXPECT_EQ(notices_.log, wait);
    const Bytes file = ReadFile(saved);
    EXPECT_EQ(file[110], 5);  // CountSamples: up to "hat"
    EXPECT_EQ(file[111], 4);  // CountPatterns: highest pattern 3
    // Here 497 + 125 + 6144 + 28096 = 34862 bytes. The sample area is written from 128 up to
    // UsedBytes and so includes the 32 bytes past the last sample.
    EXPECT_EQ(file.size(), 497u + 5 * 25 + 4 * 1536 + (UsedBytes() - 128));
    EXPECT_EQ(Bytes(file.begin() + 2, file.begin() + 110),
              Bytes(loaded.header.begin() + 2, loaded.header.begin() + 110));

    // Wipe the card's sample area so that the second load must bring the bytes back.
    const Bytes zeros(static_cast<size_t>(UsedBytes()), 0x80);
    // The count is 16 bits wide and is capped at 65535. This Song uses 28224 bytes, so the whole
    // area is overwritten.
    GusUpload(zeros.data(), 0, static_cast<uint16_t>(std::min<size_t>(zeros.size(), 65535)));
    Load(file);
    ASSERT_TRUE(notices_.Boxes().empty());
    ExpectSameSong(loaded, Capture());
}

// A file opened by mistake keeps its name: saving over something that is not a module asks
// first, and "No" leaves it and the modified flag as they were.
TEST_F(SongFileTest, SavingOverAFileThatIsNotAModuleAsksFirst) {
    Load(Build(RichHeader(), RichSamples(), RichPatterns()));
    ASSERT_TRUE(notices_.Boxes().empty());
    const std::string target = folder_.File("notes.txt");
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    // No comes before Yes on purpose: the last round leaves a real module in the target, which the
    // final save relies on.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        WriteFile(target, text);
        MarkSongModified();
        notices_.log.clear();
        notices_.confirm_answer = answer;
        EXPECT_EQ(SaveSong(target).kind, answer ? FileError::kNone : FileError::kRefused);
        EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kConfirm,
                                                          "notes.txt is not a 669 module. "
                                                          "Replace it?"}}));
        EXPECT_EQ(SongModified(), !answer);
        const Bytes file = ReadFile(target);
        if (answer) {
            ASSERT_GE(file.size(), 2u);
            EXPECT_EQ(file[0], 'i');
        } else {
            EXPECT_EQ(file, text);
        }
    }
    // A module is replaced without a question.
    notices_.log.clear();
    MarkSongModified();
    EXPECT_TRUE(SaveSong(target));
    EXPECT_TRUE(notices_.Boxes().empty());
}

// The writer counts patterns by the highest number in the sequence, here 1, and so writes two.
// Pattern 7 is loaded but not named there, and a save drops it, whereas WriteSongCopy would keep
// it.
TEST_F(SongFileTest, OnlyPatternsUpToTheHighestInTheSequenceAreSaved) {
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    header.sequence[1] = 1;
    std::vector<Pattern> patterns(8);
    patterns[0] = PatternWithNote(0, 0, 0);
    patterns[7] = PatternWithNote(3, 3, 0);
    Load(Build(header, {OneShot("s", 64)}, patterns));
    ASSERT_EQ(Song().patterns[7]->At(3, 3).byte0 >> 2, 30);
    const std::string saved = folder_.File("two.669");
    ASSERT_TRUE(SaveSong(saved));
    const Bytes file = ReadFile(saved);
    EXPECT_EQ(file[111], 2);
    EXPECT_EQ(file.size(), 497u + 25 + 2 * 1536 + (UsedBytes() - 128));
    Load(file);
    EXPECT_EQ(Song().patterns[7]->At(3, 3).byte0, kNullSlot) << "pattern 7 is lost";
}

// Entry 0 comes in with a loop end of 0 and is written with 0xFFFFF. Entry 1 keeps its loop start
// of 20 in the Song, as 20 is below 100 - 64 = 36, but the file gets 0 because the sample plays
// once.
TEST_F(SongFileTest, TheWriterFollowsItsConventionsForEntries) {
    SongHeader header = NewHeader();
    header.sequence[0] = 0;
    Load(Build(header, {{"", 0, 0, 0, {}}, {"once", 100, 20, 0xFFFFF, Ramp(100, 0)}}, {Pattern{}}));
    const std::string saved = folder_.File("conv.669");
    ASSERT_TRUE(SaveSong(saved));
    const Bytes file = ReadFile(saved);
    EXPECT_EQ(Le32At(file, 497 + 13), 0);
    EXPECT_EQ(Le32At(file, 497 + 17), 0);
    EXPECT_EQ(Le32At(file, 497 + 21), 0xFFFFF);
    EXPECT_EQ(Le32At(file, 497 + 25 + 13), 100);
    EXPECT_EQ(Le32At(file, 497 + 25 + 17), 0) << "a sample that plays once has loop start 0";
    EXPECT_EQ(Le32At(file, 497 + 25 + 21), 0xFFFFF);
    EXPECT_EQ(Bytes(file.end() - 32, file.end()), CardBytes(128 + 100, 32))
        << "the area ends with the 32 bytes past the last sample";
}

TEST_F(SongFileTest, AnIncompleteSongIsNotSaved) {
    // Switched off to show that a save checks the Song regardless of the option.
    Settings().sanity_checking = 0;
    MarkSongModified();
    const std::string saved = folder_.File("none.669");
    EXPECT_EQ(SaveSong(saved).kind, FileError::kBadFormat);
    EXPECT_EQ(notices_.Boxes(),
              Errors({"You have nothing in the sequence list.", "Can`t save. 669 is incomplete."}));
    EXPECT_EQ(Settings().sanity_checking, 0) << "the option is put back";
    EXPECT_TRUE(SongModified());
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(notices_.CurrentWaitText(), "");

    notices_.log.clear();
    // With the sequence filled, the refusal moves on to the missing samples. That notice is a
    // warning, so the expected list is written out by hand.
    Song().sequence[0] = 0;
    EXPECT_FALSE(SaveSong(saved));
    EXPECT_EQ(notices_.Boxes(),
              (std::vector<Notice>{{NoticeKind::kWarning, "You`ve got no samples loaded."},
                                   {NoticeKind::kError, "Can`t save. 669 is incomplete."}}));
}

// The copy kept when the program ends unsaved: whatever the Song holds, without a notice and
// without touching the modified flag; a save refuses the same Song.
TEST_F(SongFileTest, ACopyKeepsAnIncompleteSongWhole) {
    Load(Build(RichHeader(), RichSamples(), RichPatterns()));
    Song().patterns[9]->At(5, 2) = Slot{0x40, 0x1F, 0x23};  // named by no sequence entry
    const SongImage kept = Capture();
    MarkSongModified();
    notices_.log.clear();
    const std::string copy = folder_.File("copy.669");
    ASSERT_TRUE(WriteSongCopy(copy));
    EXPECT_TRUE(notices_.log.empty());
    EXPECT_TRUE(SongModified());
    const Bytes file = ReadFile(copy);
    // Pattern 9 is the last one that differs from a cleared pattern, so ten are written, among
    // them the untouched patterns 4 to 8.
    EXPECT_EQ(file[111], 10);
    Load(file);
    ExpectSameSong(kept, Capture());

    // Nothing in the sequence and no sample: only a copy keeps the typed slot.
    ClearSong();
    // The sequence gives no reason to write this pattern. The copy finds it by comparing patterns
    // with a cleared one from the highest number down.
    Song().patterns[3]->At(0, 0) = Slot{0x40, 0x0F, 0xFF};
    notices_.log.clear();
    ASSERT_TRUE(WriteSongCopy(copy));
    EXPECT_TRUE(notices_.log.empty());
    Load(ReadFile(copy));
    EXPECT_EQ(Song().patterns[3]->At(0, 0).byte0, 0x40);
    EXPECT_EQ(Song().patterns[3]->At(0, 0).byte1, 0x0F);
}

// Starts with a complete, modified Song and an older module at the target path. Tests make
// SaveSong fail in different ways and then check that file, flag and folder are as before.
class FailedSaveTest : public SongFileTest {
  protected:
    FailedSaveTest() {
        Load(Build(RichHeader(), RichSamples(), RichPatterns()));
        WriteFile(target_, old_);
        MarkSongModified();
        notices_.log.clear();
        // Counts the folder's entries at the moment a box appears, which shows a temporary file
        // that would be removed only after the user closes the box.
        notices_.before_box = [this] { files_at_box_.push_back(Entries()); };
    }

    // Counts whatever the folder holds, including subfolders, and does not look inside them.
    size_t Entries() const {
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.Path()))
            ++entries;
        return entries;
    }

    // Expects exactly one box, with two entries in the folder while it was up. It empties the log
    // and the recorded counts at the end, so a loop can call it after each failed save.
    void ExpectOldFileKept(const char* box = "Error saving 669 module.") {
        EXPECT_EQ(ReadFile(target_), old_);
        EXPECT_TRUE(SongModified());
        EXPECT_EQ(notices_.Boxes(), Errors({box}));
        EXPECT_EQ(Entries(), 2u) << "in.669 and the target, no temporary file left";
        EXPECT_EQ(files_at_box_, std::vector<size_t>{2}) << "none while the box is up";
        notices_.log.clear();
        files_at_box_.clear();
    }

    const std::string target_ = folder_.File("target.669");
    const Bytes old_ = Bytes{'i', 'f', 'o', 'l', 'd'};  // an old module, as far as a save can tell
    std::vector<size_t> files_at_box_;
};

TEST_F(FailedSaveTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    // The limits stop the file at different parts: before the first byte, inside the header, right
    // after it at 497, in the patterns, which start at 622, and in the sample data, which starts
    // at 6766. The whole module has 34862 bytes, so none of them lets it through.
    for (const uint64_t limit : {0ull, 100ull, 497ull, 700ull, 5000ull, 20'000ull}) {
        {
            const ScopedFileSizeLimit full(limit);
            const FileResult saved = SaveSong(target_);
            EXPECT_EQ(saved.kind, FileError::kWriteError) << "limit " << limit;
            // The save stores errno before it builds the message or discards the temporary file,
            // as either step could overwrite it.
            EXPECT_EQ(saved.system_error, EFBIG) << "limit " << limit;
        }
        ExpectOldFileKept();
    }
}

// A folder that takes no new file: the file there is written in place, a new one is refused.
TEST_F(FailedSaveTest, AReadOnlyFolderIsSavedInPlace) {
    const SongImage loaded = Capture();
    {
        const ScopedReadOnlyFolder read_only(folder_.Path());
        EXPECT_FALSE(SaveSong(folder_.File("new.669")));
        EXPECT_EQ(notices_.Boxes(), Errors({"Error saving 669 module."}));
        EXPECT_TRUE(SongModified());
        notices_.log.clear();
        EXPECT_TRUE(SaveSong(target_));
    }
    EXPECT_TRUE(notices_.Boxes().empty());
    EXPECT_FALSE(SongModified());
    // Reading the target back shows that the file written in place is complete, not merely that
    // the save reported success.
    Load(ReadFile(target_));
    ExpectSameSong(loaded, Capture());
}

// Written in place, a save that fails at any write, on a full disk or at the close puts the
// old module back; a disk without room for the whole module is refused before the first byte.
TEST_F(FailedSaveTest, AFailedSaveInPlaceKeepsTheOldFileAndSaysSo) {
    const struct {
        ReplacingFileFaults faults;
        const char* box;
    } cases[] = {
        {{.write_fails_at = 0}, "Error saving 669 module."},
        {{.write_fails_at = 3}, "Error saving 669 module."},
        {{.write_fails_at = 600}, "Error saving 669 module."},
        {{.close_fails = true}, "Error saving 669 module."},
        {{.reserve_fails = true},
         "Can`t save. The folder takes no new file, and the disk has no room for the whole file."},
    };
    // Held over the whole loop, since a folder that accepted new files would send the save through
    // a temporary file and not through the in-place path tested here.
    const ScopedReadOnlyFolder read_only(folder_.Path());
    for (const auto& c : cases) {
        {
            const ScopedReplacingFileFaults faults(c.faults);
            EXPECT_FALSE(SaveSong(target_));
            EXPECT_TRUE(faults.Spent());
        }
        ExpectOldFileKept(c.box);
    }
    {
        // A real limit in addition to the simulated faults: 1000 bytes end within the first
        // pattern.
        const ScopedFileSizeLimit full(1000);
        EXPECT_FALSE(SaveSong(target_));
    }
    ExpectOldFileKept();
}

// The temporary file is gone before the box is shown.
TEST_F(FailedSaveTest, AFailedWriteOrCloseKeepsTheOldFileAndSaysSo) {
    const ReplacingFileFaults cases[] = {
        {.write_fails_at = 0}, {.write_fails_at = 1000}, {.close_fails = true}};
    for (const auto& faults_case : cases) {
        {
            const ScopedReplacingFileFaults faults(faults_case);
            EXPECT_FALSE(SaveSong(target_));
            EXPECT_TRUE(faults.Spent());
        }
        ExpectOldFileKept();
    }
}

// Another user's link in a shared sticky folder (such as /tmp) is not followed to the module it
// points at.
TEST_F(FailedSaveTest, AnotherUsersLinkInASharedFolderIsRefused) {
    // Giving a link to another owner needs root, so the test is skipped for ordinary users.
    if (geteuid() != 0) GTEST_SKIP() << "makes a link of another user";
    const std::string shared = folder_.File("shared");
    const std::string link = shared + "/out.669";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    // The mode passed to mkdir is reduced by the umask, so the sticky, world-writable mode is set
    // again explicitly.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(symlink(target_.c_str(), link.c_str()), 0);
    // Changes the owner of the link itself, where chown would follow it and change the target.
    ASSERT_EQ(lchown(link.c_str(), 12345, 12345), 0);
    EXPECT_FALSE(SaveSong(link));
    // ExpectOldFileKept cannot be used here, because the shared folder is a third entry beside
    // in.669 and the target.
    EXPECT_EQ(ReadFile(target_), old_);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(notices_.Boxes(),
              Errors({"Can`t save. A link that another user made in a shared folder is not "
                      "followed."}));
}

TEST_F(FailedSaveTest, ASaveIntoAMissingFolderIsReported) {
    EXPECT_EQ(SaveSong(folder_.File("no/such/folder.669")).kind, FileError::kCannotOpen);
    ExpectOldFileKept();
}

// Cut at every place where the reader changes what it reads, and at many places in between.
TEST_F(SongFileTest, TruncatedFilesLoadWhatTheyHold) {
    const Bytes whole = Build(RichHeader(), RichSamples(), RichPatterns());
    // Chosen around the borders of the layout: the counts at 110 and 111, the tables at 113, 241
    // and 369, the first sample header at 497, its length field at 510, the second header at 522
    // and the first pattern at 622. The smallest cut is 2, as anything shorter has no signature.
    std::vector<size_t> cuts = {2,   3,   110, 111, 112, 113, 240, 241, 368, 369,
                                496, 497, 498, 509, 510, 521, 522, 621, 622, 623};
    const size_t patterns_at = 497 + 5 * 25;
    for (size_t p = 0; p <= 4; ++p) {
        cuts.push_back(patterns_at + p * 1536 - 1);
        cuts.push_back(patterns_at + p * 1536);
        cuts.push_back(patterns_at + p * 1536 + 1);
    }
    // The step of 997 shares no factor with the 25 bytes of a sample header or the 1536 of a
    // pattern, so the cuts fall at varying places within them.
    for (size_t cut = 600; cut < whole.size(); cut += 997) cuts.push_back(cut);
    cuts.push_back(whole.size() - 1);
    for (const size_t cut : cuts) {
        Load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(notices_.Boxes().empty()) << "cut " << cut;
        EXPECT_EQ(notices_.CurrentWaitText(), "") << "cut " << cut;
        // Recomputes the layout from the entries: blocks follow one another from 160 without gaps,
        // and their lengths add up to UsedBytes. This holds even where the data itself is cut off,
        // because the addresses come from the headers alone.
        int32_t used = 160;
        for (const SampleEntry& entry : Song().samples) {
            if (!entry.HoldsSample()) continue;
            EXPECT_EQ(entry.start, used) << "cut " << cut;
            EXPECT_GE(entry.loop_start, entry.start) << "cut " << cut;
            EXPECT_LE(entry.loop_start, entry.end) << "cut " << cut;
            used += entry.end - entry.start + 64;
        }
        EXPECT_EQ(UsedBytes(), used) << "cut " << cut;
    }
    // Cut inside the last sample's data: everything before it is there.
    Load(Bytes(whole.begin(), whole.end() - 10));
    EXPECT_EQ(CardBytes(128, 3000), Ramp(3000, 1));
}

// What a cut leaves of the part it falls in: the bytes before the cut, the cleared values after.
TEST_F(SongFileTest, ACutKeepsThePartlyReadPatternAndSampleHeader) {
    const Bytes whole = Build(RichHeader(), RichSamples(), RichPatterns());
    // Pattern 1 holds its note at row 63, channel 7: the last slot. Cut after row 10.
    const size_t pattern_1 = 497 + 5 * 25 + 1536;
    // Adds a note in row 5, before the cut, to the pattern whose other note is in row 63, after
    // it. A row is 8 slots of 3 bytes, so 11 * 24 bytes keep rows 0 to 10.
    Pattern partial = RichPatterns()[1];
    SetSlotNote(partial.At(5, 2), 12, 3, 9);
    Bytes bytes = whole;
    std::copy(partial.Bytes(), partial.Bytes() + kPatternBytes, bytes.begin() + pattern_1);
    Load(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pattern_1 + 11 * 24)));
    EXPECT_TRUE(notices_.Boxes().empty());
    EXPECT_EQ(Song().patterns[1]->At(5, 2).byte0, partial.At(5, 2).byte0) << "read part kept";
    EXPECT_EQ(Song().patterns[1]->At(5, 2).byte1, partial.At(5, 2).byte1);
    EXPECT_EQ(Song().patterns[1]->At(63, 7).byte0, kNullSlot) << "unread part cleared";
    EXPECT_EQ(Song().patterns[0]->At(0, 0).byte0, RichPatterns()[0].At(0, 0).byte0);

    // Sample header 3 ("pad") cut after seven bytes of its name.
    const size_t header_3 = 497 + 3 * 25;
    // Seven bytes cover "pad" and four zeros of padding. The rest of that header reads as zeros,
    // and a length of 0 makes an entry with a name but no sample.
    Load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(header_3 + 7)));
    EXPECT_TRUE(notices_.Boxes().empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Song().samples[3].name.data())), "pad");
    EXPECT_FALSE(Song().samples[3].HoldsSample()) << "its length was not read";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Song().samples[0].name.data())), "kick");
    EXPECT_TRUE(Song().samples[0].HoldsSample());
}

TEST_F(SongFileTest, AFileTooShortForASignatureIsNoModule) {
    // A lone 'i' is the delicate case: the missing second byte would be taken from the cleared
    // Song, whose signature is "if", and the header would pass. The reader therefore also checks
    // how many bytes it got.
    for (const Bytes& bytes : {Bytes{}, Bytes{'i'}, Bytes{'K'}}) {
        Load(bytes);
        EXPECT_EQ(notices_.Boxes(), Errors({"File is not a 669 module."})) << bytes.size();
        EXPECT_EQ(notices_.CurrentWaitText(), "");
        const std::string path = folder_.File("in.669");
        ClearSong();
        EXPECT_EQ(ReadSong(path).kind, FileError::kBadFormat) << bytes.size();
    }
    Load(Bytes{'i', 'f'});
    EXPECT_TRUE(notices_.Boxes().empty()) << "a signature alone is a module that ends early";
}

TEST_F(SongFileTest, ReadSongSaysWhatHappenedWithoutABox) {
    const std::string path = folder_.File("r.669");
    WriteFile(path, Build(RichHeader(), RichSamples(), RichPatterns()));
    EXPECT_EQ(ReadSong(path).kind, FileError::kNone);
    ClearSong();
    EXPECT_EQ(ReadSong(folder_.File("missing.669")).kind, FileError::kCannotOpen);
    EXPECT_EQ(ReadSong(folder_.Path()).kind, FileError::kCannotOpen);
    // Long enough for a full header, so the refusal comes from the signature and not from the
    // length.
    WriteFile(path, Bytes(600, 'x'));
    EXPECT_EQ(ReadSong(path).kind, FileError::kBadFormat);
    EXPECT_TRUE(notices_.Boxes().empty());
    // The wait text belongs to LoadSong. ReadSong must show neither it nor a box.
    for (const Notice& notice : notices_.log) EXPECT_NE(notice.text, "Loading 669...");
}

// A refused file says where it went wrong: a sample header that does not fit is named by its
// offset, a short file by the header's; a file that is not there by the system's error.
TEST_F(SongFileTest, ARefusedReadSaysWhereAndWhy) {
    const std::string path = folder_.File("in.669");
    // Sample "a" fits and moves the next address to 260, where 0x7FFFFFF0 more bytes pass the
    // 32-bit limit. The offset reported is that of the second header, 497 + 25 = 522.
    WriteFile(path, Build(NewHeader(), {OneShot("a", 100), {"huge", 0x7FFFFFF0, 0, 0, {}}}, {}));
    EXPECT_EQ(ReadSong(path), Failure(FileError::kBadFormat, 0, 497 + 25));
    WriteFile(path, Bytes{'i'});
    EXPECT_EQ(ReadSong(path), Failure(FileError::kBadFormat, 0, 0));
    EXPECT_EQ(ReadSong(folder_.File("missing.669")), Failure(FileError::kCannotOpen, ENOENT));
}

// Every read is checked: a failing read anywhere clears the Song and is told apart from the end
// of the file.
TEST_F(SongFileTest, AReadErrorClearsTheSongAndSaysSo) {
    const Bytes whole = Build(RichHeader(), RichSamples(), RichPatterns());
    const size_t patterns_at = 497 + 5 * 25;
    const size_t data_at = patterns_at + 4 * 1536;
    // Takes the failure through each stage of the read: the song header, the sample headers, the
    // patterns, and the data of the first, the looping and the last sample.
    for (const size_t fail_at :
         {size_t{0}, size_t{1}, size_t{300}, size_t{497}, size_t{497 + 30}, patterns_at,
          patterns_at + 2000, data_at, data_at + 3000, data_at + 20'000, whole.size() - 5}) {
        ClearSong();
        const FailingReadStream file(whole, fail_at);
        EXPECT_EQ(ReadSongFrom(file.Stream()).kind, FileError::kReadError) << fail_at;
        // By the later stages the header, entries and UsedBytes have already been stored, so these
        // checks show that the refusal undoes them.
        EXPECT_EQ(Song().sequence[0], kEndOfSequence) << fail_at;
        EXPECT_FALSE(Song().samples[0].HasName()) << fail_at;
        EXPECT_EQ(UsedBytes(), 160) << fail_at;
    }
    ClearSong();
    // Here the failure point is the file's length, so the reader consumes the whole module without
    // meeting it.
    const FailingReadStream intact(whole, whole.size());
    EXPECT_EQ(ReadSongFrom(intact.Stream()).kind, FileError::kNone) << "the end is no error";

    // The kernel's answer to a read of unmapped memory is an I/O error.
    notices_.log.clear();
    EXPECT_EQ(LoadSong("/proc/self/mem").kind, FileError::kReadError);
    EXPECT_EQ(notices_.Boxes(), Errors({"Error reading 669 file."}));
    EXPECT_EQ(notices_.CurrentWaitText(), "");
}

}  // namespace

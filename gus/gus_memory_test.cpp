/*
 * Runs the buffered transfers against an offline card and temporary files. The tests compare three
 * views of the same bytes: the file, card memory read back through GusDownload, and the raw bytes
 * the card holds. Sizes are chosen to cross the 20000-byte buffer, end early or run past the card.
 * The fixture sizes the card before each test, as uploads depend on it.
 */
#include "gus/gus_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/testing/session_test.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"

namespace {

// An unnamed temporary file holding bytes, positioned at its start.
std::FILE* FileWith(const std::vector<uint8_t>& bytes) {
    // The caller closes the file, which also deletes it.
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

std::vector<uint8_t> Ramp(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    // Steps of 7 repeat only after 256 bytes. As 20000 is no multiple of 256, a block put one
    // buffer too far or too near does not match.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

std::vector<uint8_t> CardBytes(int32_t address, size_t n) {
    std::vector<uint8_t> bytes(n);
    // The count goes through 16 bits, so n may be at most 65535. The download flips the sign back,
    // so the result compares directly with file bytes.
    GusDownload(address, bytes.data(), static_cast<uint16_t>(n));
    return bytes;
}

class GusMemoryTest : public SessionTest<GusLayers> {
  protected:
    explicit GusMemoryTest(uint32_t memory_kb = 256)
        : rig_({.base_port = 0x220, .memory_kb = memory_kb}) {
        // CardMemorySize starts at 0, and with that every uploaded byte would be dropped.
        GusSizeMemory();
    }
    // A test's display is a local object, so the pointer to it must not last into the next test.
    ~GusMemoryTest() override { InstallMemoryDisplay(nullptr); }

    OfflineCard rig_;
};

class CountingDisplay final : public MemoryDisplay {
  public:
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

TEST_F(GusMemoryTest, AMinimalSampleAtEntryZeroFillsAddresses128To191) {
    CountingDisplay display;
    InstallMemoryDisplay(&display);
    const std::vector<uint8_t> sample = Ramp(64, 1);
    std::FILE* file = FileWith(sample);
    UploadFromFile(file, 64, 128);
    std::fclose(file);
    EXPECT_EQ(CardBytes(128, 64), sample);
    EXPECT_EQ(rig_.card.peek(127), 0x00) << "below the block untouched";
    EXPECT_EQ(rig_.card.peek(192), 0x00) << "above the block untouched";
    // The first byte is 1, so the card itself holds 0x81.
    EXPECT_EQ(rig_.card.peek(128), sample[0] ^ 0x80) << "stored signed";
    EXPECT_EQ(display.redraws, 1);
}

TEST_F(GusMemoryTest, UploadsSpanningSeveralBuffers) {
    // 45001 bytes go up as blocks of 20000, 20000 and 5001.
    const std::vector<uint8_t> sample = Ramp(45'001, 3);
    std::FILE* file = FileWith(sample);
    UploadFromFile(file, 45'001, 1000);
    std::fclose(file);
    std::vector<uint8_t> back;
    // Reading in steps of 15000 puts the seams elsewhere than the upload did. The last step starts
    // at 46000 and reads a single byte.
    for (int32_t a = 1000; a < 46'001; a += 15'000) {
        const std::vector<uint8_t> part = CardBytes(a, std::min<size_t>(15'000, 46'001 - a));
        back.insert(back.end(), part.begin(), part.end());
    }
    EXPECT_EQ(back, sample);
}

TEST_F(GusMemoryTest, AFileThatEndsEarlyEndsTheUploadQuietly) {
    const std::vector<uint8_t> bytes = Ramp(100, 9);
    std::FILE* file = FileWith(bytes);
    std::fgetc(file);  // one byte already consumed by the caller
    // Of the 100 bytes 99 are left, so the upload fills 2000 to 2098 and address 2099 stays 0.
    UploadFromFile(file, 500, 2000);
    EXPECT_EQ(CardBytes(2000, 99), std::vector<uint8_t>(bytes.begin() + 1, bytes.end()));
    EXPECT_EQ(rig_.card.peek(2099), 0x00);
    EXPECT_NE(std::feof(file), 0);
    std::fclose(file);
}

TEST_F(GusMemoryTest, SkipReadsAndDropsExactlyTheCount) {
    std::FILE* file = FileWith(Ramp(50'000));
    // Two full buffers and a rest of 1000. Counts of 0 and below leave the position alone, and a
    // count beyond the remaining 9000 bytes stops at the end of the file.
    SkipInFile(file, 41'000);
    EXPECT_EQ(std::ftell(file), 41'000);
    SkipInFile(file, 0);
    SkipInFile(file, -5);
    EXPECT_EQ(std::ftell(file), 41'000);
    SkipInFile(file, 100'000);
    EXPECT_EQ(std::ftell(file), 50'000);
    std::fclose(file);
    for (int32_t a : {0, 128, 20'000}) EXPECT_EQ(rig_.card.peek(a), 0x00);
}

TEST_F(GusMemoryTest, WriteSampleAreaOfAnEmptySongWritesItsMargin) {
    const std::vector<uint8_t> margin = Ramp(32, 5);
    GusUpload(margin.data(), 128, 32);
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(WriteSampleArea(file));
    EXPECT_EQ(std::ftell(file), 32);
    std::rewind(file);
    std::vector<uint8_t> written(32);
    EXPECT_EQ(std::fread(written.data(), 1, 32, file), 32u);
    EXPECT_EQ(written, margin);
    std::fclose(file);
}

TEST_F(GusMemoryTest, WriteSampleAreaWritesFrom128UpToUsedBytes) {
    const std::vector<uint8_t> area = Ramp(50'000, 11);
    std::FILE* source = FileWith(area);
    UploadFromFile(source, 50'000, 128);
    std::fclose(source);
    // No entry was loaded through the song, so the end of the area is set by hand.
    UsedBytes() = 128 + 50'000;
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(WriteSampleArea(file));
    std::rewind(file);
    // The buffer is larger than the area, so surplus bytes in the file would be noticed.
    std::vector<uint8_t> written(60'000);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    EXPECT_EQ(written, area);
    std::fclose(file);
}

TEST_F(GusMemoryTest, WriteSampleAreaReportsAFailedWrite) {
    std::FILE* file = std::tmpfile();
    // Reopening the stream for reading only makes fwrite fail. The empty song still has 32 bytes
    // to write, so a write is really tried.
    std::FILE* read_only = std::freopen(nullptr, "rb", file);
    ASSERT_NE(read_only, nullptr);
    EXPECT_FALSE(WriteSampleArea(read_only));
    std::fclose(read_only);
}

class FullCardTest : public GusMemoryTest {
  protected:
    FullCardTest() : GusMemoryTest(1024) {}
};

TEST_F(FullCardTest, BytesPastTheCardNeverWrapOntoItsStart) {
    ASSERT_EQ(CardMemorySize(), 1 << 20);
    const std::vector<uint8_t> bytes = Ramp(40, 1);
    std::FILE* file = FileWith(bytes);
    // Eight bytes fit and 32 do not. Had those wrapped around, they would have landed on addresses
    // 0 to 31, the range checked at the end.
    UploadFromFile(file, 40, CardMemorySize() - 8);
    EXPECT_EQ(std::ftell(file), 40) << "the rest of the bytes is read all the same";
    std::fclose(file);
    EXPECT_EQ(CardBytes(CardMemorySize() - 8, 8),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
    for (int32_t a = 0; a < 32; ++a) EXPECT_EQ(rig_.card.peek(a), 0x00) << "address " << a;
}

}  // namespace

#include "platform/audio/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace audio {
namespace {

namespace fs = std::filesystem;

class FileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("file_writer_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string scratch_path(const std::string& leaf) const { return (dir_ / leaf).string(); }

    fs::path dir_;
};

// Opens the file at path as the writer's caller does, created or emptied, in the format that
// name's extension gives (by default path's own).
bool Open(FileWriter& writer, const std::string& path, int rate_hz, const char* name = nullptr) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd >= 0 && writer.open(fd, name != nullptr ? name : path, rate_hz);
}

// A ramp through the whole 16-bit range with the sides mirrored, ending on both extremes.
std::vector<Frame> TestSignal(size_t n) {
    std::vector<Frame> frames;
    for (size_t i = 0; i < n; ++i) {
        const auto v = static_cast<int16_t>(static_cast<int32_t>(i * 37 % 65536) - 32768);
        frames.push_back(Frame{v, static_cast<int16_t>(-1 - v)});
    }
    frames.push_back(Frame{32767, -32768});
    frames.push_back(Frame{-32768, 32767});
    return frames;
}

TEST_F(FileWriterTest, RoundTripThroughLibsndfile) {
    const struct {
        const char* leaf;
        const char* type_name;  // whose extension chooses the format
        int major_format;
        int rate_hz;
    } cases[] = {
        {"song.wav", "song.wav", SF_FORMAT_WAV, 44100},
        {"SONG.WAV", "SONG.WAV", SF_FORMAT_WAV, 22050},
        {"song.flac", "song.flac", SF_FORMAT_FLAC, 44100},
        {"Song.Flac", "Song.Flac", SF_FORMAT_FLAC, 32000},
        // A temporary file beside a link's target p.txt, for the link out.flac.
        {".orvo-Ab12Cd.txt", "/music/out.flac", SF_FORMAT_FLAC, 44100},
    };
    // Several of the writer's and libsndfile's batches, in writes of uneven sizes, one of them
    // longer than a batch.
    const std::vector<Frame> signal = TestSignal(150000);
    for (const auto& c : cases) {
        const std::string path = scratch_path(c.leaf);
        FileWriter writer;
        ASSERT_TRUE(Open(writer, path, c.rate_hz, c.type_name)) << c.leaf << ": " << writer.error();
        ASSERT_TRUE(writer.write(signal.data(), 1000)) << c.leaf;
        ASSERT_TRUE(writer.write(signal.data() + 1000, 90001)) << c.leaf;
        ASSERT_TRUE(writer.write(signal.data() + 91001, signal.size() - 91001)) << c.leaf;
        ASSERT_TRUE(writer.close()) << c.leaf << ": " << writer.error();

        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.leaf << ": " << sf_strerror(nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.major_format) << c.leaf;
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << c.leaf;
        EXPECT_EQ(info.channels, 2) << c.leaf;
        EXPECT_EQ(info.samplerate, c.rate_hz) << c.leaf;
        ASSERT_EQ(info.frames, static_cast<sf_count_t>(signal.size())) << c.leaf;
        std::vector<short> samples(signal.size() * 2 + 2);
        EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames + 1), info.frames) << c.leaf;
        sf_close(file);
        size_t mismatches = 0;
        for (size_t i = 0; i < signal.size(); ++i) {
            if (samples[2 * i] != signal[i].left || samples[2 * i + 1] != signal[i].right) {
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0u) << c.leaf;
    }
}

// A file written over a longer one ends with the new frames, and no disk space allocated ahead
// of the writes is left past its end.
TEST_F(FileWriterTest, FileWrittenOverALongerOneEndsWithItsFrames) {
    constexpr int kWavHeaderBytes = 44;
    const std::string path = scratch_path("over.wav");
    const std::vector<Frame> signal = TestSignal(300000);
    for (const size_t frames : {signal.size(), size_t{1000}}) {
        FileWriter writer;
        ASSERT_TRUE(Open(writer, path, 44100)) << writer.error();
        ASSERT_TRUE(writer.write(signal.data(), frames));
        ASSERT_TRUE(writer.close()) << writer.error();
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        const auto bytes = static_cast<off_t>(kWavHeaderBytes + frames * sizeof(Frame));
        EXPECT_EQ(status.st_size, bytes) << frames << " frames";
        constexpr off_t kAllocationUnit = 64 * 1024;
        EXPECT_LE(status.st_blocks * 512, bytes + kAllocationUnit) << frames << " frames";
    }
}

TEST_F(FileWriterTest, OnlyWavAndFlacExtensionsAreSupported) {
    const struct {
        const char* path;
        bool supported;
    } cases[] = {
        {"a.wav", true},      {"a.WAV", true},   {"dir/a.FlAc", true}, {"a.b.flac", true},
        {"a.mp3", false},     {"a.669", false},  {"a", false},         {"a.wav.txt", false},
        {"dir.wav/a", false}, {"a.wave", false}, {"a.", false},        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileWriter::supported_extension(c.path), c.supported) << '"' << c.path << '"';
    }
    FileWriter writer;
    EXPECT_FALSE(Open(writer, scratch_path("song.mp3"), 44100));
    EXPECT_FALSE(writer.error().empty());
}

TEST_F(FileWriterTest, MisuseIsRefused) {
    const Frame frame{1, 2};
    FileWriter writer;
    EXPECT_FALSE(writer.write(&frame, 1)) << "write before open";
    EXPECT_FALSE(writer.close()) << "close before open";
    EXPECT_FALSE(Open(writer, scratch_path("song.wav"), 0)) << "rate 0";
    ASSERT_TRUE(Open(writer, scratch_path("song.wav"), 44100)) << writer.error();
    EXPECT_FALSE(Open(writer, scratch_path("other.wav"), 44100)) << "second open while open";
    EXPECT_TRUE(writer.write(&frame, 1));
    EXPECT_TRUE(writer.close());
    EXPECT_FALSE(writer.close()) << "second close";
}

// A descriptor the writer cannot write (the failure shows at open, a write or the close), or an
// unsupported name: refused, and the descriptor the writer took is closed.
TEST_F(FileWriterTest, AFileThatCannotBeWrittenFailsAndIsClosed) {
    const std::string read_only = scratch_path("read-only.wav");
    ASSERT_TRUE(Open(*std::make_unique<FileWriter>(), read_only, 44100));
    const std::vector<Frame> signal = TestSignal(20000);
    for (const char* name : {"song.wav", "song.flac", "song.mp3"}) {
        const int fd = ::open(read_only.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        FileWriter writer;
        EXPECT_FALSE(writer.open(fd, name, 44100) && writer.write(signal.data(), signal.size()) &&
                     writer.close())
            << name;
        EXPECT_FALSE(writer.error().empty()) << name;
        EXPECT_EQ(fcntl(fd, F_GETFD), -1) << name << ": closed";
    }
}

// Runs open, write and close; true only if all three succeeded.
bool WriteWholeFile(FileWriter& writer, const std::string& path, const std::vector<Frame>& signal) {
    return Open(writer, path, 44100) && writer.write(signal.data(), signal.size()) &&
           writer.close();
}

// A device that takes no data: the failure surfaces at open or at the first write.
TEST_F(FileWriterTest, DeviceWithoutSpaceIsReportedAsFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<Frame> signal = TestSignal(20000);
    for (const char* leaf : {"full.wav", "full.flac"}) {
        fs::create_symlink("/dev/full", scratch_path(leaf));
        FileWriter writer;
        EXPECT_FALSE(WriteWholeFile(writer, scratch_path(leaf), signal)) << leaf;
        EXPECT_FALSE(writer.error().empty()) << leaf;
    }
}

// The disk fills up part way: a later write (or the final flush) fails and says so.
TEST_F(FileWriterTest, DiskFullingUpMidStreamIsReportedAsFailure) {
    constexpr rlim_t kLimitBytes = 64 * 1024;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = kLimitBytes;
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    // One second of white noise: 176 KB as WAV, and FLAC cannot compress it much either.
    std::vector<Frame> noise(44100);
    uint32_t lcg = 1;
    for (Frame& frame : noise) {
        lcg = lcg * 1664525u + 1013904223u;
        frame = Frame{static_cast<int16_t>(lcg >> 16), static_cast<int16_t>(lcg)};
    }
    bool ok[2] = {};
    FileWriter writers[2];
    const char* leaves[2] = {"big.wav", "big.flac"};
    for (int i = 0; i < 2; ++i) ok[i] = WriteWholeFile(writers[i], scratch_path(leaves[i]), noise);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ok[i]) << leaves[i];
        EXPECT_FALSE(writers[i].error().empty()) << leaves[i];
    }
}

}  // namespace
}  // namespace audio

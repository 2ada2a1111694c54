/*
 * Runs the decoder end to end on real files: a test writes one under a temporary path, decodes it
 * through a descriptor and checks the returned status, length or bytes. The WAV inputs are
 * synthesised with known pitch, level and duration, so the expected output can be worked out by
 * hand. Inputs that are not audio are written byte by byte. Measurements of decoded samples stay
 * away from both ends, where the resampler's filter lacks full input.
 */
#include "platform/audio/sample_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

class SampleDecoderTest : public ::testing::Test {
  protected:
    SampleDecoderTest() {
        // mkstemp replaces the X's in place and creates the file, which reserves a unique name.
        // Its descriptor is closed at once because the tests reopen the file by path.
        char pattern[] = "/tmp/sample_decoder_testXXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        path_ = pattern;
    }
    ~SampleDecoderTest() override { std::remove(path_.c_str()); }

    // Writes interleaved frames as a 16-bit WAV.
    void write_wav(const std::vector<float>& frames, int channels, int rate) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path_.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        // The count is in frames, not floats: 16192 interleaved stereo values are 8096 frames.
        sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size()) / channels);
        sf_close(file);
    }

    std::string path_;
};

// Decodes the file at path through a descriptor, as the sample loader does.
audio::DecodedSample Decode(const std::string& path, int64_t max_bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    audio::DecodedSample sample = audio::DecodeSampleFile(fd, max_bytes);
    if (fd >= 0) close(fd);
    return sample;
}

std::vector<float> Sine(double hz, int rate, int frames, double amplitude) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    }
    return samples;
}

// Rising crossings of the midpoint 0x80 per second, over the middle of the sample.
double MeasuredHz(const std::vector<uint8_t>& bytes, int rate) {
    // Skips a tenth at each end: for 8096 bytes the scan covers indices 809 to 7286.
    const size_t from = bytes.size() / 10;
    const size_t to = bytes.size() - from;
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (bytes[i - 1] < 0x80 && bytes[i] >= 0x80) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 whole periods, hence the subtraction. The sample must hold at
    // least two crossings, or the distance between them is zero.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST_F(SampleDecoderTest, A440HzWavAt44100HzKeepsItsPitchAt8096PerSecond) {
    write_wav(Sine(440, 44100, 44100, 0.9), 1, 44100);
    const audio::DecodedSample sample = Decode(path_, 1 << 20);
    ASSERT_EQ(sample.status, audio::DecodeStatus::kDecoded);
    EXPECT_NEAR(sample.length, 8096, 2) << "one second at 8096 samples per second";
    EXPECT_EQ(sample.length, static_cast<int64_t>(sample.bytes.size()));
    // The tolerance of 4.4 Hz is one percent of the pitch.
    EXPECT_NEAR(MeasuredHz(sample.bytes, 8096), 440.0, 4.4);
    const auto [low, high] = std::minmax_element(sample.bytes.begin(), sample.bytes.end());
    // 0.9 * 128 is 115.2, so the extremes should lie near 13 and 243. The tolerance leaves room
    // for resampling, which need not land exactly on a peak.
    EXPECT_NEAR(*low, 128 - 115, 3) << "0.9 of full scale, unsigned";
    EXPECT_NEAR(*high, 128 + 115, 3);
}

TEST_F(SampleDecoderTest, AStereoFileMixesDownToTheMeanOfItsChannels) {
    std::vector<float> frames;
    for (int i = 0; i < 8096; ++i) {
        frames.push_back(0.6F);
        frames.push_back(0.2F);
    }
    // Written at 8096 Hz already, so the conversion ratio is 1 and only the mixdown changes the
    // values.
    write_wav(frames, 2, 8096);
    const audio::DecodedSample sample = Decode(path_, 1 << 20);
    ASSERT_EQ(sample.status, audio::DecodeStatus::kDecoded);
    ASSERT_NEAR(sample.length, 8096, 2);
    for (size_t i = 1000; i < 7000; i += 500) {
        EXPECT_NEAR(sample.bytes[i], 128 + 51, 1) << "at " << i << ": (0.6 + 0.2) / 2 = 0.4";
    }
}

TEST_F(SampleDecoderTest, AFileLibsndfileDoesNotRecogniseIsNotAudio) {
    // Also under the names libsndfile would take by path for headerless u-law, ADPCM or GSM.
    for (const std::string extension : {"", ".SND", ".snd", ".au", ".vox", ".gsm", ".raw"}) {
        const std::string path = path_ + extension;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The mask keeps the bytes below 0x80: the sequence starts 0, 37, 74, 111, 20.
        for (int i = 0; i < 3000; ++i) std::fputc((i * 37) & 0x7F, file);
        std::fclose(file);
        EXPECT_EQ(Decode(path, 1 << 20).status, audio::DecodeStatus::kNotAudio) << extension;
        // The fixture knows only path_, so the suffixed files have to be removed here. With the
        // empty extension this removes path_ itself, and the destructor's later remove finds
        // nothing.
        std::remove(path.c_str());
    }
}

TEST_F(SampleDecoderTest, ARawFileThatStartsLikeMpegLeavesStderrQuiet) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    for (const int b : {0xFF, 0xFB, 0x90, 0x64}) std::fputc(b, file);
    for (int i = 0; i < 5000; ++i) std::fputc(0x80, file);
    std::fclose(file);
    std::FILE* captured = std::tmpfile();
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    // Redirected before decoding, so the decoder saves and restores this capture file as its
    // stderr. Whatever it fails to hold back ends up in the file.
    dup2(fileno(captured), STDERR_FILENO);
    const audio::DecodeStatus status = Decode(path_, 1 << 20).status;
    // Text still buffered must reach the capture file before descriptor 2 points back to the real
    // stderr.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_EQ(status, audio::DecodeStatus::kNotAudio);
    // Seeking to the end returns the file's size, so 0 means it is empty.
    EXPECT_EQ(lseek(fileno(captured), 0, SEEK_END), 0) << "nothing written to stderr";
    std::fclose(captured);
}

TEST_F(SampleDecoderTest, ALongerResultThanAllowedIsNotDecoded) {
    // Two seconds come to about 16192 converted bytes, over the limit of 10000. The decoder sees
    // this from the frame count in the header and returns before converting a block.
    write_wav(Sine(440, 44100, 44100 * 2, 0.5), 1, 44100);
    const audio::DecodedSample sample = Decode(path_, 10000);
    EXPECT_EQ(sample.status, audio::DecodeStatus::kTooLong);
    EXPECT_GT(sample.length, 10000);
    EXPECT_TRUE(sample.bytes.empty());
}

}  // namespace

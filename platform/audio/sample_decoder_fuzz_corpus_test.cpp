// Every file of the sample decoder's fuzz corpus, raw or audio, decodes with the result stated
// for it; a converted sample is as long as its frames last at 8096 samples a second.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/audio/sample_decoder.h"

namespace {

struct Result {
    audio::DecodeStatus status;
    int frames = 0;  // of a decoded file, at
    int rate = 1;    // this rate
};

TEST(SampleDecoderFuzzCorpus, EveryFileDecodesWithItsResult) {
    using audio::DecodeStatus;
    // A new corpus file needs its line here.
    const std::map<std::string, Result> expected = {
        {"float.au", {DecodeStatus::kDecoded, 100, 11025}},
        {"huge_claim.wav", {DecodeStatus::kDecoded, 2000, 44100}},
        {"long_at_low_rate.wav", {DecodeStatus::kDecoded, 2000, 1000}},
        {"mono16.flac", {DecodeStatus::kDecoded, 400, 22050}},
        {"mono8.aiff", {DecodeStatus::kDecoded, 300, 8096}},
        {"raw.smp", {DecodeStatus::kNotAudio}},
        {"riff_only.wav", {DecodeStatus::kNotAudio}},
        {"stereo16.wav", {DecodeStatus::kDecoded, 2000, 44100}},
        {"truncated.wav", {DecodeStatus::kDecoded, 25, 44100}},
        {"zero_bytes.smp", {DecodeStatus::kNotAudio}},
    };
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVO_SAMPLE_FUZZ_CORPUS)) {
        const std::string name = entry.path().filename().string();
        ++files;
        const auto listed = expected.find(name);
        ASSERT_NE(listed, expected.end()) << name << " has no expected result";
        const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name;
        const audio::DecodedSample sample = audio::DecodeSampleFile(fd, 1 << 20);
        close(fd);
        EXPECT_EQ(static_cast<int>(sample.status), static_cast<int>(listed->second.status)) << name;
        const double length = listed->second.frames * 8096.0 / listed->second.rate;
        EXPECT_NEAR(static_cast<double>(sample.length), length, 1.0) << name;
        EXPECT_EQ(sample.bytes.size(), static_cast<size_t>(sample.length)) << name;
    }
    EXPECT_EQ(files, expected.size()) << "a listed file is missing";
}

}  // namespace

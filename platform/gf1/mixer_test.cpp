#include "platform/gf1/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gf1 {
namespace {

TEST(Mixer, GainLawAndPanTable) {
    const MixTables& t = MixTables::Get();
    EXPECT_EQ(t.gain(0xFFF), 511 << 6);  // (256 + 255) x 2^(15 - 24), Q15
    EXPECT_EQ(t.gain(0xF00), 256 << 6);
    EXPECT_EQ(t.gain(0xE00), 256 << 5) << "one exponent step is 6 dB";
    EXPECT_EQ(t.gain(0x0FF), 0);
    EXPECT_EQ(t.side_gain(0xFFF, 0), t.gain(0xFFF));
    EXPECT_EQ(t.side_gain(0xFFF, 8), t.gain(0xFFF - 16 * 16));
    EXPECT_EQ(t.side_gain(0xFFF, 14), t.gain(0xFFF - 16 * 64));
    EXPECT_EQ(t.side_gain(0xFFF, 15), 0);
    EXPECT_EQ(t.side_gain(0x010, 4), t.gain(0)) << "lowered below 0 stays at 0";
}

// The block kernel equals the plain per-frame form for any length, direction and gain.
TEST(Mixer, BlockKernelMatchesTheFrameByFrameForm) {
    std::mt19937 rng(46);
    std::vector<int8_t> cells(4096);
    for (int8_t& c : cells) c = static_cast<int8_t>(rng());
    std::uniform_int_distribution<int32_t> velocity(-1500, 1500);
    std::uniform_int_distribution<int32_t> gain(0, 32704);
    std::uniform_int_distribution<uint32_t> length(0, 37);
    for (int round = 0; round < 2000; ++round) {
        const int32_t v = velocity(rng);
        const uint32_t frames = length(rng);
        const int32_t start = (2048 << kPositionFractionBits) + static_cast<int32_t>(rng() % 512);
        const int32_t gl = gain(rng);
        const int32_t gr = gain(rng);
        std::vector<int32_t> mix(2 * frames, 7);
        std::vector<int32_t> expected(2 * frames, 7);
        MixMoving(cells.data(), start, v, gl, gr, mix.data(), frames);
        int32_t position = start;
        for (uint32_t i = 0; i < frames; ++i, position += v) {
            const int32_t s = SampleAt(cells.data(), position);
            expected[2 * i] += (s * gl) >> kGainShift;
            expected[2 * i + 1] += (s * gr) >> kGainShift;
        }
        ASSERT_EQ(mix, expected) << "velocity " << v << " frames " << frames;
    }
}

TEST(Mixer, InterpolatesWithEightFractionBitsAndClips) {
    const int8_t cells[] = {-128, 127, 0};
    EXPECT_EQ(SampleAt(cells, 0), -128 * 256);
    EXPECT_EQ(SampleAt(cells, 256), -128 * 256 + 255 * 128);
    EXPECT_EQ(SampleAt(cells, 257), -128 * 256 + 255 * 128) << "the ninth fraction bit is dropped";
    EXPECT_EQ(SampleAt(cells, 512), 127 * 256);
    const int32_t mix[] = {40000, -40000, 5, -5};
    audio::Frame frames[2];
    ClipToFrames(mix, frames, 2);
    EXPECT_EQ(frames[0].left, INT16_MAX);
    EXPECT_EQ(frames[0].right, INT16_MIN);
    EXPECT_EQ(frames[1].left, 5);
    EXPECT_EQ(frames[1].right, -5);
}

}  // namespace
}  // namespace gf1

namespace gf1 {
namespace {

TEST(Mixer, ClipsEveryFrameOfABlockAlike) {
    const int32_t values[] = {0, 1, -1, 32767, 32768, -32768, -32769, 1 << 20, -(1 << 20), 12345};
    std::vector<int32_t> mix;
    for (int i = 0; i < 23; ++i) mix.push_back(values[i % 10] * (i % 3 == 0 ? 1 : -1));
    mix.push_back(40000);  // 12 frames: a vector part and a tail
    std::vector<audio::Frame> frames(mix.size() / 2);
    ClipToFrames(mix.data(), frames.data(), static_cast<uint32_t>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].left, std::clamp(mix[2 * i], -32768, 32767)) << "frame " << i;
        EXPECT_EQ(frames[i].right, std::clamp(mix[2 * i + 1], -32768, 32767)) << "frame " << i;
    }
}

}  // namespace
}  // namespace gf1

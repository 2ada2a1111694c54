/*
 * Checks the mixer's gain and pan tables, its sample interpolation, its block mixing and its final
 * clip to 16-bit frames. The block mixing tests draw random input, run the block routine on one
 * accumulator buffer and a plain loop over SampleAt on a copy, then require both to match exactly.
 * Mix buffers interleave left and right, so frame i owns elements 2i and 2i + 1. The random
 * generators have fixed seeds, so a failing round can be reproduced.
 */
#include "platform/gf1/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace gf1 {
namespace {

// The top four bits of a volume are the exponent and the low eight the mantissa. 0xFFF gives (256
// + 255) << 6 = 32704, and 0x0FF, with exponent 0, shifts 511 right by 9 and so reaches 0.
TEST(Mixer, GainLawAndPanTable) {
    const MixTables& t = MixTables::get();
    EXPECT_EQ(t.gain(0xFFF), 511 << 6);  // (256 + 255) x 2^(15 - 24), Q15
    EXPECT_EQ(t.gain(0xF00), 256 << 6);
    EXPECT_EQ(t.gain(0xE00), 256 << 5) << "one exponent step is 6 dB";
    EXPECT_EQ(t.gain(0x0FF), 0);
    EXPECT_EQ(t.side_gain(0xFFF, 0), t.gain(0xFFF));
    // Index 8 takes off 16 x 16 = 256, exactly one exponent step: 0xFFF becomes 0xEFF and the gain
    // halves to 16352.
    EXPECT_EQ(t.side_gain(0xFFF, 8), t.gain(0xFFF - 16 * 16));
    EXPECT_EQ(t.side_gain(0xFFF, 14), t.gain(0xFFF - 16 * 64));
    EXPECT_EQ(t.side_gain(0xFFF, 15), 0);
    // Index 4 would take off 128 from a volume of 16. Without the floor the table index would go
    // negative.
    EXPECT_EQ(t.side_gain(0x010, 4), t.gain(0)) << "lowered below 0 stays at 0";
}

// Every kernel, and MixMoving, equals the plain per-frame form for any length, direction,
// fraction and gain. The cells lie in a buffer of exactly the visited cells plus the read-ahead,
// so under the address sanitizer a read outside them fails too.
TEST(Mixer, BlockKernelMatchesTheFrameByFrameForm) {
    // Values on both sides of 1024, one whole cell per frame, and of its multiples, in both
    // directions, where a kernel's cell stepping changes.
    constexpr int32_t kVelocities[] = {0,     1,    -1,    23,   -23,   712,   -712,
                                       1023,  1024, -1024, 1025, -1025, 2047,  2048,
                                       -2048, 2049, -2049, 4095, -4000, 32767, -32767};
    constexpr int kRounds = 3000;
    std::mt19937 rng(46);
    std::uniform_int_distribution<int32_t> velocity(-2500, 2500);
    std::uniform_int_distribution<int32_t> gain(0, 32704);
    std::uniform_int_distribution<uint32_t> length(0, 300);
    std::uniform_int_distribution<int32_t> accumulated(-1 << 20, 1 << 20);
    const auto check = [&](const char* name, const auto& mix_moving) {
        for (int round = 0; round < kRounds; ++round) {
            // Out of every 42 rounds the first 21 take the listed velocities in order and the
            // other 21 a random one.
            const size_t special = static_cast<size_t>(round) % (2 * std::size(kVelocities));
            const int32_t v =
                special < std::size(kVelocities) ? kVelocities[special] : velocity(rng);
            const uint32_t frames = length(rng);
            // Distance from the first frame to the last. Zero frames need their own case because
            // the unsigned frames - 1 would wrap. With v = -1000 and 3 frames the span is -2000,
            // so start is raised by 2000 and the last frame lands in cell 0.
            const int32_t span = static_cast<int32_t>(frames == 0 ? 0 : frames - 1) * v;
            // The lowest visited position lies in cell 0.
            const int32_t start =
                static_cast<int32_t>(rng() % (1u << kPositionFractionBits)) - std::min(span, 0);
            const int32_t highest = std::max(start, start + span) >> kPositionFractionBits;
            // The read-ahead count includes the highest visited cell itself, since that cell has
            // index highest.
            std::vector<int8_t> cells(static_cast<size_t>(highest + kMixReadAheadCells));
            for (int8_t& c : cells) c = static_cast<int8_t>(rng());
            // 32767 lies above the table's largest gain, 32704, and still fits: -32768 x 32767
            // stays within 32 bits. A right gain of 0 must leave that side unchanged.
            const int32_t gl = round % 5 == 0 ? 32767 : gain(rng);
            const int32_t gr = round % 7 == 0 ? 0 : gain(rng);
            std::vector<int32_t> mix(2 * frames);
            // Nonzero starting values show that a kernel adds to the accumulators and does not
            // overwrite them.
            for (int32_t& m : mix) m = accumulated(rng);
            std::vector<int32_t> expected = mix;
            mix_moving(cells.data(), start, v, gl, gr, mix.data(), frames);
            int32_t position = start;
            for (uint32_t i = 0; i < frames; ++i, position += v) {
                const int32_t s = SampleAt(cells.data(), position);
                // Each product is shifted before it is added, and the shift rounds down: -256 with
                // gain 1 adds -1, not 0. A kernel that sums first or rounds toward zero differs
                // here.
                expected[2 * i] += (s * gl) >> kGainShift;
                expected[2 * i + 1] += (s * gr) >> kGainShift;
            }
            // A failure returns from this lambda only, so the remaining kernels are still checked.
            ASSERT_EQ(mix, expected) << name << ": velocity " << v << " frames " << frames
                                     << " start " << start << " gains " << gl << " " << gr;
        }
    };
    const std::pair<MixKernel, const char*> kernels[] = {{MixKernel::kScalar, "scalar"},
                                                         {MixKernel::kSse2, "sse2"},
                                                         {MixKernel::kSsse3, "ssse3"},
                                                         {MixKernel::kAvx2, "avx2"}};
    for (const auto& [kernel, name] : kernels) {
        // A skipped kernel draws nothing from the shared generator, so later kernels get other
        // input than on a machine that has it.
        if (!MixKernelAvailable(kernel)) {
            std::cout << "kernel " << name << " is not available here\n";
            continue;
        }
        check(name, [kernel](const int8_t* cells, int32_t position, int32_t v, int32_t gl,
                             int32_t gr, int32_t* mix, uint32_t frames) {
            ASSERT_TRUE(MixMovingWith(kernel, cells, position, v, gl, gr, mix, frames));
        });
    }
    check("MixMoving", MixMoving);
    EXPECT_TRUE(MixKernelAvailable(BestMixKernel()));
}

// A gain pair for every frame: the group loop and the tail equal the per-frame form, reading
// only the visited cells and the next ones.
TEST(Mixer, RampingKernelMatchesTheFrameByFrameForm) {
    constexpr int32_t kVelocities[] = {0, 1, -1, 712, -712, 1025, -4000, 32767};
    std::mt19937 rng(669);
    std::uniform_int_distribution<int32_t> velocity(-2500, 2500);
    std::uniform_int_distribution<int32_t> gain(0, 32767);
    std::uniform_int_distribution<uint32_t> length(0, 80);
    for (int round = 0; round < 2000; ++round) {
        const size_t special = static_cast<size_t>(round) % (2 * std::size(kVelocities));
        const int32_t v = special < std::size(kVelocities) ? kVelocities[special] : velocity(rng);
        const uint32_t frames = length(rng);
        const int32_t span = static_cast<int32_t>(frames == 0 ? 0 : frames - 1) * v;
        const int32_t start =
            static_cast<int32_t>(rng() % (1u << kPositionFractionBits)) - std::min(span, 0);
        const int32_t highest = std::max(start, start + span) >> kPositionFractionBits;
        // Stricter than the read-ahead above: the highest visited cell and its one neighbour,
        // which interpolation needs.
        std::vector<int8_t> cells(static_cast<size_t>(highest + 2));
        for (int8_t& c : cells) c = static_cast<int8_t>(rng());
        std::vector<int32_t> gains_left(frames);
        std::vector<int32_t> gains_right(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            gains_left[i] = gain(rng);
            gains_right[i] = gain(rng);
        }
        std::vector<int32_t> mix(2 * frames, -3);
        std::vector<int32_t> expected = mix;
        MixRamping(cells.data(), start, v, gains_left.data(), gains_right.data(), mix.data(),
                   frames);
        int32_t position = start;
        for (uint32_t i = 0; i < frames; ++i, position += v) {
            const int32_t s = SampleAt(cells.data(), position);
            expected[2 * i] += (s * gains_left[i]) >> kGainShift;
            expected[2 * i + 1] += (s * gains_right[i]) >> kGainShift;
        }
        ASSERT_EQ(mix, expected) << "velocity " << v << " frames " << frames << " start " << start;
    }
}

TEST(Mixer, InterpolatesWithEightFractionBitsAndClips) {
    const int8_t cells[] = {-128, 127, 0};
    EXPECT_EQ(SampleAt(cells, 0), -128 * 256);
    // Halfway between the cells: -32768 + 255 x 128 = -128.
    EXPECT_EQ(SampleAt(cells, 512), -128 * 256 + 255 * 128);
    EXPECT_EQ(SampleAt(cells, 515), -128 * 256 + 255 * 128) << "the two finest bits are dropped";
    EXPECT_EQ(SampleAt(cells, 1024), 127 * 256);
    int32_t mix[] = {40000, -40000, 5, -5};
    audio::Frame frames[2];
    ClipToFramesAndClear(mix, frames, 2, 0, 0);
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
    // Values repeat every 10 entries and signs every 3, so no pairing recurs within the 29
    // entries.
    for (int i = 0; i < 29; ++i) mix.push_back(values[i % 10] * (i % 3 == 0 ? 1 : -1));
    mix.push_back(40000);  // 15 frames: 8 and 4 a step, and a tail
    std::vector<audio::Frame> frames(mix.size() / 2);
    // The call zeroes its input, so mix stays untouched as the source of the expected values.
    std::vector<int32_t> accumulators = mix;
    ClipToFramesAndClear(accumulators.data(), frames.data(), static_cast<uint32_t>(frames.size()),
                         0, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].left, std::clamp(mix[2 * i], -32768, 32767)) << "frame " << i;
        EXPECT_EQ(frames[i].right, std::clamp(mix[2 * i + 1], -32768, 32767)) << "frame " << i;
    }
}

// Each pan index lowers a side by 16 x k steps of the 12-bit volume; index 15 is silent.
TEST(Mixer, PanTableLowersEachSide) {
    constexpr int32_t kSteps[15] = {0, 2, 4, 6, 8, 9, 12, 14, 16, 21, 25, 30, 38, 46, 64};
    const MixTables& t = MixTables::get();
    for (int index = 0; index < 15; ++index) {
        // Index 5, for example, takes off 16 x 9 = 144: 0xFFF becomes 0xF6F, a gain of (256 + 111)
        // << 6 = 23488.
        EXPECT_EQ(t.side_gain(0xFFF, index), t.gain(0xFFF - 16 * kSteps[index]))
            << "index " << index;
        EXPECT_EQ(t.side_gain(0xC00, index), t.gain(std::max(0, 0xC00 - 16 * kSteps[index])))
            << "index " << index;
    }
    EXPECT_EQ(t.side_gain(0xFFF, 15), 0);
}

// The clip with the still voices' constant added, on two copies of a block; it clears the
// accumulators it has read.
TEST(Mixer, ClipAddsTheConstantAndCanClearTheAccumulators) {
    // Counts below, at and between multiples of 4 and 8, so full steps and tails are both met.
    for (const uint32_t count : {1u, 4u, 7u, 8u, 13u, 32u}) {
        std::vector<int32_t> mix(2 * count);
        // The cast comes before the subtraction because i * 5000 is unsigned and would wrap below
        // 40000.
        for (uint32_t i = 0; i < 2 * count; ++i) mix[i] = static_cast<int32_t>(i * 5000) - 40000;
        std::vector<audio::Frame> kept(count);
        std::vector<audio::Frame> cleared(count);
        std::vector<int32_t> copy = mix;
        ClipToFramesAndClear(copy.data(), kept.data(), count, 1000, -3000);
        std::vector<int32_t> accumulators = mix;
        ClipToFramesAndClear(accumulators.data(), cleared.data(), count, 1000, -3000);
        for (uint32_t i = 0; i < count; ++i) {
            // The constant is added before the clip. Element 15 holds 35000, and 35000 - 3000
            // gives 32000, while clipping first would give 29767.
            const int32_t left = std::clamp(mix[2 * i] + 1000, -32768, 32767);
            const int32_t right = std::clamp(mix[2 * i + 1] - 3000, -32768, 32767);
            ASSERT_EQ(kept[i].left, left) << "count " << count << " frame " << i;
            ASSERT_EQ(kept[i].right, right) << "count " << count << " frame " << i;
            ASSERT_EQ(cleared[i].left, left) << "count " << count << " frame " << i;
            ASSERT_EQ(cleared[i].right, right) << "count " << count << " frame " << i;
        }
        EXPECT_EQ(accumulators, std::vector<int32_t>(2 * count, 0)) << "count " << count;
    }
    audio::Frame frames[3];
    // The constant fill must clip as well: 40000 becomes 32767, while -123 passes unchanged.
    FillConstantFrames(frames, 3, 40000, -123);
    for (const audio::Frame& frame : frames) {
        EXPECT_EQ(frame.left, 32767);
        EXPECT_EQ(frame.right, -123);
    }
}

}  // namespace
}  // namespace gf1

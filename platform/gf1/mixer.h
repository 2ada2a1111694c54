#pragma once
// The mixer: the chip's log-volume gain law and pan law as precomputed tables, and the inner
// loops that add a voice's output to a block of stereo accumulators. Samples are signed 8-bit
// cells taken as the high byte of a 16-bit value and interpolated linearly with 8 fraction bits.
#include <array>
#include <cstdint>

#include "platform/audio/frame_fifo.h"

namespace gf1 {

// Wave positions carry 10 fraction bits, so that a frequency value moves them by fc / 1024 a
// frame with every bit counted; interpolation uses the upper 8 of them.
constexpr int kPositionFractionBits = 10;
constexpr int kInterpolationBits = 8;
constexpr int kInterpolationShift = kPositionFractionBits - kInterpolationBits;
constexpr int kGainShift = 15;  // gains are Q15
constexpr int kVolumeBits = 12;
constexpr int kVolumeLevels = 1 << kVolumeBits;
constexpr int kPanPositions = 16;

class MixTables {
  public:
    static const MixTables& get() { return tables_; }

    // Q15 gain of one side for a 12-bit volume at a pan table index (0 loudest .. 15 silent):
    // the volume lowered in the log domain by the pan attenuation, then (256 + m) x 2^(e - 24).
    int32_t side_gain(int32_t volume, int pan_index) const {
        const int32_t lowered = volume - pan_attenuation_[pan_index & (kPanPositions - 1)];
        return lowered <= 0 ? gain_q15_[0] : gain_q15_[lowered];
    }
    int32_t gain(int32_t volume) const { return gain_q15_[volume & (kVolumeLevels - 1)]; }
    // Volumes below this have gain 0 on both sides at every pan.
    int32_t silent_below() const { return silent_below_; }

  private:
    constexpr MixTables();
    static const MixTables tables_;
    std::array<int32_t, kVolumeLevels> gain_q15_{};
    std::array<int32_t, kPanPositions> pan_attenuation_{};
    int32_t silent_below_ = 0;
};

// The interpolated 16-bit sample at a wave position (1/1024 units).
inline int32_t SampleAt(const int8_t* cells, int32_t position) {
    const int32_t index = position >> kPositionFractionBits;
    const int32_t fraction = (position >> kInterpolationShift) & 0xFF;
    const int32_t s0 = cells[index];
    const int32_t s1 = cells[index + 1];
    return s0 * 256 + (s1 - s0) * fraction;
}

// Cells past a visited position that MixMoving may read (CardMemory keeps this many past the
// top of the address space).
constexpr int kMixReadAheadCells = 16;

// Adds `frames` frames of a moving voice to `mix` (interleaved left/right). Gains are 0..32767.
// The positions visited, position + i x velocity, must lie inside the cells, and the cells up
// to kMixReadAheadCells - 1 past the highest of them must be readable.
void MixMoving(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames);

// The kernels behind MixMoving; all give the same result. MixMoving runs the best available.
enum class MixKernel : uint8_t {
    kScalar,
    kSse2,   // 8 frames a step, cells fetched one by one
    kSsse3,  // 8 frames a step from one 16-cell window; above 2 samples a frame as kSse2
    kAvx2,   // 16 frames a step from two windows; above 2 samples a frame as kSse2
};
// Whether this build and processor can run `kernel`.
bool MixKernelAvailable(MixKernel kernel);
MixKernel BestMixKernel();
// MixMoving with the given kernel; false, with nothing mixed, if it is not available.
bool MixMovingWith(MixKernel kernel, const int8_t* cells, int32_t position, int32_t velocity,
                   int32_t gain_left, int32_t gain_right, int32_t* mix, uint32_t frames);
// As MixMoving, with a gain pair for every frame (a voice whose volume ramps); velocity 0 is a
// voice standing still. Reads only the visited cells and the next ones.
void MixRamping(const int8_t* cells, int32_t position, int32_t velocity, const int32_t* gains_left,
                const int32_t* gains_right, int32_t* mix, uint32_t frames);
// Adds a constant left/right output, a voice standing still.
void MixConstant(int32_t left, int32_t right, int32_t* mix, uint32_t frames);
// The accumulated block plus a constant per side (the voices standing still through the
// whole block), clipped to signed 16 bits per side; the accumulators it has read are cleared
// for the next block.
void ClipToFramesAndClear(int32_t* mix, audio::Frame* frames, uint32_t count, int32_t add_left,
                          int32_t add_right);
// `count` frames of a constant output, clipped to signed 16 bits per side.
void FillConstantFrames(audio::Frame* frames, uint32_t count, int32_t left, int32_t right);

}  // namespace gf1

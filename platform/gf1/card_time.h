#pragma once
// Card time, counted exactly. The GF1 runs from a 9.8784 MHz clock and renders one frame every
// 16 x N cycles for N active voices (44100 Hz at 14). The timers step in 80 us and 320 us, which
// are not whole cycles, so card time is kept in thousandths of a cycle (milli-cycles).
#include <cstdint>

namespace gf1 {

using MilliCycles = uint64_t;

constexpr uint64_t kChipClockHz = 9'878'400;
constexpr MilliCycles kMilliCyclesPerCycle = 1000;
constexpr int kCyclesPerVoiceSlot = 16;
constexpr int kMinActiveVoices = 14;
constexpr int kMaxActiveVoices = 32;
constexpr int kVoiceCount = 32;
constexpr int kPowerOnActiveVoices = 14;

// 80 us = 790.272 cycles, 320 us = 3161.088 cycles.
constexpr MilliCycles kTimer1StepMilliCycles = 790'272;
constexpr MilliCycles kTimer2StepMilliCycles = 3'161'088;
static_assert(kTimer1StepMilliCycles * 1'000'000 == 80 * kChipClockHz * kMilliCyclesPerCycle);
static_assert(kTimer2StepMilliCycles * 1'000'000 == 320 * kChipClockHz * kMilliCyclesPerCycle);

constexpr MilliCycles FrameMilliCycles(int active_voices) {
    return static_cast<MilliCycles>(kCyclesPerVoiceSlot * active_voices) * kMilliCyclesPerCycle;
}

// The output rate rounded to whole hertz: 617400 / N.
constexpr int OutputRateHz(int active_voices) {
    const uint64_t cycles = static_cast<uint64_t>(kCyclesPerVoiceSlot * active_voices);
    return static_cast<int>((kChipClockHz + cycles / 2) / cycles);
}
static_assert(OutputRateHz(14) == 44100);

}  // namespace gf1

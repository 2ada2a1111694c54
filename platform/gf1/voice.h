#pragma once
// One GF1 voice: a wave counter over card memory, a volume ramp counter and a pan position,
// with the voice registers' read and write forms and the stepping that renders it.
#include <cstdint>

#include "platform/gf1/counter.h"
#include "platform/gf1/mixer.h"

namespace gf1 {

// Wave positions: 20 address bits and 10 fraction bits (the registers show the upper 9).
constexpr CounterKind kWaveKind{StopAt::kLastPosition, (1 << 30) - 1};
// Volume: 12 bits, the ramp limits are its bits 11..4.
constexpr CounterKind kRampKind{StopAt::kLimit, (1 << 12) - 1};
constexpr uint8_t kPowerOnPan = 7;

struct Voice {
    Counter wave;            // position, loop start/end in 1/1024 sample; step = fc
    Counter ramp;            // position = current volume; start/end = ramp registers << 4
    uint16_t frequency = 0;  // frequency control as written
    uint8_t ramp_rate = 0;   // step size and frames per step
    uint8_t ramp_start = 0;  // register values (volume bits 11..4)
    uint8_t ramp_end = 0;
    uint32_t ramp_phase_frames = 0;  // frames since the ramp's last step
    uint8_t pan = kPowerOnPan;

    // Register access in the data ports' form: 8-bit registers travel in bits 15..8.
    void write(uint8_t number, uint16_t data);
    uint16_t read(uint8_t number) const;

    bool ramp_running() const { return ramp.running(); }
    uint32_t ramp_interval_frames() const {
        constexpr int kBitsPerStep = 3;  // 1, 8, 64, 512 frames
        return 1u << (kBitsPerStep * (ramp_rate >> ramp_rate::kIntervalShift));
    }

    // Frames up to and including the one in which a counter with its interrupt enabled reaches
    // its limit; Counter::kNever if none will.
    uint32_t frames_to_irq() const {
        if (!((wave.control | ramp.control) & control::kIrqEnable)) return Counter::kNever;
        return frames_to_irq_enabled();
    }

    // Neither the wave nor the volume moves: the voice adds the same output to every frame
    // and rendering it changes nothing.
    bool still() const { return !wave.moving() && !ramp.moving(); }
    // Nothing of the voice is heard until a register write changes it: its volume is below
    // what reaches the output and does not ramp.
    bool inaudible(const MixTables& tables) const {
        return !ramp.moving() && ramp.position < tables.silent_below();
    }
    // The left and right output of a still voice.
    void add_constant(const int8_t* cells, const MixTables& tables, int32_t& left,
                      int32_t& right) const {
        if (ramp.position < tables.silent_below()) return;
        const int32_t gain_left = tables.side_gain(ramp.position, pan);
        const int32_t gain_right = tables.side_gain(ramp.position, kPanPositions - 1 - pan);
        if (gain_left == 0 && gain_right == 0) return;
        const int32_t s = SampleAt(cells, wave.position);
        left += (s * gain_left) >> kGainShift;
        right += (s * gain_right) >> kGainShift;
    }

    // Advances a moving ramp by `frames` frames, at most up to its next step. Returns the IRQ
    // status bit of a limit reached with the interrupt enabled. (Inline: a ramp wait's poll
    // takes it for every frame.)
    uint8_t step_ramp(uint32_t frames) {
        ramp_phase_frames += frames;
        if (ramp_phase_frames < ramp_interval_frames()) return 0;
        ramp_phase_frames = 0;
        return ramp.advance(1, kRampKind) && (ramp.control & control::kIrqEnable) ? irq::kVolume
                                                                                  : 0;
    }

    // Adds `frames` frames of output to `mix` (interleaved stereo) when `audible`, and advances
    // the counters. Returns the IRQ status bits (wave, volume) of limits reached with the
    // interrupt enabled.
    uint8_t render(const int8_t* cells, const MixTables& tables, int32_t* mix, uint32_t frames,
                   bool audible);

  private:
    uint32_t frames_to_irq_enabled() const;
};

}  // namespace gf1

#include "platform/gf1/voice.h"

#include <algorithm>

#include "platform/gf1/mixer.h"
#include "platform/gf1/registers.h"

namespace gf1 {

namespace {
// Positions hold 10 fraction bits; the registers show the upper 9. High address registers hold
// position bits 29..17 (address bits 19..7) in their bits 12..0; low registers hold bits 16..1
// (address bits 6..0 and nine fraction bits), and a write of one clears the finest bit. The loop
// limits keep four fraction bits.
constexpr int kHighShift = 17;
constexpr int kLowShift = 1;
constexpr int32_t kHighMask = 0x1FFF;
constexpr int32_t kLowMask = 0xFFFF;
constexpr int32_t kLimitLowMask = 0xFFE0;
constexpr int kVolumeShift = 4;     // the 12-bit volume sits in bits 15..4
constexpr int kRampLimitShift = 4;  // ramp registers are volume bits 11..4
constexpr int kByteShift = 8;       // 8-bit registers travel in the data high byte
constexpr uint8_t kPanMask = 0x0F;

// The position bits the low registers cover, with the finest bit below them.
constexpr int32_t kLowBits = (1 << kHighShift) - 1;

int32_t WithHigh(int32_t value, uint16_t data) {
    return (value & kLowBits) | ((data & kHighMask) << kHighShift);
}
int32_t WithLow(int32_t value, uint16_t data, int32_t low_mask) {
    return (value & ~kLowBits) | ((data & low_mask) << kLowShift);
}
uint16_t HighOf(int32_t value) {
    return static_cast<uint16_t>((value >> kHighShift) & kHighMask);
}
uint16_t LowOf(int32_t value, int32_t low_mask) {
    return static_cast<uint16_t>((value >> kLowShift) & low_mask);
}

// The pending bit belongs to the chip: a write keeps it while the interrupt stays enabled.
uint8_t WrittenControl(uint8_t old, uint8_t written) {
    const uint8_t kept = (written & control::kIrqEnable) ? (old & control::kIrqPending) : 0;
    return static_cast<uint8_t>((written & ~control::kIrqPending) | kept);
}
}  // namespace

void Voice::write(uint8_t number, uint16_t data) {
    const auto byte = static_cast<uint8_t>(data >> kByteShift);
    switch (number) {
        case reg::kVoiceControl:
            wave.control = WrittenControl(wave.control, byte);
            break;
        case reg::kFrequency:
            // The position moves by fc / 1024 a frame: all 16 bits count.
            frequency = data;
            wave.step = data;
            break;
        case reg::kLoopStartHigh:
            wave.start = WithHigh(wave.start, data);
            break;
        case reg::kLoopStartLow:
            wave.start = WithLow(wave.start, data, kLimitLowMask);
            break;
        case reg::kEndHigh:
            wave.end = WithHigh(wave.end, data);
            break;
        case reg::kEndLow:
            wave.end = WithLow(wave.end, data, kLimitLowMask);
            break;
        case reg::kRampRate:
            ramp_rate = byte;
            ramp.step = byte & ramp_rate::kStepMask;
            break;
        case reg::kRampStart:
            ramp_start = byte;
            ramp.start = int32_t{byte} << kRampLimitShift;
            break;
        case reg::kRampEnd:
            ramp_end = byte;
            ramp.end = int32_t{byte} << kRampLimitShift;
            break;
        case reg::kVolume:
            ramp.position = data >> kVolumeShift;
            break;
        case reg::kPositionHigh:
            wave.position = WithHigh(wave.position, data);
            break;
        case reg::kPositionLow:
            wave.position = WithLow(wave.position, data, kLowMask);
            break;
        case reg::kPan:
            pan = byte & kPanMask;
            break;
        case reg::kVolumeControl: {
            const bool was_running = ramp.running();
            ramp.control = WrittenControl(ramp.control, byte);
            if (ramp.running() && !was_running) ramp_phase_frames = 0;
            break;
        }
        default:
            break;
    }
}

uint16_t Voice::read(uint8_t number) const {
    const auto as_byte = [](uint32_t value) { return static_cast<uint16_t>(value << kByteShift); };
    switch (number) {
        case reg::kVoiceControl:
            return as_byte(wave.control);
        case reg::kFrequency:
            return frequency;
        case reg::kLoopStartHigh:
            return HighOf(wave.start);
        case reg::kLoopStartLow:
            return LowOf(wave.start, kLimitLowMask);
        case reg::kEndHigh:
            return HighOf(wave.end);
        case reg::kEndLow:
            return LowOf(wave.end, kLimitLowMask);
        case reg::kRampRate:
            return as_byte(ramp_rate);
        case reg::kRampStart:
            return as_byte(ramp_start);
        case reg::kRampEnd:
            return as_byte(ramp_end);
        case reg::kVolume:
            return static_cast<uint16_t>(ramp.position << kVolumeShift);
        case reg::kPositionHigh:
            return HighOf(wave.position);
        case reg::kPositionLow:
            return LowOf(wave.position, kLowMask);
        case reg::kPan:
            return as_byte(pan);
        case reg::kVolumeControl:
            return as_byte(ramp.control);
        default:
            return 0;
    }
}

namespace {
// Frames until the ramp's next step (the step lands after the last of them).
uint32_t FramesToRampStep(uint32_t interval, uint32_t phase) {
    return phase < interval ? interval - phase : 1;
}
}  // namespace

uint32_t Voice::frames_to_irq_enabled() const {
    uint32_t frames = Counter::kNever;
    if (wave.moving() && (wave.control & control::kIrqEnable)) frames = wave.ticks_to_limit();
    if (ramp.moving() && (ramp.control & control::kIrqEnable)) {
        const uint64_t interval = ramp_interval_frames();
        const uint64_t ramp_frames = FramesToRampStep(ramp_interval_frames(), ramp_phase_frames) +
                                     uint64_t{ramp.ticks_to_limit() - 1} * interval;
        frames = static_cast<uint32_t>(std::min<uint64_t>(frames, ramp_frames));
    }
    return frames;
}

namespace {
// A ramp that steps every frame is mixed in runs of up to this many frames, one gain a frame.
constexpr uint32_t kRampRunFrames = 64;
}  // namespace

uint8_t Voice::render(const int8_t* cells, const MixTables& tables, int32_t* mix, uint32_t frames,
                      bool audible) {
    uint8_t events = 0;
    while (frames > 0) {
        uint32_t segment = frames;
        const bool wave_moving = wave.moving();
        if (wave_moving) segment = wave.ticks_within(segment);
        const bool ramp_moving = ramp.moving();
        const uint32_t interval = ramp_interval_frames();
        // A ramp stepping every frame runs on within the segment up to its limit; a slower one
        // ends the segment at its next step.
        const bool ramp_every_frame = ramp_moving && interval == 1;
        if (ramp_every_frame) {
            segment = ramp.ticks_within(std::min(segment, kRampRunFrames));
        } else if (ramp_moving) {
            segment = std::min(segment, FramesToRampStep(interval, ramp_phase_frames));
        }

        if (audible && ramp_every_frame) {
            // Frame i sounds at the volume after i steps.
            std::array<int32_t, kRampRunFrames> gains_left;
            std::array<int32_t, kRampRunFrames> gains_right;
            for (uint32_t i = 0; i < segment; ++i) {
                const int32_t volume = ramp.position + static_cast<int32_t>(i) * ramp.velocity();
                gains_left[i] = tables.side_gain(volume, pan);
                gains_right[i] = tables.side_gain(volume, kPanPositions - 1 - pan);
            }
            MixRamping(cells, wave.position, wave_moving ? wave.velocity() : 0, gains_left.data(),
                       gains_right.data(), mix, segment);
        } else if (audible) {
            const int32_t gain_left = tables.side_gain(ramp.position, pan);
            const int32_t gain_right = tables.side_gain(ramp.position, kPanPositions - 1 - pan);
            if (gain_left != 0 || gain_right != 0) {
                if (wave_moving) {
                    MixMoving(cells, wave.position, wave.velocity(), gain_left, gain_right, mix,
                              segment);
                } else {
                    // Standing still, the voice adds a constant (most often nothing).
                    const int32_t s = SampleAt(cells, wave.position);
                    const int32_t left = (s * gain_left) >> kGainShift;
                    const int32_t right = (s * gain_right) >> kGainShift;
                    if (left != 0 || right != 0) MixConstant(left, right, mix, segment);
                }
            }
        }
        mix += 2 * segment;
        frames -= segment;

        if (wave_moving && wave.advance(segment, kWaveKind) && (wave.control & control::kIrqEnable))
            events |= irq::kWave;
        if (ramp_every_frame) {
            ramp_phase_frames = 0;
            if (ramp.advance(segment, kRampKind) && (ramp.control & control::kIrqEnable))
                events |= irq::kVolume;
        } else if (ramp_moving) {
            events |= step_ramp(segment);
        }
    }
    return events;
}

}  // namespace gf1

#include "player/player_voice.h"

#include <algorithm>

#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "platform/pc/machine.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "song/song.h"

namespace {

// The volume read back is clamped into this range before a ramp is set up.
constexpr uint8_t kRampFloor = 0x04;
constexpr uint8_t kRampCeiling = 0xFD;
// The sounding note fades to this volume before the voice is stopped and reprogrammed.
constexpr uint8_t kFadeOutTarget = 0x20;
// A ramp at the fastest rate takes at most 64 frames; every read of the volume control while it
// runs lets a frame pass. The bound only keeps a card that is held in reset from hanging the
// interrupt.
constexpr int kMaxRampPolls = 1 << 16;

ChannelState& Current() {
    return Player().channels[Player().current_channel];
}

bool CurrentSounds() {
    return Player().channel_switches[Player().current_channel].load() != 0;
}

void SelectCurrentVoice() {
    GusSelectVoice(static_cast<uint8_t>(Player().current_channel));
}

uint16_t FrequencyOf(const ChannelState& channel) {
    const int sum = std::clamp(int{channel.pitch} + int{channel.pitch_offset}, 0, 0xFFFF);
    return static_cast<uint16_t>(sum / kPitchDivisor);
}

// A card address in the split form: bits 19..7 in the high register, bits 6..0 in the top bits
// of the low register.
constexpr int kHighAddressShift = 7;
constexpr int32_t kLowAddressMask = 0x7F;
constexpr int kLowAddressShift = 9;
void WriteAddress(uint8_t high_reg, uint8_t low_reg, int32_t address) {
    GusWrite16(high_reg, static_cast<uint16_t>(address >> kHighAddressShift));
    GusWrite16(low_reg, static_cast<uint16_t>((address & kLowAddressMask) << kLowAddressShift));
}

}  // namespace

void RampVolume(uint8_t target) {
    const uint8_t current =
        std::clamp(static_cast<uint8_t>(GusRead16(gus_reg::kReadForm | gus_reg::kVolume) >> 8),
                   kRampFloor, kRampCeiling);
    const bool up = current < target;
    GusWrite8(gus_reg::kVolumeControl, gus_reg::kRampStopped);
    GusWrite8(gus_reg::kRampStart, up ? current : target);
    GusWrite8(gus_reg::kRampEnd, up ? target : current);
    GusWrite8(gus_reg::kRampRate, gus_reg::kRampRateFastest);
    GusWrite8(gus_reg::kVolumeControl, up ? gus_reg::kRampUp : gus_reg::kRampDown);
    // Register select stays on the volume control while the data port is polled.
    pc::outb(GusPorts().register_select, gus_reg::kReadForm | gus_reg::kVolumeControl);
    for (int poll = 0; poll < kMaxRampPolls; ++poll) {
        if (pc::inb(GusPorts().data_high) & gus_reg::kRampDoneBit) break;
    }
}

void StartVoice() {
    if (!CurrentSounds()) return;
    const ChannelState& channel = Current();
    const SampleEntry& entry = Song().samples[channel.sample];
    if (!entry.HoldsSample()) return;
    SelectCurrentVoice();
    RampVolume(kFadeOutTarget);
    GusWrite8(gus_reg::kVoiceControl, gus_reg::kVoiceStopped);
    GusWrite16(gus_reg::kFrequency, FrequencyOf(channel));
    WriteAddress(gus_reg::kPositionHigh, gus_reg::kPositionLow, entry.start);
    WriteAddress(gus_reg::kLoopStartHigh, gus_reg::kLoopStartLow, entry.loop_start);
    WriteAddress(gus_reg::kEndHigh, gus_reg::kEndLow, entry.end);
    RampVolume(VolumeTargets[channel.volume & 0x0F]);
    GusWrite8(gus_reg::kVoiceControl,
              entry.no_loop != 1 ? gus_reg::kVoiceLoop : gus_reg::kVoicePlayOnce);
}

void SetVoicePitch() {
    if (!CurrentSounds()) return;
    SelectCurrentVoice();
    GusWrite16(gus_reg::kFrequency, FrequencyOf(Current()));
}

void SetVoiceVolume() {
    if (!CurrentSounds()) return;
    SelectCurrentVoice();
    RampVolume(VolumeTargets[Current().volume & 0x0F]);
}

void StepPan(uint8_t p) {
    if (!CurrentSounds()) return;
    SelectCurrentVoice();
    constexpr int kPanRight = 15;
    const int pan = GusRead8(gus_reg::kReadForm | gus_reg::kPan) & gus_reg::kPanMask;
    const int moved = p != 0 ? pan + 1 : pan - 1;
    if (moved < 0 || moved > kPanRight) return;
    GusWrite8(gus_reg::kPan, static_cast<uint8_t>(moved));
}

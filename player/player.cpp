/*
 * Advances the music one timer tick at a time and turns pattern slots into voice settings. On a
 * row tick StepRow picks the row, ReadRow stores each slot's command in the channel state, and
 * ApplySlot programs the voice. TickEffects then runs on that same tick as well as on the ticks
 * between rows, so a new effect moves at once. The voice calls take no channel argument, so
 * current_channel has to be set before them. Code that changes channel state outside the interrupt
 * handler holds interrupts off while it does so.
 */
#include "player/player.h"

#include <algorithm>

#include "base/settings.h"
#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "platform/pc/machine.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "player/player_voice.h"

namespace {

constexpr uint8_t kPortamentoRateFactor = 4;
constexpr int16_t kFrequencyAdjustStep = 16;
constexpr int kSlideUpLimit = 65000;
constexpr int kPitchMax = 0xFFFF;
// Compared before the count goes up, so counts 0 to 4 give five restarts.
constexpr uint8_t kLastRetrigger = 4;
// The last sequence entry that can play; entry 127 never does.
constexpr uint8_t kLastPlayableEntry = 126;

ChannelState& Current() {
    return Player().channels[Player().current_channel];
}

// The clamp keeps the table index in range.
uint8_t TickLimitOf(uint8_t tempo) {
    return TickLimits[std::min(tempo, kMaxTempo)];
}

// Where play goes on after the last entry: the loop order, or entry 0 when that entry cannot
// play (the end marker, entry 127 or beyond the list).
uint8_t LoopTarget() {
    const uint8_t loop = Song().loop_order;
    // The range test comes first, so an order above 126 is never used as an index here.
    if (loop > kLastPlayableEntry || Song().sequence[loop] == kEndOfSequence) return 0;
    return loop;
}

// The limit ends the effect but does not cap the pitch: 64887 + 210 stores 65097 and stops. Only a
// sum above 65535 is cut, to fit the 16-bit field.
void SlideUp(ChannelState& channel) {
    const int pitch = int{channel.pitch} + kSlideMultiplier * channel.effect_rate;
    if (pitch >= kSlideUpLimit) channel.effect = kEffectNone;
    channel.pitch = static_cast<uint16_t>(std::min(pitch, kPitchMax));
    SetVoicePitch();
}

void SlideDown(ChannelState& channel) {
    const int step = kSlideMultiplier * channel.effect_rate;
    // A step equal to the pitch takes the other branch: it stores 0 and leaves the effect running,
    // and the next tick with a non-zero step ends it here.
    if (step > channel.pitch) {
        channel.pitch = 0;
        channel.effect = kEffectNone;
    } else {
        channel.pitch = static_cast<uint16_t>(channel.pitch - step);
    }
    SetVoicePitch();
}

void TonePortamento(ChannelState& channel) {
    // A note that is already at its target ends here without touching the voice.
    if (channel.pitch == channel.portamento_target) {
        channel.effect = kEffectNone;
        return;
    }
    const int step = kSlideMultiplier * channel.effect_rate;
    const int pitch = channel.pitch;
    const int target = channel.portamento_target;
    const int moved = pitch < target ? pitch + step : pitch - step;
    // Reaching or passing the target in either direction lands exactly on it, so the pitch never
    // swings around it. With rate 0 nothing is reached and the effect keeps running.
    if (pitch < target ? moved >= target : moved <= target) {
        channel.pitch = channel.portamento_target;
        channel.effect = kEffectNone;
    } else {
        channel.pitch = static_cast<uint16_t>(moved);
    }
    SetVoicePitch();
}

// The negative half is NOT(((NOT v) x depth) >> 4) in 16 bits: depth 0 gives -1 there.
void Vibrato(ChannelState& channel) {
    // Only pitch_offset changes; channel.pitch stays the centre of the swing. For v = -576 and
    // depth 15, 575 x 15 >> 4 is 539, which gives -540.
    const int v = VibratoWave[channel.vibrato_position];
    const int depth = channel.effect_rate;
    channel.pitch_offset =
        static_cast<int16_t>(v >= 0 ? (v * depth) >> 4 : -(((-v - 1) * depth) >> 4) - 1);
    SetVoicePitch();
    channel.vibrato_position =
        static_cast<uint8_t>((channel.vibrato_position + 1) % VibratoWave.size());
}

void Retrigger(ChannelState& channel) {
    // The interval is the number of ticks skipped between restarts. Interval 3 restarts on every
    // fourth tick, interval 0 on every tick.
    if (channel.retrigger_counter < channel.retrigger_interval) {
        ++channel.retrigger_counter;
        return;
    }
    StartVoice();
    if (channel.retrigger_count == kLastRetrigger) {
        channel.effect = kEffectNone;
    } else {
        ++channel.retrigger_count;
        channel.retrigger_counter = 0;
    }
}

void ResetChannelEffects() {
    // The interrupt handler changes these same fields, so it must not run halfway through the
    // loop.
    pc::InterruptsOff off;
    for (ChannelState& channel : Player().channels) {
        channel.effect = kEffectNone;
        channel.vibrato_position = 0;
    }
}

void AcknowledgeTick() {
    // Register select stays on timer control between the two writes.
    pc::outb(GusPorts().register_select, gus_reg::kTimerControl);
    pc::outb(GusPorts().data_high, gus_reg::kTimersOff);
    pc::outb(GusPorts().data_high, gus_reg::kTimer2IrqOn);
    // A non-specific end of interrupt to both controllers, whatever the line.
    using Pic = pc::InterruptController;
    pc::outb(Pic::kMasterCommand, Pic::kNonSpecificEoi);
    pc::outb(Pic::kSlaveCommand, Pic::kNonSpecificEoi);
}

}  // namespace

void PlayerInterrupt(void*) {
    PlayerState& player = Player();
    bool ends = false;
    if (player.stopped.load() == 0) {
        // The counter restarts at 0 after a row, so a row lasts one tick more than the limit: a
        // limit of 3 reads a row on every fourth tick.
        if (player.tick_counter >= TickLimitOf(player.tempo)) {
            ends = StepRow();
            player.tick_counter = 0;
        } else {
            ++player.tick_counter;
        }
        TickEffects();
    }
    AcknowledgeTick();
    // The event loop may write the Song and the play position as soon as it sees stopped, so
    // a play that ends on this tick is published only once the handler is done with them.
    if (ends) player.stopped = 1;
}

bool PlayerInterruptIdle() {
    return Player().stopped.load() != 0;
}

void ChannelEffectsReset::TimerStarted() {
    ResetChannelEffects();
}

bool StepRow() {
    // Play control only sets orders whose entry names a pattern; anything else stops the
    // Player rather than read past the sequence or the pattern table.
    PlayerState& player = Player();
    const SongModel& song = Song();
    const uint8_t order = player.order.load();
    if (order >= kSequenceLength || song.sequence[order] >= kPatternCount) return true;
    const uint8_t pattern = song.sequence[order];
    const uint8_t break_row = std::min(song.break_row[pattern], kMaxBreakRow);
    // A row beyond the break row plays as the break row, as play control starts it.
    const uint8_t row = std::min(player.row.load(), break_row);
    // Only row 0 loads the pattern's tempo, so play that starts further down keeps the current
    // one. This has to come before ReadRow, so that a tempo command in row 0 overrides it.
    if (row == 0) player.tempo = std::min(song.tempo[pattern], kMaxTempo);
    ReadRow(*song.patterns[pattern], row);
    if (row != break_row) {
        player.row = static_cast<uint8_t>(row + 1);
        return false;
    }
    const bool loop = Settings().loop_rippp != 0;
    if (player.play_mode.load() == kSequenceMode) {
        const bool last = order >= player.last_order;
        // The position moves on even when play ends here, so it is left at the loop target, row 0.
        // With last_order 4, order 3 goes to 4, and 4 goes to LoopTarget.
        player.order = last ? LoopTarget() : static_cast<uint8_t>(order + 1);
        player.row = 0;
        return last && !loop;
    }
    if (!loop) return true;  // the row stays at the break row
    player.row = 0;
    return false;
}

void ReadRow(const Pattern& pattern, uint8_t row) {
    PlayerState& player = Player();
    for (uint16_t c = 0; c < kChannelCount; ++c) {
        player.current_channel = c;
        ChannelState& channel = player.channels[c];
        const Slot& slot = pattern.At(row, c);
        // No command (third byte 0xFF) reads as command 15.
        const uint8_t command = SlotCommand(slot);
        const uint8_t p = SlotParameter(slot);
        const bool full = KindOf(slot) == SlotKind::kNote;
        // An offset lasts for one row. Clearing it writes nothing to the card; a vibrato still
        // running sets it again in this tick's TickEffects.
        channel.pitch_offset = 0;
        if (full) {
            // The note becomes the target and the old pitch stays, so ApplySlot restarts the voice
            // at the old pitch and the slide starts from there. Parameter 15 gives rate 60, which
            // fits the 8-bit field.
            if (command == slot_command::kTonePortamento) {
                channel.effect = kEffectTonePortamento;
                channel.portamento_target = PitchOfNote(SlotNote(slot));
                channel.effect_rate = static_cast<uint8_t>(kPortamentoRateFactor * p);
            } else {
                channel.pitch = PitchOfNote(SlotNote(slot));
            }
        }
        switch (command) {
            case slot_command::kSlideUp:
                channel.effect = kEffectSlideUp;
                channel.effect_rate = p;
                break;
            case slot_command::kSlideDown:
                channel.effect = kEffectSlideDown;
                channel.effect_rate = p;
                break;
            // Without a full note this changes nothing, and its parameter is ignored: whatever
            // effect is running goes on at its old rate.
            case slot_command::kTonePortamento:
                break;
            case slot_command::kFrequencyAdjust:
                channel.effect = kEffectNone;
                channel.pitch_offset = static_cast<int16_t>(kFrequencyAdjustStep * p);
                break;
            // vibrato_position is left alone, so repeating the command on later rows does not
            // restart the wave.
            case slot_command::kVibrato:
                channel.effect = kEffectVibrato;
                channel.effect_rate = p;
                break;
            // The next tick already compares against this tempo, so it sets the length of this
            // very row. If several channels set it, the highest-numbered one wins.
            case slot_command::kSetTempo:
                Player().tempo = p;
                if (full) channel.effect = kEffectNone;
                break;
            case slot_command::kPanStep:
                // Other parameters move nothing but still end the running effect.
                if (p <= 1) StepPan(p);
                channel.effect = kEffectNone;
                break;
            case slot_command::kRetrigger:
                channel.effect = kEffectRetrigger;
                channel.retrigger_counter = 0;
                channel.retrigger_count = 0;
                channel.retrigger_interval = p;
                break;
            case slot_command::kNone:
                if (full) channel.effect = kEffectNone;
                break;
            default:  // 8..14: the running effect continues
                break;
        }
        // Comes after the switch because the voice is programmed from the pitch and offset set
        // above.
        ApplySlot(slot, command);
    }
}

void ApplySlot(const Slot& slot, uint8_t command) {
    ChannelState& channel = Current();
    const SlotKind kind = KindOf(slot);
    if (kind == SlotKind::kNull) {
        // The command has ended the effect, so no later tick would send the new offset to the
        // voice; it has to be written here.
        if (command == slot_command::kFrequencyAdjust) SetVoicePitch();
        return;
    }
    channel.volume = SlotVolume(slot);
    if (kind == SlotKind::kVolumeOnly) {
        if (command == slot_command::kFrequencyAdjust) SetVoicePitch();
        SetVoiceVolume();
        return;
    }
    // Sample and volume must both be stored before StartVoice, which sounds the note from the
    // channel state.
    channel.sample = SlotSample(slot);
    StartVoice();
}

void TickEffects() {
    PlayerState& player = Player();
    for (uint16_t c = 0; c < kChannelCount; ++c) {
        player.current_channel = c;
        ChannelState& channel = player.channels[c];
        switch (channel.effect) {
            case kEffectSlideUp:
                SlideUp(channel);
                break;
            case kEffectSlideDown:
                SlideDown(channel);
                break;
            case kEffectTonePortamento:
                TonePortamento(channel);
                break;
            case kEffectVibrato:
                Vibrato(channel);
                break;
            case kEffectRetrigger:
                Retrigger(channel);
                break;
            default:  // none
                break;
        }
    }
}

void PreviewNote(uint8_t channel, uint8_t sample, uint8_t volume, uint8_t note) {
    // The handler also moves current_channel and programs voices, so it must stay out until the
    // note has started.
    pc::InterruptsOff off;
    Player().current_channel = channel;
    ChannelState& state = Current();
    state.pitch = PitchOfNote(note);
    state.sample = sample;
    state.volume = volume;
    state.pitch_offset = 0;
    // Without this, an effect left from the music would go on bending or restarting the previewed
    // note while the Player runs.
    state.effect = kEffectNone;
    StartVoice();
}

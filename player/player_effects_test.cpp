// Effects and voice programming, asserted on the card's voice registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "gus/testing/port_spy.h"
#include "platform/pc/machine.h"
#include "player/player.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "player/player_test_machine.h"

namespace {

using gf1::reg::kFrequency;
using gf1::reg::kPan;
using gf1::reg::kVoiceControl;

using slot_command::kFrequencyAdjust;
using slot_command::kPanStep;
using slot_command::kRetrigger;
using slot_command::kSlideDown;
using slot_command::kSlideUp;
using slot_command::kTonePortamento;
using slot_command::kVibrato;

constexpr uint8_t kC3 = 24;

class PlayerEffectTest : public PlayerMachineTest {
  protected:
    // Sequence of pattern 0 alone, at the given tempo.
    void Play(uint8_t tempo) {
        Song().sequence[0] = 0;
        Song().tempo[0] = tempo;
        StartSequence();
    }
    ChannelState& Channel(int c) { return Player().channels[static_cast<size_t>(c)]; }
    // The largest sample value of the audio rendered since drained_ was last cleared.
    int PeakOfDrained() const {
        int peak = 0;
        for (const audio::Frame& frame : drained_) {
            peak = std::max({peak, std::abs(int{frame.left}), std::abs(int{frame.right})});
        }
        return peak;
    }
};

struct SlideCase {
    uint8_t note;
    uint8_t command;
    uint8_t rate;
    int slide_writes;  // frequency writes after the note's own
    uint16_t final_pitch;
    uint8_t effect_after;
};

class PlayerSlideTest : public PlayerEffectTest, public ::testing::WithParamInterface<SlideCase> {
  protected:
    static constexpr int kSlideTicks = 60;
};

TEST_P(PlayerSlideTest, SlidesUntilTheLimit) {
    const SlideCase c = GetParam();
    Note(0, 0, 0, c.note);
    SetSlotCommand(At(0, 0, 0), c.command, c.rate);
    Play(15);
    const auto frequencies = ValuesOf(VoiceWritesDuring(kSlideTicks, 0), kFrequency);
    ASSERT_FALSE(frequencies.empty());
    EXPECT_EQ(static_cast<int>(frequencies.size()) - 1, c.slide_writes);
    EXPECT_EQ(Channel(0).pitch, c.final_pitch);
    EXPECT_EQ(Channel(0).effect, c.effect_after);
    EXPECT_EQ(frequencies.back(), c.final_pitch / 46);
}

INSTANTIATE_TEST_SUITE_P(
    Slides, PlayerSlideTest,
    ::testing::Values(
        // A#5 by 210 a tick stops once the pitch reaches 65000 (at 65097).
        SlideCase{58, kSlideUp, 15, 15, 65097, kEffectNone},
        // A-5 by 140 a tick reaches 65000 exactly after 47 steps, and stops there.
        SlideCase{57, kSlideUp, 10, 47, 65000, kEffectNone},
        // From B-5 the slide would pass 65535: it stores 65535 and ends.
        SlideCase{59, kSlideUp, 1, 1, 65535, kEffectNone},
        // C-1 (2166) by 210: ten steps to 66, then the step is larger than the pitch.
        SlideCase{0, kSlideDown, 15, 11, 0, kEffectNone},
        // Parameter 0 runs for ever without changing the pitch.
        SlideCase{kC3, kSlideUp, 0, 60, 8663, kEffectSlideUp},
        SlideCase{kC3, kSlideDown, 0, 60, 8663, kEffectSlideDown}));

TEST_F(PlayerEffectTest, TonePortamentoRestartsAtTheOldPitchAndLandsOnTheTarget) {
    struct Case {
        uint8_t target_note;
        uint16_t target_pitch;
        uint8_t parameter;
        std::vector<uint16_t> row_tick_frequencies;  // on the tick that reads the c command
        int ticks_to_target;
    };
    // At its target: ends on the row's tick without a write of its own.
    // Upward by 56 a tick: 8663 -> 9737 takes 20 ticks, the 20th passing it (9783) and landing
    // on it; downward by 840: 7823, then past 7743 onto it.
    for (const Case& c : {Case{kC3, 8663, 4, {188}, 1}, Case{26, 9737, 1, {188, 189}, 20},
                          Case{22, 7743, 15, {188, 170}, 2}}) {
        SetPlayerDefaults();
        ClearPatterns();
        Note(0, 0, 0, kC3);
        Note(0, 1, 0, c.target_note);
        SetSlotCommand(At(0, 1, 0), kTonePortamento, c.parameter);
        Play(0);
        Ticks(1);
        EXPECT_EQ(ValuesOf(VoiceWritesDuring(1, 0), kFrequency), c.row_tick_frequencies)
            << "target note " << int{c.target_note};
        if (c.ticks_to_target > 1) {
            Ticks(c.ticks_to_target - 2);
            EXPECT_EQ(ValuesOf(VoiceWritesDuring(1, 0), kFrequency),
                      std::vector<uint16_t>{static_cast<uint16_t>(c.target_pitch / 46)})
                << "the landing tick writes the target, target note " << int{c.target_note};
        }
        EXPECT_EQ(Channel(0).pitch, c.target_pitch);
        EXPECT_EQ(Channel(0).effect, kEffectNone);
        EXPECT_TRUE(ValuesOf(VoiceWritesDuring(3, 0), kFrequency).empty());
    }
}

TEST_F(PlayerEffectTest, VibratoOffsetsFollowTheWaveAndContinueAcrossCommands) {
    Note(0, 0, 0, kC3);
    SetSlotCommand(At(0, 0, 0), kVibrato, 0);
    Play(15);
    std::vector<int> offsets;
    for (int t = 0; t < 14; ++t) {
        Ticks(1);
        offsets.push_back(Channel(0).pitch_offset);
    }
    // Depth 0: 0 on the non-negative entries, -1 on the negative ones; a 13-tick cycle.
    EXPECT_EQ(offsets, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0}));

    SetPlayerDefaults();
    ClearPatterns();
    for (int row = 0; row < 10; ++row) SetSlotCommand(At(0, row, 0), kVibrato, 15);
    Note(0, 0, 0, kC3);
    Play(0);
    offsets.clear();
    std::vector<uint16_t> frequencies;
    for (int t = 0; t < 10; ++t) {
        const auto writes = ValuesOf(VoiceWritesDuring(1, 0), kFrequency);
        ASSERT_FALSE(writes.empty()) << "tick " << t;
        frequencies.push_back(writes.back());
        offsets.push_back(Channel(0).pitch_offset);
    }
    // A new e command on every row continues the wave: 780 x 15 >> 4 = 731 on the second
    // tick; -1587 gives NOT((1586 x 15) >> 4) = -1487.
    EXPECT_EQ(offsets[1], 731);
    EXPECT_EQ(offsets[3], 1523);
    EXPECT_EQ(offsets[9], -1487);
    EXPECT_EQ(frequencies[9], (8663 - 1487) / 46);
}

TEST_F(PlayerEffectTest, RetriggerRestartsFiveTimesThenEnds) {
    for (const uint8_t interval : {uint8_t{0}, uint8_t{1}, uint8_t{3}}) {
        SetPlayerDefaults();
        Note(0, 0, 0, kC3);
        SetSlotCommand(At(0, 0, 0), kRetrigger, interval);
        Play(15);
        // Counting the row's tick as 0, restarts fall on ticks n, 2n + 1, ..., 5n + 4.
        const int n = interval;
        std::vector<int> starts;
        for (int t = 0; t < 5 * n + 8; ++t) {
            const auto controls = ValuesOf(VoiceWritesDuring(1, 0), kVoiceControl);
            starts.push_back(static_cast<int>(
                std::count(controls.begin(), controls.end(), gus_reg::kVoiceStopped)));
        }
        std::vector<int> expected(starts.size(), 0);
        expected[0] = 1;  // the note itself
        for (int k = 1; k <= 5; ++k) ++expected[static_cast<size_t>(k * (n + 1) - 1)];
        EXPECT_EQ(starts, expected) << "interval " << n;
        EXPECT_EQ(Channel(0).effect, kEffectNone);
    }
}

TEST_F(PlayerEffectTest, PanStepsStayWithinZeroToFifteenAndEndTheEffect) {
    for (int row = 0; row < 13; ++row) SetSlotCommand(At(0, row, 0), kPanStep, 1);
    for (int row = 13; row < 31; ++row) SetSlotCommand(At(0, row, 0), kPanStep, 0);
    // Channel 1: a slide that g2 ends without moving the pan.
    Note(0, 0, 1, kC3);
    SetSlotCommand(At(0, 0, 1), kSlideUp, 1);
    SetSlotCommand(At(0, 1, 1), kPanStep, 2);
    Play(0);
    card_.set_write_log(true);
    Ticks(31);
    std::vector<uint16_t> pans_0;
    std::vector<uint16_t> pans_1;
    for (const gf1::RegisterWrite& write : card_.take_write_log()) {
        if (write.number != kPan) continue;
        (write.voice == 0 ? pans_0 : pans_1).push_back(write.value);
    }
    // From pan 4: right to 15 (two steps past it write nothing), then left to 0.
    std::vector<uint16_t> expected;
    for (uint16_t pan = 5; pan <= 15; ++pan) expected.push_back(pan);
    for (int pan = 14; pan >= 0; --pan) expected.push_back(static_cast<uint16_t>(pan));
    EXPECT_EQ(pans_0, expected);
    EXPECT_EQ(card_.voice(0).pan, 0);
    EXPECT_TRUE(pans_1.empty());
    EXPECT_EQ(card_.voice(1).pan, 11);
    EXPECT_EQ(Channel(1).effect, kEffectNone);
    EXPECT_EQ(Channel(1).pitch, 8663 + 14) << "the slide ran on the first row's tick only";
}

TEST_F(PlayerEffectTest, FrequencyAdjustRetunesAndClampsTheSum) {
    Note(0, 0, 0, kC3);
    SetSlotCommand(At(0, 1, 0), kFrequencyAdjust, 5);  // null slot
    Note(0, 3, 0, 59);                                 // B-5 + 240 clamps to 65535
    SetSlotCommand(At(0, 3, 0), kFrequencyAdjust, 15);
    Play(0);
    Ticks(1);
    EXPECT_EQ(ValuesOf(VoiceWritesDuring(1, 0), kFrequency), (std::vector<uint16_t>{190}));
    EXPECT_TRUE(ValuesOf(VoiceWritesDuring(1, 0), kFrequency).empty());
    EXPECT_EQ(Channel(0).pitch_offset, 0) << "the next row clears the offset";
    EXPECT_EQ(card_.voice(0).frequency, 190) << "the card keeps the retuned frequency";
    EXPECT_EQ(ValuesOf(VoiceWritesDuring(1, 0), kFrequency), (std::vector<uint16_t>{1424}));
}

TEST_F(PlayerEffectTest, MutedChannelFollowsTheMusicWithoutWriting) {
    Player().channel_switches[2] = 0;
    Note(0, 0, 2, kC3, 0, 9);
    SetSlotCommand(At(0, 0, 2), kSlideUp, 3);
    At(0, 1, 2) = Slot{kVolumeOnlySlot, 0xF5, 0x32};  // volume 5, d2
    SetSlotCommand(At(0, 2, 2), kPanStep, 1);
    Note(0, 3, 2, 30, 0, 7);
    SetSlotCommand(At(0, 3, 2), kRetrigger, 0);
    Note(0, 6, 2, 31, 0, 12);
    Play(0);
    drained_.clear();
    EXPECT_TRUE(VoiceWritesDuring(6, 2).empty());
    EXPECT_EQ(Channel(2).volume, 7);
    EXPECT_EQ(Channel(2).pitch, NotePitch[30]);
    EXPECT_LE(PeakOfDrained(), 1) << "nothing sounds";
    Player().channel_switches[2] = 1;
    Ticks(1);
    EXPECT_EQ(card_.voice(2).voice_control, gus_reg::kVoiceLoop) << "sounds from its next note";
    EXPECT_EQ(card_.voice(2).frequency, NotePitch[31] / kPitchDivisor);
    EXPECT_EQ(card_.voice(2).volume >> 4, VolumeTargets[12]);
    drained_.clear();
    Ticks(2);
    EXPECT_GT(PeakOfDrained(), 1000);
}

TEST_F(PlayerEffectTest, VolumeZeroRampsToFour) {
    Note(0, 0, 0, kC3, 0, 15);
    At(0, 1, 0) = Slot{kVolumeOnlySlot, 0xF0, kNoCommand};
    Note(0, 0, 1, kC3, 0, 0);
    Play(0);
    Ticks(1);
    EXPECT_EQ(card_.voice(0).volume >> 4, 0xDE);
    EXPECT_EQ(card_.voice(1).volume >> 4, 0x04);
    Ticks(1);
    EXPECT_EQ(card_.voice(0).volume >> 4, 0x04);
    EXPECT_EQ(card_.voice(0).ramp_start, 0x04);
}

TEST_F(PlayerEffectTest, NoteOfASampleNotInCardMemoryStartsNothing) {
    Settings().sanity_checking = 0;
    Note(0, 0, 0, kC3, 5, 10);
    Play(0);
    EXPECT_TRUE(VoiceWritesDuring(2, 0).empty());
    EXPECT_EQ(Channel(0).sample, 5);
    EXPECT_EQ(Channel(0).volume, 10);
    EXPECT_EQ(Channel(0).pitch, 8663);
}

TEST_F(PlayerEffectTest, WhichSlotsEndARunningEffect) {
    struct Case {
        const char* what;
        Slot slot;
        uint8_t command;  // 15: no command
        bool effect_runs_on;
    };
    const Slot null_slot{};
    const Slot volume_only{kVolumeOnlySlot, 0xF9, kNoCommand};
    Slot full{};
    SetSlotNote(full, 30, 0, 9);
    // f and no command end it on a full slot only; c, 8..14 and a null slot's nothing carry it.
    for (const Case& c :
         {Case{"null, none", null_slot, 15, true}, Case{"null, f", null_slot, 5, true},
          Case{"volume-only, f", volume_only, 5, true},
          Case{"volume-only, none", volume_only, 15, true}, Case{"full, f", full, 5, false},
          Case{"full, none", full, 15, false}, Case{"null, c", null_slot, kTonePortamento, true},
          Case{"null, 8", null_slot, 8, true}, Case{"full, 14", full, 14, true},
          Case{"volume-only, 11", volume_only, 11, true}}) {
        SetPlayerDefaults();
        ClearPatterns();
        Note(0, 0, 0, kC3);
        SetSlotCommand(At(0, 0, 0), kSlideUp, 1);
        At(0, 1, 0) = c.slot;
        if (c.command != 15) SetSlotCommand(At(0, 1, 0), c.command, 0);
        Play(0);
        Ticks(2);
        EXPECT_EQ(Channel(0).effect, c.effect_runs_on ? kEffectSlideUp : kEffectNone) << c.what;
    }
}

TEST_F(PlayerEffectTest, NoteStartWritesTheVoiceInTheCardsOrder) {
    using namespace gus_reg;
    using Writes = std::vector<std::pair<uint8_t, uint16_t>>;  // register, value
    const SampleEntry& entry = Song().samples[0];
    const auto high = [](int32_t a) { return static_cast<uint16_t>(a >> 7); };
    const auto low = [](int32_t a) { return static_cast<uint16_t>((a & 0x7F) << 9); };
    // Stop the ramp (3), its limits, rate 0x3F, then the direction starts it.
    const auto ramp = [](uint8_t start, uint8_t end, uint8_t direction) {
        return Writes{{kVolumeControl, 0x03},
                      {kRampStart, start},
                      {kRampEnd, end},
                      {kRampRate, 0x3F},
                      {kVolumeControl, direction}};
    };
    const auto body = [&](uint16_t frequency) {
        return Writes{{kVoiceControl, 0x03},
                      {kFrequency, frequency},
                      {kPositionHigh, high(entry.start)},
                      {kPositionLow, low(entry.start)},
                      {kLoopStartHigh, high(entry.loop_start)},
                      {kLoopStartLow, low(entry.loop_start)},
                      {kEndHigh, high(entry.end)},
                      {kEndLow, low(entry.end)}};
    };
    const auto concat = [](std::initializer_list<Writes> parts) {
        Writes all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto start_writes = [&](uint8_t volume, uint8_t note) {
        card_.take_write_log();
        card_.set_write_log(true);
        PreviewNote(3, 0, volume, note);
        card_.set_write_log(false);
        Writes writes;
        for (const gf1::RegisterWrite& write : card_.take_write_log()) {
            EXPECT_EQ(write.voice, 3);
            writes.emplace_back(write.number, write.value);
        }
        return writes;
    };
    // From silence (read back as 0, clamped to 4) up to the fade level, then up to volume 15.
    EXPECT_EQ(start_writes(15, 31), concat({ramp(0x04, 0x20, 0x00),
                                            body(12995 / 46),
                                            ramp(0x20, 0xDE, 0x00),
                                            {{kVoiceControl, 0x08}}}));
    // Sounding at 0xDE: down to the fade level, then down to volume 0's 0x04.
    EXPECT_EQ(start_writes(0, 24), concat({ramp(0x20, 0xDE, 0x40),
                                           body(8663 / 46),
                                           ramp(0x04, 0x20, 0x40),
                                           {{kVoiceControl, 0x08}}}));
    // A volume read back above 0xFD ramps from 0xFD.
    {
        pc::InterruptsOff off;
        GusSelectVoice(3);
        GusWrite16(gus_reg::kVolume, 0xFFF0);
    }
    const Writes from_top = start_writes(15, 31);
    ASSERT_GE(from_top.size(), 5u);
    EXPECT_EQ(Writes(from_top.begin(), from_top.begin() + 5), ramp(0x20, 0xFD, 0x40));
}

TEST_F(PlayerEffectTest, PreviewNoteStartsTheVoiceAtOnce) {
    Channel(3).effect = kEffectVibrato;
    Channel(3).pitch_offset = 300;
    PreviewNote(3, 0, 15, 31);
    const gf1::VoiceSnapshot voice = card_.voice(3);
    EXPECT_EQ(voice.voice_control, gus_reg::kVoiceLoop);
    EXPECT_EQ(voice.frequency, 12995 / 46);
    EXPECT_EQ(voice.volume >> 4, 0xDE);
    EXPECT_EQ(voice.address(), static_cast<uint32_t>(Song().samples[0].start));
    EXPECT_EQ(voice.loop_end_address(), static_cast<uint32_t>(Song().samples[0].end));
    EXPECT_EQ(Channel(3).effect, kEffectNone);
    EXPECT_EQ(Channel(3).pitch_offset, 0);
    EXPECT_EQ(Player().stopped.load(), 1);
}

// The pitch of every note, through the frequency value a note start writes (pitch / 46).
TEST_F(PlayerEffectTest, NotesStartAtTheirPitch) {
    constexpr uint16_t kPitches[60] = {
        2166,  2300,  2453,  2607,  2760,  2913,  3067,  3258,  3450,  3642,  3872,  4102,
        4332,  4600,  4868,  5175,  5482,  5788,  6133,  6517,  6900,  7283,  7743,  8203,
        8663,  9200,  9737,  10312, 10925, 11577, 12267, 12995, 13800, 14605, 15487, 16407,
        17365, 18400, 19473, 20623, 21850, 23153, 24533, 25990, 27600, 29210, 30973, 32813,
        34730, 36800, 38947, 41247, 43700, 46307, 49067, 51980, 55200, 58420, 61947, 65535};
    for (uint8_t note = 0; note < 60; ++note) {
        PreviewNote(2, 0, 15, note);
        EXPECT_EQ(card_.voice(2).frequency, kPitches[note] / 46) << "note " << int{note};
        EXPECT_EQ(Channel(2).pitch, kPitches[note]) << "note " << int{note};
    }
}

// The card volume each channel volume ramps to (its upper eight bits).
TEST_F(PlayerEffectTest, VolumesRampToTheirTargets) {
    constexpr uint8_t kTargets[16] = {0x04, 0x90, 0xA8, 0xB6, 0xBE, 0xC3, 0xC7, 0xCB,
                                      0xCF, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE};
    for (uint8_t volume = 0; volume < 16; ++volume) {
        PreviewNote(5, 0, volume, 24);
        EXPECT_EQ(card_.voice(5).volume >> 4, kTargets[volume]) << "volume " << int{volume};
    }
}

// Vibrato of depth 15 over one cycle: v x 15 >> 4, and NOT((NOT v) x 15 >> 4) below 0.
TEST_F(PlayerEffectTest, VibratoFollowsTheWave) {
    constexpr int kWave[13] = {0,    780,   1369,  1625,  1472,  972, 230,
                               -576, -1228, -1587, -1561, -1152, -448};
    Note(0, 0, 0, kC3);
    SetSlotCommand(At(0, 0, 0), kVibrato, 15);
    Play(15);
    for (int t = 0; t < 26; ++t) {
        const auto frequencies = ValuesOf(VoiceWritesDuring(1, 0), kFrequency);
        const int v = kWave[t % 13];
        const int offset = v >= 0 ? (v * 15) >> 4 : ~((~v * 15) >> 4);
        EXPECT_EQ(Channel(0).pitch_offset, offset) << "tick " << t;
        ASSERT_FALSE(frequencies.empty()) << "tick " << t;
        EXPECT_EQ(frequencies.back(), (8663 + offset) / 46) << "tick " << t;
    }
}

// PreviewNote runs from the event loop; an interrupt between one of its selects and the data
// access would send that access to another voice or register.
TEST_F(PlayerEffectTest, PreviewNoteIsNotSplitByTheInterruptHandler) {
    machine_.vectors().set(IrqVectorTable[kIrq], {&IntrudingHandler, nullptr});
    PortSpy spy(machine_, card_, kBasePort);
    spy.interrupt_line = kIrq;
    GusSelectVoice(0);
    const int before = spy.delivered;
    ASSERT_GT(before, 0) << "the handler arrives after a select made with interrupts on";
    PreviewNote(1, 0, 15, 31);
    EXPECT_EQ(spy.delivered, before);
    const gf1::VoiceSnapshot voice = card_.voice(1);
    EXPECT_EQ(voice.frequency, 12995 / 46);
    EXPECT_EQ(voice.voice_control, 0x08);
    EXPECT_EQ(voice.volume >> 4, 0xDE);
    EXPECT_EQ(voice.address(), static_cast<uint32_t>(Song().samples[0].start));
    EXPECT_EQ(card_.voice(7).frequency, 0) << "voice 7 untouched";
}

}  // namespace

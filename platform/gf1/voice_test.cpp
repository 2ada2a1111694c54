#include "platform/gf1/voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gf1/card_fixture.h"
#include "platform/gf1/mixer.h"

namespace gf1 {
namespace {

using testing::CardFixture;

constexpr uint32_t kSampleStart = 0x1000;
constexpr int kSineLength = 64;

class VoiceTest : public ::testing::Test {
  protected:
    VoiceTest() { f.run_chip(); }

    // One period of a sine at kSampleStart, repeated once more so the interpolation at the
    // loop end reads the first cell.
    void load_sine() {
        for (int i = 0; i <= kSineLength; ++i) {
            const double s = std::sin(2 * std::numbers::pi * i / kSineLength);
            f.poke(kSampleStart + static_cast<uint32_t>(i),
                   static_cast<uint8_t>(static_cast<int8_t>(std::lround(100 * s))));
        }
    }

    // Voice `v` at full volume and pan `pan`, playing [start, end] with the given control.
    void start_voice(int v, uint32_t start, uint32_t loop_start, uint32_t end, uint16_t fc,
                     uint8_t voice_control, uint8_t pan = 7) {
        f.select_voice(v);
        f.write8(reg::kVoiceControl, control::kHalted);
        f.write16(reg::kFrequency, fc);
        f.write_address(reg::kPositionHigh, reg::kPositionLow, start);
        f.write_address(reg::kLoopStartHigh, reg::kLoopStartLow, loop_start);
        f.write_address(reg::kEndHigh, reg::kEndLow, end);
        f.write16(reg::kVolume, 0xFFF0);
        f.write8(reg::kPan, pan);
        f.write8(reg::kVoiceControl, voice_control);
    }

    CardFixture f;
};

TEST_F(VoiceTest, ALoopingVoiceAtFc188Plays8096SamplesPerSecond) {
    load_sine();
    start_voice(0, kSampleStart, kSampleStart, kSampleStart + kSineLength, 188, control::kLoop);
    f.clock.step(44100);
    const std::vector<audio::Frame> frames = f.drain();
    ASSERT_EQ(frames.size(), 44100u);
    // Rising zero crossings of the left channel: one per loop of kSineLength samples.
    std::vector<size_t> rising;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i - 1].left < 0 && frames[i].left >= 0) rising.push_back(i);
    }
    ASSERT_GE(rising.size(), 100u);
    const double period_frames = static_cast<double>(rising.back() - rising.front()) /
                                 static_cast<double>(rising.size() - 1);
    const double samples_per_second = kSineLength * 44100.0 / period_frames;
    EXPECT_NEAR(samples_per_second, 8096.5, 2.0);
    // The loop keeps the voice inside [loop start, end].
    const VoiceSnapshot v = f.card.voice(0);
    EXPECT_GE(v.address(), kSampleStart);
    EXPECT_LE(v.address(), kSampleStart + kSineLength);
    EXPECT_EQ(v.voice_control & control::kStopped, 0);
}

TEST_F(VoiceTest, ANonLoopingVoiceStopsPastItsEndAndSetsBit0) {
    load_sine();
    const uint32_t end = kSampleStart + 40;
    start_voice(0, kSampleStart, kSampleStart, end, 1024, 0x00);  // one sample per frame
    f.clock.step(40);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kVoiceControl) & control::kStopped, 0)
        << "the end address itself still plays";
    EXPECT_EQ(f.card.voice(0).position, end << kPositionFractionBits);
    f.clock.step(1);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kVoiceControl), control::kStopped);
    EXPECT_EQ(f.card.voice(0).position, end << kPositionFractionBits)
        << "stays at its last position";
    f.clock.step(100);
    EXPECT_EQ(f.card.voice(0).position, end << kPositionFractionBits);
    // The position reads back in the split register form.
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kPositionHigh), end >> 7);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kPositionLow), (end & 0x7F) << 9);
}

TEST_F(VoiceTest, LoopGoesOnAtLoopStartPlusTheOvershoot) {
    start_voice(0, kSampleStart, kSampleStart + 8, kSampleStart + 16, 3 * 1024, control::kLoop);
    f.clock.step(6);  // positions 0, 3, ..., 15, then 18 = end + 2
    EXPECT_EQ(f.card.voice(0).position, (kSampleStart + 8 + 2) << kPositionFractionBits);
}

TEST_F(VoiceTest, ARampAtRate3FFrom04ToDEEndsAfter56Frames) {
    f.select_voice(3);
    f.write16(reg::kVolume, 0x0400);
    f.write8(reg::kRampStart, 0x04);
    f.write8(reg::kRampEnd, 0xDE);
    f.write8(reg::kRampRate, 0x3F);
    f.write8(reg::kVolumeControl, 0x00);
    // Each poll of the running ramp lets one frame pass.
    const uint64_t before = f.card.frames_elapsed();
    int polls = 0;
    while ((f.read8(reg::kReadForm | reg::kVolumeControl) & control::kStopped) == 0) ++polls;
    EXPECT_EQ(f.card.frames_elapsed() - before, 56u);
    EXPECT_EQ(polls, 55);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kVolume), 0xDE00);
    // A stopped ramp's register reads without time passing.
    f.read8(reg::kReadForm | reg::kVolumeControl);
    EXPECT_EQ(f.card.frames_elapsed() - before, 56u);
    EXPECT_EQ(f.fifo.size(), 56u) << "the frames passed are rendered";
}

TEST_F(VoiceTest, RampsDownAndAtSlowerRates) {
    struct Case {
        uint16_t volume;
        uint8_t start, end, rate, control;
        uint64_t frames;
        uint16_t final_volume;
    };
    for (const Case c : {Case{0xDE00, 0x20, 0xFF, 0x3F, 0x40, 49, 0x2000},
                         Case{0x0400, 0x04, 0x10, 0x41, 0x00, 8 * 193, 0x1000},
                         // Landing on the end is still inside: the 17th step passes it.
                         Case{0x0400, 0x04, 0x05, 0x81, 0x00, 64 * 17, 0x0500}}) {
        f.select_voice(1);
        f.write8(reg::kVolumeControl, control::kHalted);
        f.write16(reg::kVolume, c.volume);
        f.write8(reg::kRampStart, c.start);
        f.write8(reg::kRampEnd, c.end);
        f.write8(reg::kRampRate, c.rate);
        f.write8(reg::kVolumeControl, c.control);
        f.clock.step(c.frames - 1);
        EXPECT_EQ(f.card.voice(1).volume_control & control::kStopped, 0) << int{c.rate};
        f.clock.step(1);
        EXPECT_EQ(f.card.voice(1).volume_control & control::kStopped, control::kStopped)
            << int{c.rate};
        EXPECT_EQ(f.read16(reg::kReadForm | reg::kVolume), c.final_volume) << int{c.rate};
    }
}

// A stopped voice still sounds its current cell; with pan at either end the far side is
// silent.
TEST_F(VoiceTest, PanEndsSilenceTheOtherSide) {
    f.poke(kSampleStart, 0x40);
    f.poke(kSampleStart + 1, 0x40);
    for (const uint8_t pan : {uint8_t{0}, uint8_t{15}}) {
        start_voice(0, kSampleStart, kSampleStart, kSampleStart, 0, control::kHalted, pan);
        f.drain();
        f.clock.step(100);
        const std::vector<audio::Frame> frames = f.drain();
        ASSERT_EQ(frames.size(), 100u);
        for (const audio::Frame& frame : frames) {
            const int16_t near = pan == 0 ? frame.left : frame.right;
            const int16_t far = pan == 0 ? frame.right : frame.left;
            ASSERT_EQ(far, 0) << "pan " << int{pan};
            ASSERT_EQ(near, (0x4000 * 32704) >> 15) << "pan " << int{pan};
        }
    }
}

// While its volume ramps one step a frame, each frame sounds at the volume it has reached.
TEST_F(VoiceTest, ARampingVoiceSoundsEachFrameAtItsOwnVolume) {
    f.poke(kSampleStart, 0x40);
    f.poke(kSampleStart + 1, 0x40);
    start_voice(0, kSampleStart, kSampleStart, kSampleStart, 0, control::kHalted, 0);
    f.write16(reg::kVolume, 0x8000);
    f.write8(reg::kRampStart, 0x80);
    f.write8(reg::kRampEnd, 0xC0);
    f.write8(reg::kRampRate, 0x3F);
    f.write8(reg::kVolumeControl, 0x00);
    f.drain();
    f.clock.step(80);
    const std::vector<audio::Frame> frames = f.drain();
    ASSERT_EQ(frames.size(), 80u);
    const MixTables& tables = MixTables::get();
    for (int i = 0; i < 80; ++i) {
        const int32_t volume = std::min(0x800 + 63 * i, 0xC00);
        ASSERT_EQ(frames[i].left, (0x4000 * tables.side_gain(volume, 0)) >> 15) << "frame " << i;
    }
}

TEST_F(VoiceTest, MutedOutputIsSilentWhileTimePasses) {
    load_sine();
    start_voice(0, kSampleStart, kSampleStart, kSampleStart + kSineLength, 1024, control::kLoop);
    const auto all_silent = [](const std::vector<audio::Frame>& frames) {
        for (const audio::Frame& frame : frames) {
            if (frame.left != 0 || frame.right != 0) return false;
        }
        return !frames.empty();
    };
    f.clock.step(200);
    EXPECT_FALSE(all_silent(f.drain()));
    // Line out off at the mixer.
    pc::outb(f.at(port::kMixControl), mix::kLatchesOn | mix::kLineOutOff);
    f.clock.step(200);
    EXPECT_TRUE(all_silent(f.drain()));
    // The voice went on meanwhile.
    EXPECT_EQ(f.card.voice(0).address(), kSampleStart + 400 - kSineLength * 6);
    // DAC off in the reset register.
    pc::outb(f.at(port::kMixControl), mix::kLatchesOn);
    f.write8(reg::kReset, reset::kRun);
    f.clock.step(200);
    EXPECT_TRUE(all_silent(f.drain()));
}

TEST_F(VoiceTest, SeveralVoicesSumAndClip) {
    f.poke(kSampleStart, 0x7F);
    f.poke(kSampleStart + 1, 0x7F);
    for (int v = 0; v < 4; ++v)
        start_voice(v, kSampleStart, kSampleStart, kSampleStart, 0, control::kHalted, 0);
    f.clock.step(10);
    const std::vector<audio::Frame> frames = f.drain();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[0].left, INT16_MAX);
    EXPECT_EQ(frames[0].right, 0);
}

// A stopped voice holding a level adds it to every frame, whether or not another voice moves
// in the same block, and across block boundaries: 64 x 256 at full volume and pan 7 is
// 16384 x 18368 >> 15 = 9184 on the left (lowered by 14 x 16) and 16384 x 16352 >> 15 = 8176 on
// the right (lowered by 16 x 16).
TEST_F(VoiceTest, AStoppedVoiceAddsItsLevelToEveryFrame) {
    f.poke(0x2000, 64);
    f.poke(0x2001, 64);
    start_voice(1, 0x2000, 0x2000, 0x2000, 0, control::kHalted);
    f.clock.step(1500);
    for (const audio::Frame& frame : f.drain()) {
        ASSERT_EQ(frame.left, 9184);
        ASSERT_EQ(frame.right, 8176);
    }
    // The same with a moving voice: the sum is the moving voice's output plus the level.
    CardFixture alone;
    alone.run_chip();
    const auto start_moving = [](CardFixture& c) {
        for (int i = 0; i <= kSineLength; ++i) {
            const double s = std::sin(2 * std::numbers::pi * i / kSineLength);
            c.poke(kSampleStart + static_cast<uint32_t>(i),
                   static_cast<uint8_t>(static_cast<int8_t>(std::lround(50 * s))));
        }
        c.select_voice(0);
        c.write8(reg::kVoiceControl, control::kHalted);
        c.write16(reg::kFrequency, 700);
        c.write_address(reg::kPositionHigh, reg::kPositionLow, kSampleStart);
        c.write_address(reg::kLoopStartHigh, reg::kLoopStartLow, kSampleStart);
        c.write_address(reg::kEndHigh, reg::kEndLow, kSampleStart + kSineLength);
        c.write16(reg::kVolume, 0xFFF0);
        c.write8(reg::kPan, 7);
        c.write8(reg::kVoiceControl, control::kLoop);
    };
    start_moving(alone);
    pc::UseMachine(&f.machine);
    start_moving(f);
    pc::UseMachine(&alone.machine);
    alone.clock.step(1500);
    pc::UseMachine(&f.machine);
    f.clock.step(1500);
    const std::vector<audio::Frame> with_level = f.drain();
    const std::vector<audio::Frame> without = alone.drain();
    ASSERT_EQ(with_level.size(), without.size());
    for (size_t i = 0; i < with_level.size(); ++i) {
        ASSERT_EQ(with_level[i].left, without[i].left + 9184) << "frame " << i;
        ASSERT_EQ(with_level[i].right, without[i].right + 8176) << "frame " << i;
    }
}

TEST_F(VoiceTest, EnteringResetStopsVoicesAndZeroesVolumes) {
    load_sine();
    start_voice(2, kSampleStart, kSampleStart, kSampleStart + kSineLength, 1024, control::kLoop);
    f.write8(reg::kReset, 0x00);
    f.write8(reg::kReset, reset::kRun);
    f.select_voice(2);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kVoiceControl), control::kHalted);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kVolumeControl), control::kHalted);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kVolume), 0);
}

// The wave interrupt: a voice with bit 5 set reaching its end sets its pending bit and raises
// the line; the IRQ source register names the voice and acknowledges it.
TEST_F(VoiceTest, WaveInterruptIsReportedByTheIrqSourceRegister) {
    int count = 0;
    f.machine.vectors().set(pc::InterruptController::vector_of(testing::kTestIrqLine),
                            {[](void* n) { ++*static_cast<int*>(n); }, &count});
    pc::outb(pc::InterruptController::kMasterMask, 0x00);
    start_voice(6, kSampleStart, kSampleStart, kSampleStart + 10, 1024, control::kIrqEnable);
    f.clock.step(11);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(f.card.frames_elapsed(), 11u);
    EXPECT_EQ(f.card.globals().irq_status, irq::kWave);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kIrqSource), irq_source::kNoVolumeIrq | 6);
    EXPECT_EQ(f.card.globals().irq_status, 0);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kIrqSource), irq_source::kNothingPending);
}

}  // namespace
}  // namespace gf1

namespace gf1 {
namespace {

// A ramp wait passes its frames without rendering them at once; what is rendered later must be
// the very frames a plain render of the same length gives.
TEST(RampWait, RendersTheFramesItLetsPassLikeThePlainClock) {
    // The fixtures' port helpers act on the current machine.
    const auto set_up = [](testing::CardFixture& f) {
        pc::UseMachine(&f.machine);
        f.run_chip();
        for (uint32_t i = 0; i <= 64; ++i)
            f.poke(0x2000 + i, static_cast<uint8_t>(static_cast<int8_t>((i * 37) % 200 - 100)));
        for (int v = 0; v < 2; ++v) {
            f.select_voice(v);
            f.write8(reg::kVoiceControl, control::kHalted);
            f.write16(reg::kFrequency, static_cast<uint16_t>(700 + 300 * v));
            f.write_address(reg::kPositionHigh, reg::kPositionLow, 0x2000);
            f.write_address(reg::kLoopStartHigh, reg::kLoopStartLow, 0x2000);
            f.write_address(reg::kEndHigh, reg::kEndLow, 0x2040);
            f.write16(reg::kVolume, 0xF000);
            f.write8(reg::kPan, static_cast<uint8_t>(3 + 8 * v));
            f.write8(reg::kVoiceControl, control::kLoop);
        }
        // Voice 1 ramps down from 0xF0 to 0x20 while both play.
        f.write8(reg::kRampStart, 0x20);
        f.write8(reg::kRampEnd, 0xF0);
        f.write8(reg::kRampRate, 0x3F);
        f.write8(reg::kVolumeControl, control::kDecreasing);
    };
    testing::CardFixture waited;
    testing::CardFixture clocked;
    set_up(waited);
    set_up(clocked);
    pc::UseMachine(&waited.machine);
    const uint64_t start = waited.card.frames_elapsed();
    while ((waited.read8(reg::kReadForm | reg::kVolumeControl) & control::kStopped) == 0) {
    }
    const uint64_t passed = waited.card.frames_elapsed() - start;
    EXPECT_GT(passed, 50u);
    EXPECT_EQ(waited.fifo.size(), 0u) << "owed, not yet rendered";
    EXPECT_EQ(waited.read16(reg::kReadForm | reg::kVolume), 0x2000) << "the ramp ended";
    clocked.card.render(passed);
    ASSERT_EQ(waited.fifo.size(), passed);
    ASSERT_EQ(clocked.fifo.size(), passed);
    std::vector<audio::Frame> a(passed), b(passed);
    waited.fifo.pop(a.data(), passed);
    clocked.fifo.pop(b.data(), passed);
    for (size_t i = 0; i < passed; ++i) {
        EXPECT_EQ(a[i].left, b[i].left) << "frame " << i;
        EXPECT_EQ(a[i].right, b[i].right) << "frame " << i;
    }
    EXPECT_EQ(waited.card.voice(1).volume, clocked.card.voice(1).volume);
    EXPECT_EQ(waited.card.voice(0).position, clocked.card.voice(0).position);
}

// The position moves by fc / 1024 a frame with bit 0 of the frequency counted: fc 3 moves three
// samples in 1024 frames.
TEST_F(VoiceTest, FrequencyCountsItsLowestBit) {
    start_voice(0, kSampleStart, kSampleStart, kSampleStart + 100, 3, 0x00);
    f.clock.step(1024);
    EXPECT_EQ(f.card.voice(0).address(), kSampleStart + 3);
    EXPECT_EQ(f.card.voice(0).position, (kSampleStart + 3) << kPositionFractionBits);
}

}  // namespace
}  // namespace gf1

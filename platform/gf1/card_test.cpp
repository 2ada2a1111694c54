/*
 * Drives the card through its I/O ports as a program would and compares the result with the card's
 * own snapshots, its frame count and the interrupt controller. The short tests each pin one rule:
 * port mapping, register fields, output rate, write log and latch codes. The long one sends random
 * traffic and checks what must hold whatever was written. Frames pass when the fixture's clock is
 * stepped, so a test that depends on card time steps it before looking.
 */
#include "platform/gf1/card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/gf1/card_fixture.h"

namespace gf1 {
namespace {

using testing::CardFixture;

TEST(Card, MapsItsPortsAtTheSettingAndUnmapsThem) {
    pc::TestDos dos;
    pc::Machine machine(dos);
    audio::FrameFifo fifo(1024);
    {
        // The inner scope destroys the card while the machine lives on, so the last check can see
        // that its ports went back to open bus.
        Card card(machine, CardSetting{0x240, 512}, fifo);
        machine.bus().out8(0x240 + port::kVoiceSelect, 9);
        EXPECT_EQ(machine.bus().in8(0x240 + port::kVoiceSelect), 9);
        EXPECT_EQ(machine.bus().in8(0x240 + port::kIrqStatus), 0);
        EXPECT_EQ(machine.bus().in8(0x220 + port::kVoiceSelect), pc::PortBus::kOpenBus8);
        // 0x350 is the first port past the upper block, which runs from base + 0x100 to base +
        // 0x10F.
        EXPECT_EQ(machine.bus().in8(0x240 + 0x110), pc::PortBus::kOpenBus8);
    }
    EXPECT_EQ(machine.bus().in8(0x240 + port::kVoiceSelect), pc::PortBus::kOpenBus8);
}

TEST(Card, RegisterReadBackAndDataPortForms) {
    CardFixture f;
    f.run_chip();
    // A word at voice select sets voice select and register select together.
    pc::outw(f.at(port::kVoiceSelect), static_cast<uint16_t>(reg::kFrequency << 8 | 4));
    EXPECT_EQ(f.card.globals().voice_select, 4);
    EXPECT_EQ(f.card.globals().register_select, reg::kFrequency);
    // A 16-bit register through its two bytes.
    pc::outb(f.at(port::kDataLow), 0x34);
    pc::outb(f.at(port::kDataHigh), 0x12);
    EXPECT_EQ(f.card.voice(4).frequency, 0x1234);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kFrequency), 0x1234);
    // Loop limits keep a four-bit fraction; the current position all nine bits.
    f.write16(reg::kLoopStartLow, 0xFFFF);
    // The low word holds seven address bits above the nine fraction bits. A limit keeps the top
    // four of those nine, so eleven bits survive and the lowest five read 0: 0xFFE0.
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kLoopStartLow), 0xFFE0);
    f.write16(reg::kPositionLow, 0xFFFF);
    f.write16(reg::kPositionHigh, 0xFFFF);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kPositionLow), 0xFFFF);
    // Thirteen address bits come from the high word and seven from the low one, which makes the 20
    // bits of the address 0xFFFFF checked next.
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kPositionHigh), 0x1FFF);
    EXPECT_EQ(f.card.voice(4).address(), 0xFFFFFu);
    // Pan keeps the low four bits.
    f.write8(reg::kPan, 0xFB);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kPan), 11);
    f.write8(reg::kActiveVoices, 0x0D);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kActiveVoices) & 0x1F, 0x0D);
    // The acknowledge reads are harmless.
    EXPECT_EQ(f.read8(reg::kDmaControl) & dma_control::kIrqPending, 0);
    EXPECT_EQ(f.read8(reg::kReadForm | reg::kIrqSource), irq_source::kNothingPending);
    f.read8(reg::kSamplingControl);
}

TEST(Card, ActiveVoicesSetTheOutputRate) {
    CardFixture f;
    EXPECT_EQ(f.card.output_rate_hz(), 44100);
    f.write8(reg::kActiveVoices, 31);
    // The register holds the voice count less one: 31 means 32 voices, and 617400 / 32 = 19293.75
    // rounds to 19294. With 14 voices the same division gives 44100.
    EXPECT_EQ(f.card.output_rate_hz(), 19294);
    f.write8(reg::kActiveVoices, 0);  // kept within 14..32
    EXPECT_EQ(f.card.output_rate_hz(), 44100);
}

TEST(Card, TheWriteLogRecordsVoiceRegisterAndFrame) {
    CardFixture f;
    f.run_chip();
    f.card.set_write_log(true);
    f.select_voice(3);
    f.write8(reg::kPan, 9);
    f.clock.step(10);
    f.write16(reg::kFrequency, 188);
    f.card.set_write_log(false);
    // Written after logging stopped, so it must not appear; selecting the voice adds no entry
    // either, which leaves two.
    f.write8(reg::kPan, 2);
    const std::vector<RegisterWrite> log = f.card.take_write_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (RegisterWrite{3, reg::kPan, 9, 0}));
    // The last field is the card time of the write: the pan was set at frame 0, the frequency
    // after ten frames had passed.
    EXPECT_EQ(log[1], (RegisterWrite{3, reg::kFrequency, 188, 10}));
    // Taking the log empties it, so a second call finds nothing.
    EXPECT_TRUE(f.card.take_write_log().empty());
}

// Random port traffic never crashes or hangs and keeps the card consistent: every frame of card
// time (ramp waits included) reaches the output, registers stay within their fields, the IRQ
// line follows the latch, and a reset brings the card back to silence.
TEST(Card, RandomPortTrafficKeepsTheCardConsistent) {
    // Indexed by the low three bits of the IRQ latch; -1 stands for no line.
    constexpr int kLines[8] = {-1, 2, 5, 3, 7, 11, 12, 15};
    CardFixture f;
    f.install_timer_handler();
    f.send_eoi = true;
    // The fixed seed repeats the same traffic on each run, so the step number in a failure message
    // can be reached again.
    std::mt19937 rng(669);
    std::uniform_int_distribution<int> offset(0, 0x1F);
    std::uniform_int_distribution<int> byte(0, 255);
    uint64_t output_frames = 0;
    // A failed ASSERT returns only from this lambda, not from the test, so the loop has to ask for
    // a fatal failure after each call.
    const auto check = [&](int i) {
        for (int v = 0; v < 32; ++v) {
            const VoiceSnapshot voice = f.card.voice(v);
            ASSERT_LT(voice.position, 1u << 30) << "voice " << v << " after " << i;
            ASSERT_LT(voice.loop_start, 1u << 30) << "voice " << v << " after " << i;
            ASSERT_LT(voice.loop_end, 1u << 30) << "voice " << v << " after " << i;
            ASSERT_LE(voice.volume, 0xFFF) << "voice " << v << " after " << i;
            ASSERT_LE(voice.pan, 15) << "voice " << v << " after " << i;
        }
        const GlobalSnapshot g = f.card.globals();
        ASSERT_GE(g.active_voices, 14) << "after " << i;
        ASSERT_LE(g.active_voices, 32) << "after " << i;
        ASSERT_EQ(f.card.output_rate_hz(), std::lround(617400.0 / g.active_voices))
            << "after " << i;
        ASSERT_EQ(g.irq_line, kLines[g.irq_latch & 7]) << "after " << i;
    };
    for (int i = 0; i < 200000; ++i) {
        const int o = offset(rng);
        // Folds 32 offsets onto the two port blocks: 0x00 to 0x0F stay as they are, and 0x10 to
        // 0x1F become 0x100 to 0x10F, so 0x13 gives 0x103.
        const auto p = f.at(static_cast<uint16_t>(o < 0x10 ? o : 0x100 + (o - 0x10)));
        switch (byte(rng) % 5) {
            case 0:
                pc::inb(p);
                break;
            case 1:
                pc::inw(p);
                break;
            case 2:
                pc::outw(p, static_cast<uint16_t>(byte(rng) << 8 | byte(rng)));
                break;
            // Remainders 3 and 4 both land here, which makes byte writes about twice as frequent
            // as each other kind of access.
            default:
                pc::outb(p, static_cast<uint8_t>(byte(rng)));
                break;
        }
        if (i % 1000 == 0) {
            f.clock.step(static_cast<uint64_t>(byte(rng)));
            // Emptied on each round, so that the FIFO has room for the frames of the next one and
            // the drop count can stay 0.
            output_frames += f.drain().size();
            check(i);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Polls of a running volume ramp count their frames before these are mixed. Card time has to
    // move on and pay what is owed before the two totals can be compared.
    f.clock.step(1000);
    output_frames += f.drain().size();
    EXPECT_EQ(output_frames + f.fifo.dropped(), f.card.frames_elapsed());
    EXPECT_EQ(f.fifo.dropped(), 0u);

    f.write8(reg::kReset, 0);
    f.run_chip();
    for (int v = 0; v < 32; ++v) {
        const VoiceSnapshot voice = f.card.voice(v);
        EXPECT_EQ(voice.volume, 0) << "voice " << v;
        // Compared with the whole mask, so every bit in kHalted has to be set, not just one of
        // them.
        EXPECT_EQ(voice.voice_control & control::kHalted, control::kHalted) << "voice " << v;
        EXPECT_EQ(voice.volume_control & control::kHalted, control::kHalted) << "voice " << v;
    }
    const GlobalSnapshot g = f.card.globals();
    EXPECT_FALSE(g.timer1_running);
    EXPECT_FALSE(g.timer2_running);
    EXPECT_EQ(g.irq_status, 0);
}

// The IRQ latch's line codes: 1 -> IRQ 2, 2 -> 5, 3 -> 3, 4 -> 7, 5 -> 11, 6 -> 12, 7 -> 15, 0
// none. A timer expiry raises the selected line.
TEST(Card, IrqLatchCodesSelectTheirLines) {
    constexpr int kLines[8] = {-1, 2, 5, 3, 7, 11, 12, 15};
    for (uint8_t code = 0; code < 8; ++code) {
        // A new card and machine for each code, so no request from the code before is left in the
        // controller.
        CardFixture f;
        f.run_chip();
        // Bit 6 is set only around the next write, which sends the code to the latch that irq_line
        // is derived from.
        pc::outb(f.at(port::kMixControl), 0x4B);
        pc::outb(f.at(port::kIrqDmaControl), code);
        pc::outb(f.at(port::kMixControl), 0x0B);
        EXPECT_EQ(f.card.globals().irq_line, kLines[code]) << "code " << int{code};
        f.start_timer2();
        pc::outb(pc::InterruptController::kMasterMask, 0xFF);  // keep the request pending
        pc::outb(pc::InterruptController::kSlaveMask, 0xFF);
        f.clock.step(500);
        // One request bit per line: code 5 selects IRQ 11 and expects 0x0800, while code 0 selects
        // none and the expiry must leave no request.
        const uint16_t expected = kLines[code] < 0 ? 0 : static_cast<uint16_t>(1 << kLines[code]);
        EXPECT_EQ(f.machine.pic().requests(), expected) << "code " << int{code};
    }
}

}  // namespace
}  // namespace gf1

#include "platform/gf1/card.h"

#include <gtest/gtest.h>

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
        Card card(machine, CardSetting{0x240, 512}, fifo);
        machine.bus().out8(0x240 + port::kVoiceSelect, 9);
        EXPECT_EQ(machine.bus().in8(0x240 + port::kVoiceSelect), 9);
        EXPECT_EQ(machine.bus().in8(0x240 + port::kIrqStatus), 0);
        EXPECT_EQ(machine.bus().in8(0x220 + port::kVoiceSelect), pc::PortBus::kOpenBus8);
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
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kLoopStartLow), 0xFFE0);
    f.write16(reg::kPositionLow, 0xFFFF);
    f.write16(reg::kPositionHigh, 0xFFFF);
    EXPECT_EQ(f.read16(reg::kReadForm | reg::kPositionLow), 0xFFFF);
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
    f.write8(reg::kPan, 2);
    const std::vector<RegisterWrite> log = f.card.take_write_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (RegisterWrite{3, reg::kPan, 9, 0}));
    EXPECT_EQ(log[1], (RegisterWrite{3, reg::kFrequency, 188, 10}));
    EXPECT_TRUE(f.card.take_write_log().empty());
}

// Random port traffic must never crash or hang; reads of a running ramp pass one frame each.
TEST(Card, RandomPortTraffic) {
    CardFixture f;
    f.install_timer_handler();
    f.send_eoi = true;
    std::mt19937 rng(669);
    std::uniform_int_distribution<int> offset(0, 0x1F);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 200000; ++i) {
        const int o = offset(rng);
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
            default:
                pc::outb(p, static_cast<uint8_t>(byte(rng)));
                break;
        }
        if (i % 1000 == 0) {
            f.clock.step(static_cast<uint64_t>(byte(rng)));
            f.drain();
        }
    }
    f.clock.step(1000);
    SUCCEED();
}

}  // namespace
}  // namespace gf1

#include "gus/gus_ports.h"

#include <gtest/gtest.h>

#include "gus/testing/offline_card.h"

namespace {

TEST(GusPorts, AreDerivedFromTheBasePort) {
    ComputeGusPorts(0x240, 7);
    EXPECT_EQ(GusPorts.mix_control, 0x240);
    EXPECT_EQ(GusPorts.irq_status, 0x246);
    EXPECT_EQ(GusPorts.timer_control, 0x248);
    EXPECT_EQ(GusPorts.timer_data, 0x249);
    EXPECT_EQ(GusPorts.irq_dma_control, 0x24B);
    EXPECT_EQ(GusPorts.voice_select, 0x342);
    EXPECT_EQ(GusPorts.register_select, 0x343);
    EXPECT_EQ(GusPorts.data_low, 0x344);
    EXPECT_EQ(GusPorts.data_high, 0x345);
    EXPECT_EQ(GusPorts.dram_data, 0x347);
    EXPECT_EQ(GusPorts.irq, 7);
}

TEST(GusProbe, FindsTheCardOnlyAtItsOwnPort) {
    OfflineCard rig({.base_port = 0x240, .memory_kb = 1024});
    EXPECT_TRUE(GusProbe());
    ComputeGusPorts(0x220, 11);
    EXPECT_FALSE(GusProbe());
}

TEST(GusSizeMemory, MeasuresEachInstalledSize) {
    for (uint32_t kb : {256u, 512u, 768u, 1024u}) {
        OfflineCard rig({.base_port = 0x220, .memory_kb = kb});
        ASSERT_TRUE(GusProbe());
        GusSizeMemory();
        EXPECT_EQ(CardMemorySize, static_cast<int32_t>(kb * 1024)) << kb << " KB";
    }
}

TEST(GusTransfers, FlipBitSevenBothWays) {
    OfflineCard rig;
    const uint8_t bytes[] = {0x00, 0x80, 0xFF, 0x7F};
    GusUpload(bytes, 0x12345, 4);
    EXPECT_EQ(rig.card.peek(0x12345), 0x80);
    EXPECT_EQ(rig.card.peek(0x12346), 0x00);
    EXPECT_EQ(rig.card.peek(0x12347), 0x7F);
    EXPECT_EQ(GusPeek(0x12348), 0xFF) << "peek passes the byte unchanged";
    uint8_t back[4] = {};
    GusDownload(0x12345, back, 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(bytes, bytes + 4));
    GusPoke(0x00010, 0x5A);
    EXPECT_EQ(rig.card.peek(0x00010), 0x5A);
}

TEST(GusReset, StopsVoicesAndSetsThePans) {
    OfflineCard rig;
    GusReset();
    for (uint8_t voice = 0; voice < 13; ++voice) {
        EXPECT_EQ(GusReadPan(voice), voice % 2 == 0 ? 4 : 11) << "voice " << int(voice);
        EXPECT_EQ(rig.card.voice(voice).voice_control & 0x03, 0x03) << "voice " << int(voice);
    }
    const gf1::GlobalSnapshot globals = rig.card.globals();
    EXPECT_EQ(globals.active_voices, 14);
    EXPECT_FALSE(globals.timer2_running);
}

TEST(GusReset, LatchesTheConfiguredIrqLine) {
    OfflineCard rig({}, 5);
    GusReset();
    EXPECT_EQ(rig.card.globals().irq_latch & 0x07, 2);
    EXPECT_EQ(rig.card.globals().irq_line, 5);
    EXPECT_EQ(IrqVectorTable[5], 0x0D);
}

TEST(IrqTables, ListTheLinesTheCardCanUse) {
    for (uint8_t irq = 0; irq < 16; ++irq) {
        const bool usable =
            irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 11 || irq == 12 || irq == 15;
        EXPECT_EQ(IrqSupported(irq), usable) << int(irq);
        EXPECT_EQ(IrqLatchTable[irq] != 0, usable) << int(irq);
    }
    EXPECT_EQ(IrqVectorTable[2], 0x0A);
    EXPECT_EQ(IrqVectorTable[11], 0x73);
    EXPECT_EQ(IrqVectorTable[15], 0x77);
}

struct TickCounter {
    int ticks = 0;
};

void CountingAcknowledge(void* context) {
    ++static_cast<TickCounter*>(context)->ticks;
    GusWrite8(0x45, 0x00);
    pc::outb(GusPorts.data_high, 0x08);
    pc::outb(0x20, 0x20);
    pc::outb(0xA0, 0x20);
}

TEST(GusStartTimer, InterruptsEveryTenPointFiftySixMilliseconds) {
    OfflineCard rig;
    TickCounter counter;
    GusReset();
    rig.machine.vectors().set(IrqVectorTable[11], {CountingAcknowledge, &counter});
    GusStartTimer();
    EXPECT_EQ(rig.machine.pic().masks(), 0x0000);
    rig.Step(44100);  // one second: 1 / 10.56 ms = 94.7 ticks
    EXPECT_EQ(counter.ticks, 94);
    GusReset();
    rig.Step(44100);
    EXPECT_EQ(counter.ticks, 94) << "a reset stops the timer";
}

}  // namespace

/*
 * Checks the card's port layer against an offline card: addresses, probing, memory size,
 * transfers, reset, timer start and interrupt safety. Tests of exact port traffic build the
 * expected list with Write, Read and Delay and compare it with what a PortSpy recorded, so order
 * and count matter as much as values. Other tests inspect the resulting card state. A GusLayers
 * comes first in each test, ahead of the port calls.
 */
#include "gus/gus_ports.h"

#include <gtest/gtest.h>

#include "gus/gus_parts.h"
#include "gus/testing/offline_card.h"
#include "gus/testing/port_spy.h"

namespace {

TEST(GusPorts, AreDerivedFromTheBasePort) {
    const GusLayers session;
    ComputeGusPorts(0x240, 7);
    EXPECT_EQ(GusPorts().mix_control, 0x240);
    EXPECT_EQ(GusPorts().irq_status, 0x246);
    EXPECT_EQ(GusPorts().timer_control, 0x248);
    EXPECT_EQ(GusPorts().timer_data, 0x249);
    EXPECT_EQ(GusPorts().irq_dma_control, 0x24B);
    EXPECT_EQ(GusPorts().voice_select, 0x342);
    EXPECT_EQ(GusPorts().register_select, 0x343);
    EXPECT_EQ(GusPorts().data_low, 0x344);
    EXPECT_EQ(GusPorts().data_high, 0x345);
    EXPECT_EQ(GusPorts().dram_data, 0x347);
    EXPECT_EQ(GusPorts().irq, 7);
}

TEST(GusProbe, FindsTheCardOnlyAtItsOwnPort) {
    const GusLayers session;
    OfflineCard rig({.base_port = 0x240, .memory_kb = 1024});
    EXPECT_TRUE(GusProbe());
    // Only the driver's ports move; the card stays at 0x240, so nothing may answer here.
    ComputeGusPorts(0x220, 11);
    EXPECT_FALSE(GusProbe());
}

TEST(GusSizeMemory, MeasuresEachInstalledSize) {
    const GusLayers session;
    for (uint32_t kb : {256u, 512u, 768u, 1024u}) {
        OfflineCard rig({.base_port = 0x220, .memory_kb = kb});
        ASSERT_TRUE(GusProbe());
        GusSizeMemory();
        EXPECT_EQ(CardMemorySize(), static_cast<int32_t>(kb * 1024)) << kb << " KB";
    }
}

// Flipping bit 7 is its own inverse, so a download restores what an upload changed: 0x7F is stored
// as 0xFF and comes back as 0x7F. GusPeek and GusPoke do not flip.
TEST(GusTransfers, FlipBitSevenBothWays) {
    const GusLayers session;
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

// The card at 0x220, IRQ 11 (latch code 5). Register values go through data high (0x325).
constexpr uint16_t kMix = 0x220;
constexpr uint16_t kIrqStatus = 0x226;
constexpr uint16_t kTimerControl = 0x228;
constexpr uint16_t kTimerData = 0x229;
constexpr uint16_t kIrqDma = 0x22B;
constexpr uint16_t kVoiceSelect = 0x322;
constexpr uint16_t kRegisterSelect = 0x323;
constexpr uint16_t kDataHigh = 0x325;

void Write(std::vector<PortAccess>& list, uint8_t reg, uint8_t value) {
    list.push_back(Out(kRegisterSelect, reg));
    list.push_back(Out(kDataHigh, value));
}
void Read(std::vector<PortAccess>& list, uint8_t reg) {
    list.push_back(Out(kRegisterSelect, reg));
    list.push_back(In(kDataHigh));
}
void Delay(std::vector<PortAccess>& list) {
    for (int i = 0; i < 7; ++i) list.push_back(In(0x300));
}

std::vector<PortAccess> ResetSequence() {
    std::vector<PortAccess> e;
    e.push_back(Out(kMix, 0x0B));
    // 0x4C at 0 holds the chip in reset, at 1 releases it; two delays must follow each write.
    Write(e, 0x4C, 0x00);
    Delay(e);
    Delay(e);
    Write(e, 0x4C, 0x01);
    Delay(e);
    Delay(e);
    Write(e, 0x41, 0x00);
    Write(e, 0x45, 0x00);
    Write(e, 0x49, 0x00);
    // The register holds the count minus one, so 0x0D means 14 voices.
    Write(e, 0x0E, 0x0D);
    // These reads clear interrupt causes left pending; 0x8F is register 0x0F in its read form. The
    // three registers are read again after the voices are stopped.
    e.push_back(In(kIrqStatus));
    Read(e, 0x41);
    Read(e, 0x49);
    Read(e, 0x8F);
    for (uint8_t voice = 0; voice <= 12; ++voice) {
        e.push_back(Out(kVoiceSelect, voice));
        Write(e, 0x00, 0x03);
        Write(e, 0x0D, 0x03);
        // The chip keeps the low four bits of a pan, so 0xFB reads back as 11.
        Write(e, 0x0C, voice % 2 == 0 ? 0x04 : 0xFB);
    }
    Read(e, 0x41);
    Read(e, 0x49);
    Read(e, 0x8F);
    Write(e, 0x4C, 0x07);
    Write(e, 0x4C, 0x07);
    // 0x4B is 0x0B plus 0x40, which turns the next write to 0x22B into an IRQ latch write; 5 is
    // IRQ 11's code. Restoring 0x0B ends that selection.
    e.push_back(Out(kMix, 0x4B));
    e.push_back(Out(kIrqDma, 5));
    e.push_back(Out(kMix, 0x0B));
    Write(e, 0x41, 0x00);
    Write(e, 0x45, 0x00);
    Write(e, 0x49, 0x00);
    e.push_back(Out(kTimerData, 0x80));
    e.push_back(Out(kTimerData, 0x00));
    e.push_back(Out(kMix, 0x0B));
    return e;
}

TEST(GusReset, MakesExactlyTheDocumentedPortAccesses) {
    const GusLayers session;
    OfflineCard rig;
    PortSpy spy(rig.machine, rig.card, 0x220);
    spy.recording = true;
    GusReset();
    EXPECT_EQ(spy.accesses, ResetSequence());
}

TEST(GusDelay, ReadsTheDelayPortSevenTimes) {
    const GusLayers session;
    OfflineCard rig;
    PortSpy spy(rig.machine, rig.card, 0x220);
    spy.recording = true;
    GusDelay();
    EXPECT_EQ(spy.accesses, std::vector<PortAccess>(7, In(0x300)));
}

TEST(GusStartTimer, MakesExactlyTheDocumentedPortAccesses) {
    const GusLayers session;
    OfflineCard rig;
    GusReset();
    PortSpy spy(rig.machine, rig.card, 0x220);
    spy.recording = true;
    GusStartTimer();
    std::vector<PortAccess> e;
    // 0x23 leaves both timer interrupt enables clear while the interrupt controllers are unmasked
    // and sent an end of interrupt. The count 0xDF is loaded before 0x08 enables timer 2's
    // interrupt and 0x02 starts the timer.
    Write(e, 0x45, 0x23);
    e.push_back(Out(0x21, 0x00));
    e.push_back(Out(0xA1, 0x00));
    e.push_back(Out(0x20, 0x20));
    e.push_back(Out(0xA0, 0x20));
    Write(e, 0x47, 0xDF);
    Write(e, 0x45, 0x08);
    e.push_back(Out(kTimerControl, 0x04));
    e.push_back(Out(kTimerData, 0x02));
    e.push_back(Out(kMix, 0x08));
    EXPECT_EQ(spy.accesses, e);
}

// A reset silences a card that was playing: every voice stopped at volume 0, no ramp running.
TEST(GusReset, LeavesEveryVoiceSilent) {
    const GusLayers session;
    OfflineCard rig;
    GusReset();
    // All 32 voices are set playing, though ResetSequence selects only voices 0 to 12 and writes
    // no volume (0x09). The zero volumes, and the stop of voices 13 to 31, must therefore come
    // from holding the chip in reset.
    for (uint8_t voice = 0; voice < 32; ++voice) {
        GusSelectVoice(voice);
        GusWrite16(0x09, 0xFFF0);
        GusWrite8(0x0D, 0x00);
        GusWrite8(0x00, 0x08);
    }
    GusReset();
    for (uint8_t voice = 0; voice < 32; ++voice) {
        const gf1::VoiceSnapshot v = rig.card.voice(voice);
        EXPECT_EQ(v.volume, 0) << "voice " << int{voice};
        EXPECT_EQ(v.voice_control & 0x03, 0x03) << "voice " << int{voice};
        EXPECT_EQ(v.volume_control & 0x01, 0x01) << "voice " << int{voice};
    }
}

TEST(GusReset, StopsVoicesAndSetsThePans) {
    const GusLayers session;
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
    const GusLayers session;
    OfflineCard rig({}, 5);
    GusReset();
    EXPECT_EQ(rig.card.globals().irq_latch & 0x07, 2);
    EXPECT_EQ(rig.card.globals().irq_line, 5);
    EXPECT_EQ(IrqVectorTable[5], 0x0D);
}

TEST(IrqTables, HoldTheVectorAndLatchCodeOfEachLine) {
    const GusLayers session;
    struct Line {
        uint8_t vector;
        uint8_t latch;
    };
    // Lines 2, 3, 5, 7, 11, 12 and 15; every other line holds 0 in both.
    constexpr Line kLines[16] = {{0, 0},    {0, 0},    {0x0A, 1}, {0x0B, 3}, {0, 0}, {0x0D, 2},
                                 {0, 0},    {0x0F, 4}, {0, 0},    {0, 0},    {0, 0}, {0x73, 5},
                                 {0x74, 6}, {0, 0},    {0, 0},    {0x77, 7}};
    for (uint8_t irq = 0; irq < 16; ++irq) {
        EXPECT_EQ(IrqVectorTable[irq], kLines[irq].vector) << "IRQ " << int{irq};
        EXPECT_EQ(IrqLatchTable[irq], kLines[irq].latch) << "IRQ " << int{irq};
        EXPECT_EQ(IrqSupported(irq), kLines[irq].vector != 0) << "IRQ " << int{irq};
    }
}

struct TickCounter {
    int ticks = 0;
};

// Clearing and then setting timer 2's enable acknowledges the tick and rearms it. The second value
// goes straight to data high because GusWrite8 left 0x45 selected. IRQ 11 arrives through both
// controllers, so both get an end of interrupt.
void CountingAcknowledge(void* context) {
    ++static_cast<TickCounter*>(context)->ticks;
    GusWrite8(0x45, 0x00);
    pc::outb(GusPorts().data_high, 0x08);
    pc::outb(0x20, 0x20);
    pc::outb(0xA0, 0x20);
}

// Timer 2 counts from 0xDF to overflow: 256 - 223 = 33 steps of 320 microseconds. The handler is
// installed before the timer starts.
TEST(GusStartTimer, InterruptsEveryTenPointFiftySixMilliseconds) {
    const GusLayers session;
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

// The handler arrives after every voice or register select the operation makes; it must make
// none while the operation keeps interrupts off.
struct InterruptedRig {
    // The reset runs before the spy may interrupt, and interrupt_line is set last. Both
    // controllers are unmasked because IRQ 11 reaches the processor through the second and then
    // the first.
    InterruptedRig() : spy(rig.machine, rig.card, 0x220) {
        GusReset();
        rig.machine.vectors().set(IrqVectorTable[11], {&IntrudingHandler, nullptr});
        pc::outb(0x21, 0x00);
        pc::outb(0xA1, 0x00);
        spy.interrupt_line = 11;
    }
    OfflineCard rig;
    PortSpy spy;
};

TEST(GusStopVoice, IsNotSplitByTheInterruptHandler) {
    const GusLayers session;
    InterruptedRig r;
    {
        // A handler arriving between the select and the write could leave another voice selected,
        // so the setup is protected too.
        pc::InterruptsOff off;
        GusSelectVoice(2);
        GusWrite8(0x00, 0x08);  // voice 2 plays
    }
    // Made with interrupts on to show that the spy delivers; otherwise the unchanged count below
    // would prove nothing.
    GusSelectVoice(0);
    const int before = r.spy.delivered;
    EXPECT_GT(before, 0) << "the handler arrives after a select made with interrupts on";
    GusStopVoice(2);
    EXPECT_EQ(r.spy.delivered, before);
    EXPECT_EQ(r.rig.card.voice(2).voice_control & 0x03, 0x03) << "voice 2 stopped";
}

TEST(GusReadPan, IsNotSplitByTheInterruptHandler) {
    const GusLayers session;
    InterruptedRig r;
    const int before = r.spy.delivered;
    EXPECT_EQ(GusReadPan(2), 4) << "voice 2's pan, not voice 7's (11)";
    EXPECT_EQ(r.spy.delivered, before);
}

}  // namespace

/*
 * Exercises the virtual PC without a wall clock, advancing time directly or through a host that
 * jumps from one timer interrupt to the next. The tests cover processor flags, interrupt delivery
 * and its blocking, delays, CRTC ports, the edge of text memory and colour conversion.
 */
#include "demo/pc/machine.h"

#include <gtest/gtest.h>

#include "demo/pc/manual_host.h"

namespace demo::pc {
namespace {

TEST(DemoCpu, OnlyAnAtClassProcessorClearsTheTopFlagBits) {
    Cpu at(CpuClass::k80286);
    // The low twelve bits 0xFD5 have bit 1 clear, so the readback of 0xFD7 shows it being forced
    // on.
    at.WriteFlags(0x0FD5);
    EXPECT_EQ(at.ReadFlags() & 0xF000, 0);
    Cpu xt(CpuClass::k8086);
    xt.WriteFlags(0x0FD5);
    EXPECT_EQ(xt.ReadFlags() & 0xF000, 0xF000);
    EXPECT_EQ(xt.ReadFlags() & 0x0FFF, 0x0FD7);  // bit 1 always reads 1
}

// A timer handler that counts its calls and can leave out the end of interrupt, which keeps the
// line in service.
struct Counter {
    int calls = 0;
    bool end_interrupt = true;
    Machine* pc = nullptr;
    static void Handler(void* context) {
        auto* self = static_cast<Counter*>(context);
        ++self->calls;
        if (self->end_interrupt) {
            self->pc->Out(InterruptController::kCommandPort, InterruptController::kNonSpecificEoi);
        }
    }
};

TEST(DemoMachine, TimerInterruptsArriveEveryPeriodWhileTheHandlerEndsThem) {
    ManualHost host(kTimerPeriodCycles * 100);
    Machine pc(MachineConfig{}, host);
    Counter counter{0, true, &pc};
    pc.SetVector(kTimerVector, InterruptVector{&Counter::Handler, &counter});
    // One cycle short of the third period, so just two ticks are due.
    pc.AdvanceTo(kTimerPeriodCycles * 3 - 1);
    EXPECT_EQ(counter.calls, 2);
    pc.AdvanceTo(kTimerPeriodCycles * 3);
    EXPECT_EQ(counter.calls, 3);

    // Without an end of interrupt the line stays in service: later ticks wait behind it.
    counter.end_interrupt = false;
    // Ticks 4, 5 and 6 fall due here. Tick 4 runs and stays in service; 5 and 6 share the single
    // request bit, so they later yield one call, not two.
    pc.AdvanceTo(kTimerPeriodCycles * 6);
    EXPECT_EQ(counter.calls, 4);
    EXPECT_TRUE(pc.GetPic().InService(kTimerLine));
    pc.Out(InterruptController::kCommandPort, InterruptController::kNonSpecificEoi);
    EXPECT_EQ(counter.calls, 5);  // the waiting request is taken at once
    EXPECT_EQ(pc.TimerTicks(), 6u);
}

TEST(DemoMachine, BiosTimerHandlerCountsTheClockAndDelayTakesItsTime) {
    ManualHost host(kTimerPeriodCycles * 100);
    Machine pc(MachineConfig{}, host);
    // 1193182 cycles divided by 65536 is 18.2, so 18 whole ticks fall within the delay.
    pc.DelayMs(1000);
    EXPECT_EQ(pc.Now(), CyclesFromMs(1000));
    EXPECT_EQ(pc.BiosTickCount(), 18u);  // 18.2 Hz
}

TEST(DemoMachine, CrtcPortsAndTextWindow) {
    ManualHost host(kTimerPeriodCycles);
    Machine pc(MachineConfig{}, host);
    pc.Out(Ega::kCrtcIndexPort, Ega::kCrtcPresetRowScan);
    pc.Out(Ega::kCrtcDataPort, 13);
    EXPECT_EQ(pc.GetEga().PresetRowScan(), 13);
    EXPECT_EQ(pc.In(Ega::kCrtcDataPort), 13);
    pc.Out(Ega::kCrtcIndexPort, 0x30);  // no such register
    pc.Out(Ega::kCrtcDataPort, 1);
    EXPECT_EQ(pc.In(Ega::kCrtcDataPort), 0xFF);

    // The last word of the window: its bytes land at 0x7FFE and 0x7FFF, both still in range.
    pc.GetEga().WriteTextWord(0x7FFE, 0x1234);
    EXPECT_EQ(pc.GetEga().ReadTextWord(0x7FFE), 0x1234);
    pc.GetEga().WriteTextWord(0x8000, 0x1234);  // past the EGA's 32K window
    EXPECT_EQ(pc.GetEga().ReadTextWord(0x8000), 0xFFFF);
}

TEST(DemoEga, SixtyFourColours) {
    struct Case {
        uint8_t value;
        Rgb rgb;
    };
    // The cases cover single bits, mixed intensities, and all bits of one or both intensities.
    // 0x28 sets the 1/3 bits of red and blue, giving 55, 00, 55.
    const Case cases[] = {{0x00, {0, 0, 0}},          {0x01, {0, 0, 0xAA}},
                          {0x14, {0xAA, 0x55, 0}},    {0x07, {0xAA, 0xAA, 0xAA}},
                          {0x38, {0x55, 0x55, 0x55}}, {0x3F, {0xFF, 0xFF, 0xFF}},
                          {0x28, {0x55, 0, 0x55}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        EXPECT_EQ(EgaColour(c.value), c.rgb);
    }
}

}  // namespace
}  // namespace demo::pc

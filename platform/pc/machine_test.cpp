/*
 * Tests delivery from a raised request to a handler, and the two DOS services. The fixture makes
 * its own machine current and unmasks the lines through the ports; each delivery test then raises
 * lines, calls service_interrupts and checks the count, the recorder or the controller's
 * registers.
 */
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

// What the handler is to do and what it saw, passed as the vector's context. raise_inside is a
// line to raise from within the handler, with -1 for none.
struct Recorder {
    Machine* machine = nullptr;
    std::vector<bool> flag_held;
    int raise_inside = -1;
    bool send_eoi = true;
};

void RecordingHandler(void* context) {
    auto* r = static_cast<Recorder*>(context);
    r->flag_held.push_back(r->machine->interrupt_flag().disabled_here());
    if (r->raise_inside >= 0) {
        r->machine->pic().raise(r->raise_inside);
        // Raises once only; otherwise each run would queue the next and service_interrupts would
        // not return.
        r->raise_inside = -1;
    }
    if (r->send_eoi)
        outb(InterruptController::kMasterCommand, InterruptController::kNonSpecificEoi);
}

class MachineTest : public ::testing::Test {
  protected:
    MachineTest() : machine(dos) {
        // Must precede the outb calls below, which act on the current machine.
        UseMachine(&machine);
        recorder.machine = &machine;
        outb(InterruptController::kMasterMask, 0x00);
        outb(InterruptController::kSlaveMask, 0x00);
    }
    // Declared before machine, which keeps a reference to it and so must be destroyed first.
    TestDos dos;
    Machine machine;
    Recorder recorder;
};

TEST_F(MachineTest, DeliversWithTheInterruptFlagHeld) {
    machine.vectors().set(0x0D, {RecordingHandler, &recorder});
    machine.pic().raise(5);
    EXPECT_EQ(machine.service_interrupts(), 1);
    ASSERT_EQ(recorder.flag_held.size(), 1u);
    EXPECT_TRUE(recorder.flag_held[0]);
    EXPECT_FALSE(machine.interrupt_flag().disabled_here());
}

TEST_F(MachineTest, RequestDuringHandlerIsDeliveredAfterItsEoi) {
    machine.vectors().set(0x0D, {RecordingHandler, &recorder});
    recorder.raise_inside = 5;
    machine.pic().raise(5);
    EXPECT_EQ(machine.service_interrupts(), 2);
}

TEST_F(MachineTest, NothingIsDeliveredWhileTheCallerHasInterruptsOff) {
    machine.vectors().set(0x0D, {RecordingHandler, &recorder});
    machine.pic().raise(5);
    {
        InterruptsOff off;
        EXPECT_EQ(machine.service_interrupts(), 0);
    }
    EXPECT_EQ(machine.service_interrupts(), 1);
}

TEST_F(MachineTest, UnhookedLineIsEndedLikeTheBiosDefault) {
    machine.pic().raise(7);
    machine.pic().raise(11);
    EXPECT_EQ(machine.service_interrupts(), 0);
    EXPECT_EQ(machine.pic().in_service(), 0u);
    EXPECT_EQ(machine.pic().requests(), 0u);
}

TEST(TestDos, AnswersWithTheFiguresATestSets) {
    TestDos dos;
    dos.free_memory = 299999;
    dos.variables["ULTRASND"] = "220,1,1,11,7";
    dos.print_line("hello");
    EXPECT_EQ(dos.free_memory_bytes(), 299999u);
    EXPECT_EQ(dos.environment("ULTRASND"), "220,1,1,11,7");
    EXPECT_EQ(dos.environment("PATH"), std::nullopt);
    EXPECT_EQ(dos.console, std::vector<std::string>{"hello"});
    EXPECT_EQ(dos.version().major, 5);
}

TEST(HostDos, ReadsTheHost) {
    HostDos dos;
    EXPECT_GT(dos.free_memory_bytes(), 0u);
    EXPECT_TRUE(dos.free_disk_bytes(".").has_value());
    // Holds only while the test binary's path contains pc_test.
    EXPECT_NE(dos.program_path().find("pc_test"), std::string::npos);
}

}  // namespace
}  // namespace pc

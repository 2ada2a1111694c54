#include "platform/gf1/timers.h"

#include <gtest/gtest.h>

#include "platform/gf1/card_fixture.h"

namespace gf1 {
namespace {

using testing::CardFixture;
using testing::kTestIrqLine;

constexpr double kTimer2PeriodFrames = 465.696;  // 10.56 ms at 44100 Hz

// Voice 0 ramps slowly (one step every 512 frames), so each poll in a handler is a frame.
void StartSlowRamp(CardFixture& f) {
    f.select_voice(0);
    f.write8(reg::kRampRate, 0xC1);
    f.write8(reg::kRampStart, 0x04);
    f.write8(reg::kRampEnd, 0xF0);
    f.write8(reg::kVolumeControl, 0x00);
}

double MeanPeriod(const std::vector<uint64_t>& frames) {
    return static_cast<double>(frames.back() - frames.front()) /
           static_cast<double>(frames.size() - 1);
}

TEST(CardTimers, Timer2InterruptsEvery1056Milliseconds) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2();
    f.clock.step(1001 * 466 + 100);
    ASSERT_GE(f.interrupt_frames.size(), 1001u);
    f.interrupt_frames.resize(1001);
    EXPECT_NEAR(MeanPeriod(f.interrupt_frames), kTimer2PeriodFrames, 1.0);
    // Each interrupt comes in the frame in which the timer expires.
    EXPECT_EQ(f.interrupt_frames[0], 466u);
    EXPECT_EQ(f.interrupt_frames[1000], 466162u);  // 1001 x 465.696, rounded up
    EXPECT_EQ(f.card.output_rate_hz(), 44100);
}

// Both timers through their count registers: period (256 - count) x 80 us or 320 us.
TEST(CardTimers, PeriodsFollowTheCountRegisters) {
    struct Case {
        int timer;
        uint8_t count;
        double period_frames;
    };
    for (const Case c : {Case{1, 0xFF, 3.528}, Case{1, 0x00, 903.168}, Case{2, 0xFF, 14.112},
                         Case{2, 0x00, 3612.672}}) {
        CardFixture f;
        f.run_chip();
        int count = 0;
        f.machine.vectors().set(pc::InterruptController::vector_of(kTestIrqLine),
                                {[](void* n) { ++*static_cast<int*>(n); }, &count});
        pc::outb(pc::InterruptController::kMasterMask, 0x00);
        const bool one = c.timer == 1;
        f.write8(one ? reg::kTimer1Count : reg::kTimer2Count, c.count);
        f.write8(reg::kTimerControl, one ? timer_control::kTimer1Irq : timer_control::kTimer2Irq);
        pc::outb(f.at(port::kTimerControl), timer_port::kSelectTimerControl);
        pc::outb(f.at(port::kTimerData), one ? timer_port::kStartTimer1 : timer_port::kStartTimer2);
        // Without an acknowledgement the status stays set: exactly one interrupt.
        f.clock.step(static_cast<uint64_t>(c.period_frames * 3));
        EXPECT_EQ(count, 1) << "timer " << c.timer << " count " << int{c.count};
        const uint8_t status = f.card.globals().irq_status;
        EXPECT_EQ(status, one ? irq::kTimer1 : irq::kTimer2);
        EXPECT_EQ(pc::inb(f.at(port::kIrqStatus)), status) << "reading does not clear";
        EXPECT_EQ(pc::inb(f.at(port::kIrqStatus)), status);
        EXPECT_EQ(pc::inb(f.at(port::kTimerControl)),
                  timer_port::kFlagAny | (one ? timer_port::kFlagTimer1 : timer_port::kFlagTimer2));
        pc::outb(f.at(port::kTimerData), timer_port::kClearFlags);
        EXPECT_EQ(pc::inb(f.at(port::kTimerControl)), 0);
        // Clearing the enable bit clears the pending status; an expiry that came while it was
        // pending was held and is raised once the interrupt is enabled again and card time
        // moves on, before the next frame.
        const uint8_t enable = one ? timer_control::kTimer1Irq : timer_control::kTimer2Irq;
        f.write8(reg::kTimerControl, 0);
        EXPECT_EQ(f.card.globals().irq_status, 0);
        f.write8(reg::kTimerControl, enable);
        const uint64_t acknowledged = f.card.frames_elapsed();
        f.card.render(1);
        EXPECT_EQ(f.card.globals().irq_status, status) << "a held expiry";
        EXPECT_EQ(f.card.frames_elapsed(), acknowledged) << "raised before the next frame";
        // Stopping the timer drops what it held.
        pc::outb(f.at(port::kTimerData), 0x00);
        f.write8(reg::kTimerControl, 0);
        f.write8(reg::kTimerControl, enable);
        f.card.render(1);
        EXPECT_EQ(f.card.globals().irq_status, 0);
        pc::outb(f.at(port::kTimerData), one ? timer_port::kStartTimer1 : timer_port::kStartTimer2);
        // The period, measured by card frames between status changes.
        std::vector<uint64_t> expiries;
        while (expiries.size() < 11) {
            f.card.render(1);
            if (f.card.globals().irq_status) {
                expiries.push_back(f.card.frames_elapsed());
                f.write8(reg::kTimerControl, 0);
                f.write8(reg::kTimerControl,
                         one ? timer_control::kTimer1Irq : timer_control::kTimer2Irq);
            }
        }
        EXPECT_NEAR(MeanPeriod(expiries), c.period_frames, 0.1) << "timer " << c.timer;
    }
}

TEST(CardTimers, NothingIsDeliveredWithTheTimer2InterruptDisabled) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2(/*irq_enabled=*/false);
    f.clock.step(5000);
    EXPECT_TRUE(f.interrupt_frames.empty());
    EXPECT_EQ(f.card.globals().irq_status, 0);
    EXPECT_EQ(f.machine.pic().requests(), 0);
}

TEST(CardTimers, AMaskedRequestWaitsUntilTheLineIsUnmasked) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2();
    pc::outb(pc::InterruptController::kMasterMask, 1 << kTestIrqLine);
    f.clock.step(2000);
    EXPECT_TRUE(f.interrupt_frames.empty());
    EXPECT_EQ(f.machine.pic().requests(), 1 << kTestIrqLine);
    pc::outb(pc::InterruptController::kMasterMask, 0x00);
    f.clock.step(1);
    // The expiries at 932, 1397 and 1863 came while the first was pending: held, they follow
    // it one per acknowledge, each when the clock next runs, before any frame passes.
    EXPECT_EQ(f.interrupt_frames, (std::vector<uint64_t>{2000, 2000, 2000, 2000}));
}

TEST(CardTimers, ARequestDuringTheHandlerIsDeliveredAfterIt) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    StartSlowRamp(f);
    f.start_timer2();
    f.polls_in_next_handler = 500;  // longer than a timer period
    f.clock.step(1000);
    ASSERT_GE(f.interrupt_frames.size(), 2u);
    EXPECT_EQ(f.interrupt_frames[0], 466u);
    // The expiry at frame 932 came while the first handler ran: delivered as it returned.
    EXPECT_EQ(f.interrupt_frames[1], 966u);
}

// A handler that runs past two expiries: the first raises the status anew, the second falls
// while that status is pending and is held, then raised again right after the acknowledge.
TEST(CardTimers, AnExpiryWhileTheStatusIsPendingIsHeldNotLost) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    StartSlowRamp(f);
    f.start_timer2();
    f.polls_in_next_handler = 1000;  // frames 466 to 1466: expiries at 932 and 1397
    f.clock.step(2000);
    EXPECT_EQ(f.interrupt_frames, (std::vector<uint64_t>{466, 1466, 1466, 1863}));
}

}  // namespace
}  // namespace gf1

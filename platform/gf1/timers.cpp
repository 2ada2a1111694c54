/*
 * Keeps each timer as an absolute expiry time, not a running count, so nothing happens between
 * expiries and the caller supplies the time. command sets the expiry, and expire_before consumes
 * those that have passed and turns them into interrupt status bits. The pending status stays with
 * the caller, who passes it in; expiries it blocks are counted per timer until raise_held hands
 * them out.
 */
#include "platform/gf1/timers.h"

#include <algorithm>

#include "platform/gf1/registers.h"

namespace gf1 {

namespace {
constexpr int kCountRange = 256;
}

MilliCycles Timers::period(const Timer& timer, MilliCycles step) {
    // Count 0xFF gives one step and 0 gives 256, so the period is never zero and the loop in
    // expire_before ends.
    return static_cast<MilliCycles>(kCountRange - timer.count) * step;
}

uint8_t Timers::write_control(uint8_t value) {
    control_ = value;
    uint8_t cleared = 0;
    // The held count survives a disable, so disabling and re-enabling acknowledges one expiry and
    // lets raise_held deliver the next.
    if (!(value & timer_control::kTimer1Irq)) cleared |= irq::kTimer1;
    if (!(value & timer_control::kTimer2Irq)) cleared |= irq::kTimer2;
    return cleared;
}

void Timers::write_count(int timer_number, uint8_t count) {
    (timer_number == 1 ? timer1_ : timer2_).count = count;
}

void Timers::command(uint8_t value, MilliCycles now) {
    if (value & timer_port::kClearFlags) {
        timer1_.expired = false;
        timer2_.expired = false;
        return;
    }
    const auto apply = [now](Timer& timer, bool start, bool mask, MilliCycles step) {
        timer.masked = mask;
        // Starting a running timer again leaves its phase alone.
        if (start && !timer.running) timer.next_expiry = now + period(timer, step);
        if (!start) timer.held = 0;
        timer.running = start;
    };
    apply(timer1_, value & timer_port::kStartTimer1, value & timer_port::kMaskTimer1,
          kTimer1StepMilliCycles);
    apply(timer2_, value & timer_port::kStartTimer2, value & timer_port::kMaskTimer2,
          kTimer2StepMilliCycles);
}

uint8_t Timers::flags() const {
    uint8_t flags = 0;
    if (timer1_.expired) flags |= timer_port::kFlagTimer1;
    if (timer2_.expired) flags |= timer_port::kFlagTimer2;
    if (flags) flags |= timer_port::kFlagAny;
    return flags;
}

MilliCycles Timers::next_expiry() const {
    MilliCycles next = kNever;
    if (timer1_.running) next = std::min(next, timer1_.next_expiry);
    if (timer2_.running) next = std::min(next, timer2_.next_expiry);
    return next;
}

uint8_t Timers::expire_before(MilliCycles now, uint8_t pending) {
    uint8_t status = 0;
    const auto run = [&](Timer& timer, MilliCycles step, uint8_t enable, uint8_t status_bit) {
        while (timer.running && timer.next_expiry < now) {
            // Counting from the old expiry, not from now, avoids drift when the call comes late.
            timer.next_expiry += period(timer, step);
            if (!timer.masked) timer.expired = true;
            // Masking affects only the flag; a masked timer still interrupts.
            if (!(control_ & enable)) continue;
            // With nothing pending, three expiries in one call set the bit once and hold two.
            if ((pending | status) & status_bit) {
                timer.held = std::min<uint8_t>(timer.held + 1, kMaxHeldExpiries);
            } else {
                status |= status_bit;
            }
        }
    };
    run(timer1_, kTimer1StepMilliCycles, timer_control::kTimer1Irq, irq::kTimer1);
    run(timer2_, kTimer2StepMilliCycles, timer_control::kTimer2Irq, irq::kTimer2);
    return status;
}

uint8_t Timers::raise_held(uint8_t pending) {
    uint8_t status = 0;
    const auto raise = [&](Timer& timer, uint8_t enable, uint8_t status_bit) {
        if (timer.held == 0 || !(control_ & enable) || (pending & status_bit)) return;
        --timer.held;
        status |= status_bit;
    };
    raise(timer1_, timer_control::kTimer1Irq, irq::kTimer1);
    raise(timer2_, timer_control::kTimer2Irq, irq::kTimer2);
    return status;
}

}  // namespace gf1

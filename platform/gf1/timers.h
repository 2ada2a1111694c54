#pragma once
// The GF1's two timers. Timer 1 counts in 80 us steps, timer 2 in 320 us steps; each runs for
// (256 - count) steps and reloads. The timer control port pair (base + 8 / base + 9) starts,
// stops and masks them in the AdLib manner; register 0x45 enables their interrupts. Times are
// card time in milli-cycles.
//
// An expiry that falls while its timer's interrupt status is still pending is held (up to
// kMaxHeldExpiries) and raised again once the status has been acknowledged and the interrupt
// is enabled again, when card time next moves on (before its next frame), so a handler that
// runs past the next expiry delays that tick but does not lose it. (The hardware drops such an
// expiry.)
#include <cstdint>

#include "platform/gf1/card_time.h"

namespace gf1 {

struct Timer {
    uint8_t count = 0;  // count register (0x46 / 0x47), loaded at start and at each reload
    bool running = false;
    bool masked = false;   // expiries leave the flag alone
    bool expired = false;  // the flag read at base + 8
    MilliCycles next_expiry = 0;
    uint8_t held = 0;  // expiries that came while the interrupt status was pending
};

class Timers {
  public:
    static constexpr MilliCycles kNever = UINT64_MAX;
    static constexpr uint8_t kMaxHeldExpiries = 4;

    // Register 0x45. Returns the IRQ status bits to clear: a disabled timer's pending status.
    uint8_t write_control(uint8_t value);
    uint8_t control() const { return control_; }
    void write_count(int timer_number, uint8_t count);

    // A write to base + 9 while base + 8 selects the timer control register.
    void command(uint8_t value, MilliCycles now);
    // base + 8 read: any / timer 1 / timer 2 expired.
    uint8_t flags() const;

    MilliCycles next_expiry() const;
    // Handles every expiry before `now`; returns the IRQ status bits (timer 1, timer 2) of
    // expiries whose interrupt register 0x45 enables. An enabled expiry whose bit is already
    // in `pending` (or set by an earlier expiry of this call) is held.
    uint8_t expire_before(MilliCycles now, uint8_t pending);
    // The status bits of held expiries that can be raised now: their interrupt is enabled and
    // their bit is not in `pending`. Each bit returned takes one held expiry.
    uint8_t raise_held(uint8_t pending);

    const Timer& timer1() const { return timer1_; }
    const Timer& timer2() const { return timer2_; }

  private:
    static MilliCycles period(const Timer& timer, MilliCycles step);

    uint8_t control_ = 0;
    Timer timer1_;
    Timer timer2_;
};

}  // namespace gf1

#pragma once

#include <algorithm>
#include <cstdint>

#include "demo/pc/machine.h"

namespace demo::pc {

// Drives the virtual PC without a wall clock: each wait jumps straight to the next timer
// interrupt (or the deadline), so a run is the same every time. A run that is still going at
// `limit_cycles` gets a key press, which ends the show; gave_up() tells.
class ManualHost : public Host {
  public:
    static constexpr uint16_t kEscapeKey = 0x011B;

    explicit ManualHost(uint64_t limit_cycles) : limit_cycles_(limit_cycles) {}

    void PassTime(Machine& pc, uint64_t deadline) override {
        pc.AdvanceTo(std::min(deadline, pc.NextTimerDue()));
        if (pc.Now() >= limit_cycles_ && !gave_up_) {
            gave_up_ = true;
            pc.GetKeyboard().Press(kEscapeKey);
        }
    }
    void Poll(Machine&) override {}

    bool GaveUp() const { return gave_up_; }

  private:
    uint64_t limit_cycles_;
    bool gave_up_ = false;
};

}  // namespace demo::pc

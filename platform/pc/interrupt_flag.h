#pragma once
// The processor's interrupt flag. Disabling interrupts takes a recursive lock: while one thread
// holds it no interrupt handler runs, and every handler runs with it held. cli/sti nest per
// thread; an sti without a matching cli on the same thread does nothing.
#include <mutex>

namespace pc {

class InterruptFlag {
  public:
    void cli();
    void sti();
    // True when the calling thread has interrupts disabled.
    bool disabled_here() const;

  private:
    std::recursive_mutex mutex_;
};

}  // namespace pc

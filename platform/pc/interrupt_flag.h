#pragma once
// The processor's interrupt flag. Disabling interrupts takes a lock: while one thread holds it no
// interrupt handler runs, and every handler runs with it held. cli/sti nest per thread; an sti
// without a matching cli on the same thread does nothing. Neither allocates.
#include <atomic>
#include <mutex>
#include <thread>

namespace pc {

class InterruptFlag {
  public:
    void cli();
    void sti();
    // True when the calling thread has interrupts disabled.
    bool disabled_here() const;

  private:
    std::mutex mutex_;
    // The thread that holds mutex_ (none: a default id); written only by that thread.
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // the owner's nesting; touched only while mutex_ is held
};

}  // namespace pc

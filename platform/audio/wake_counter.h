#pragma once
// A counter that one thread waits on until another bumps it: a futex word, so that a wait is one
// system call with no spinning or yielding first, and a bump makes a system call only while a
// thread waits.
#include <atomic>
#include <cstdint>

namespace audio {

class WakeCounter {
  public:
    uint32_t value() const { return count_.load(); }
    // Adds one and wakes every waiter.
    void bump();
    // Returns once value() differs from `seen` (at once if it already does).
    void wait(uint32_t seen) const;

  private:
    std::atomic<uint32_t> count_{0};
    mutable std::atomic<uint32_t> waiters_{0};
};

}  // namespace audio

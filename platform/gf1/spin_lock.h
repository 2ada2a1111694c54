#pragma once
// The card's lock: held for one port access or one rendered slice at a time, so a waiter
// spins briefly (yielding after a while) instead of paying for a kernel mutex on every one of
// the millions of port accesses a ramp wait makes.
#include <atomic>
#include <thread>

namespace gf1 {

class SpinLock {
  public:
    void lock() {
        for (int spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins) {
            while (locked_.load(std::memory_order_relaxed)) {
                if (++spins > kSpinsBeforeYield) std::this_thread::yield();
            }
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

  private:
    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<bool> locked_{false};
};

}  // namespace gf1

#pragma once
// The card's lock: held for one port access or one rendered slice at a time, so a waiter
// spins briefly instead of paying for a kernel mutex on every one of the millions of port
// accesses a ramp wait makes. A waiter that keeps finding it held yields, then sleeps: a
// real-time waiter (the card thread) would otherwise keep a preempted normal holder on the same
// core from ever running to release it, as a yield only gives way to real-time threads.
#include <atomic>
#include <chrono>
#include <thread>

namespace gf1 {

class SpinLock {
  public:
    void lock() {
        for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
            while (locked_.load(std::memory_order_relaxed)) {
                ++spins;
                if (spins > kSpinsBeforeSleep) {
                    std::this_thread::sleep_for(kSleep);
                } else if (spins > kSpinsBeforeYield) {
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

  private:
    static constexpr int kSpinsBeforeYield = 64;
    static constexpr int kSpinsBeforeSleep = 256;
    static constexpr std::chrono::microseconds kSleep{50};
    std::atomic<bool> locked_{false};
};

}  // namespace gf1

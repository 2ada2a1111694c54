#pragma once
// Helpers for tests that put threads on chosen cores and on real-time scheduling.
#include <pthread.h>
#include <sched.h>

#include <array>
#include <optional>
#include <thread>

namespace pc::testing {

// The first two cores this process may run on, if it has two.
inline std::optional<std::array<int, 2>> TwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::array<int, 2> cores{-1, -1};
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) cores[found++] = cpu;
    }
    if (cores[1] < 0) return std::nullopt;
    return cores;
}

// Keeps the calling thread on `cpu`.
inline void PinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Puts the calling thread on SCHED_FIFO at `priority`; false when not allowed.
inline bool RunFifoAt(int priority) {
    const sched_param param{priority};
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// Keeps the calling thread on `cpu` for its lifetime, then gives it back the cores it had.
class PinnedHere {
  public:
    explicit PinnedHere(int cpu) {
        pthread_getaffinity_np(pthread_self(), sizeof own_, &own_);
        PinTo(cpu);
    }
    ~PinnedHere() { pthread_setaffinity_np(pthread_self(), sizeof own_, &own_); }
    PinnedHere(const PinnedHere&) = delete;
    PinnedHere& operator=(const PinnedHere&) = delete;

  private:
    cpu_set_t own_;
};

// True when this process may run a thread at real-time priority (tried on a thread of its own).
inline bool MayRunRealTime() {
    bool may = false;
    std::thread([&may] { may = RunFifoAt(1); }).join();
    return may;
}

}  // namespace pc::testing

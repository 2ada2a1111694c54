#include "platform/gf1/spin_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/realtime_thread.h"

namespace gf1 {
namespace {

using Clock = std::chrono::steady_clock;

bool MayRunRealTime() {
    bool raised = false;
    std::thread([&raised] { raised = audio::RaiseToRealTime(); }).join();
    return raised;
}

void PinTo(pthread_t thread, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(thread, sizeof set, &set);
}

// A real-time waiter (the card thread) on the core of a normal thread that holds the lock
// (the UI thread, preempted) must let it run on to its unlock.
TEST(SpinLock, RealTimeWaiterLetsANormalHolderOnItsCoreRelease) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int cores[2] = {-1, -1};
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) cores[found++] = cpu;
    }
    if (cores[1] < 0) GTEST_SKIP() << "needs two cores";
    if (!MayRunRealTime()) GTEST_SKIP() << "real-time scheduling not allowed";

    // This thread watches from the other core, and rescues a starved holder by taking the
    // waiter back to normal scheduling.
    cpu_set_t own;
    pthread_getaffinity_np(pthread_self(), sizeof own, &own);
    PinTo(pthread_self(), cores[1]);

    SpinLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> taken{false};
    std::thread holder([&] {
        PinTo(pthread_self(), cores[0]);
        lock.lock();
        held.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.unlock();
    });
    while (!held.load()) std::this_thread::yield();
    std::thread waiter([&] {
        PinTo(pthread_self(), cores[0]);
        audio::RaiseToRealTime();
        lock.lock();
        taken.store(true);
        lock.unlock();
    });
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    while (!taken.load() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool in_time = taken.load();
    if (!in_time) {
        sched_param normal{};
        pthread_setschedparam(waiter.native_handle(), SCHED_OTHER, &normal);
    }
    waiter.join();
    holder.join();
    pthread_setaffinity_np(pthread_self(), sizeof own, &own);
    EXPECT_TRUE(in_time);
}

}  // namespace
}  // namespace gf1

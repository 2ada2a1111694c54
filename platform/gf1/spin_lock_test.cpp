#include "platform/gf1/spin_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/realtime_thread.h"
#include "platform/pc/core_test_support.h"

namespace gf1 {
namespace {

using Clock = std::chrono::steady_clock;

using pc::testing::PinTo;

// A real-time waiter (the card thread) on the core of a normal thread that holds the lock
// (the UI thread, preempted) must let it run on to its unlock.
TEST(SpinLock, RealTimeWaiterLetsANormalHolderOnItsCoreRelease) {
    const std::optional<std::array<int, 2>> cores = pc::testing::TwoCores();
    if (!cores) GTEST_SKIP() << "needs two cores";
    if (!pc::testing::MayRunRealTime()) GTEST_SKIP() << "real-time scheduling not allowed";

    // This thread watches from the other core, and rescues a starved holder by taking the
    // waiter back to normal scheduling.
    const pc::testing::PinnedHere watching((*cores)[1]);

    SpinLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> taken{false};
    std::thread holder([&] {
        PinTo((*cores)[0]);
        lock.lock();
        held.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.unlock();
    });
    while (!held.load()) std::this_thread::yield();
    std::thread waiter([&] {
        PinTo((*cores)[0]);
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
    EXPECT_TRUE(in_time);
}

}  // namespace
}  // namespace gf1

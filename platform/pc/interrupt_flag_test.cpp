#include "platform/pc/interrupt_flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "platform/pc/core_test_support.h"

namespace {
// Allocations through operator new in this test program, counted for the test below.
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// The compiler takes these for a free() of memory from new; they are its replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop

namespace pc {
namespace {

TEST(InterruptFlag, NestsPerThreadAndIgnoresAStrayEnable) {
    InterruptFlag flag;
    flag.sti();  // nothing held: no effect
    EXPECT_FALSE(flag.disabled_here());
    flag.cli();
    flag.cli();
    flag.sti();
    EXPECT_TRUE(flag.disabled_here());
    flag.sti();
    EXPECT_FALSE(flag.disabled_here());
}

TEST(InterruptFlag, DisablingAndEnablingAllocatesNothing) {
    InterruptFlag flag;
    const long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        flag.cli();
        flag.cli();
        flag.sti();
        flag.sti();
    }
    EXPECT_EQ(g_allocations.load(), before);
    EXPECT_FALSE(flag.disabled_here());
}

TEST(InterruptFlag, AnotherThreadWaitsWhileInterruptsAreOff) {
    InterruptFlag flag;
    std::atomic<bool> entered{false};
    flag.cli();
    std::thread other([&] {
        flag.cli();
        entered = true;
        EXPECT_TRUE(flag.disabled_here());
        flag.sti();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    flag.sti();
    other.join();
    EXPECT_TRUE(entered.load());
}

using Clock = std::chrono::steady_clock;
using testing::PinTo;
using testing::RunFifoAt;

// Keeps the calling thread's core busy for `time`.
void BusyFor(Clock::duration time) {
    for (const Clock::time_point end = Clock::now() + time; Clock::now() < end;) {
    }
}

// A normal thread with interrupts off, on one core with a real-time thread that keeps the core
// busy, is lent the priority of a higher real-time thread that waits to run a handler (the
// card's clock behind the UI thread on a loaded machine), and runs on to its sti.
TEST(InterruptFlag, AWaitingRealTimeThreadLendsItsPriorityToTheHolder) {
    const std::optional<std::array<int, 2>> cores = testing::TwoCores();
    if (!cores) GTEST_SKIP() << "needs two cores";
    if (!testing::MayRunRealTime()) GTEST_SKIP() << "real-time scheduling not allowed";

    // This thread watches from the other core.
    const testing::PinnedHere watching((*cores)[1]);
    InterruptFlag flag;
    std::atomic<bool> held{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> taken{false};
    std::thread holder([&] {
        PinTo((*cores)[0]);
        flag.cli();
        held.store(true);
        BusyFor(std::chrono::milliseconds(20));
        flag.sti();
    });
    while (!held.load()) std::this_thread::yield();
    // Bounded: it gives the core back after 300 ms whatever happens.
    std::thread medium([&] {
        RunFifoAt(2);
        PinTo((*cores)[0]);
        busy.store(true);
        BusyFor(std::chrono::milliseconds(300));
    });
    while (!busy.load()) std::this_thread::yield();
    const Clock::time_point t0 = Clock::now();
    std::thread waiter([&] {
        RunFifoAt(4);
        PinTo((*cores)[0]);
        flag.cli();
        taken.store(true);
        flag.sti();
    });
    while (!taken.load() && Clock::now() - t0 < std::chrono::milliseconds(500)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Clock::duration waited = Clock::now() - t0;
    waiter.join();
    medium.join();
    holder.join();
    EXPECT_LT(waited, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace pc

#include "platform/pc/interrupt_flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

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

}  // namespace
}  // namespace pc

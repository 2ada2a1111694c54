#include "platform/pc/interrupt_flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

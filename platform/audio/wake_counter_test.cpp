#include "platform/audio/wake_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace audio {
namespace {

using namespace std::chrono_literals;

// A waiter sleeps until another thread bumps the count, and a wait on a count already moved
// returns at once; a bump with nobody waiting is only counted.
TEST(WakeCounter, AWaitEndsAtTheNextBump) {
    WakeCounter counter;
    counter.bump();
    EXPECT_EQ(counter.value(), 1u);
    counter.wait(0);
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        counter.wait(1);
        woken.store(true);
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woken.load());
    counter.bump();
    waiter.join();
    EXPECT_TRUE(woken.load());
    EXPECT_EQ(counter.value(), 2u);
}

}  // namespace
}  // namespace audio

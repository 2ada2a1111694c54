#pragma once
// Helpers for the sink tests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/frame_fifo.h"

namespace audio::testing {

using Clock = std::chrono::steady_clock;
constexpr int kRateHz = 44100;

// Polls `done` until it holds or a deadline far beyond any plausible scheduling delay passes.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Queues n frames of a constant, audible value.
inline void Fill(FrameFifo& fifo, size_t n) {
    const std::vector<Frame> frames(n, Frame{1000, -1000});
    ASSERT_EQ(fifo.push(frames.data(), n), n);
}

}  // namespace audio::testing

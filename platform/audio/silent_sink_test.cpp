#include "platform/audio/silent_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/sink_test_support.h"

namespace audio {
namespace {

using testing::Clock;
using testing::Fill;
using testing::kRateHz;
using testing::WaitFor;

TEST(SilentSinkTest, ConsumesQueuedFramesAndStopsCleanly) {
    FrameFifo fifo(4096);
    Fill(fifo, 2205);  // 50 ms
    SilentSink sink;
    EXPECT_STREQ(sink.name(), "silent");
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_FALSE(sink.start(fifo, kRateHz)) << "a running sink refuses a second start";
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return sink.frames_played() >= 2205; }));
    sink.stop();
    sink.stop();

    // Once stopped, the sink leaves the FIFO alone.
    Fill(fifo, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(fifo.size(), 100u);

    // It can be started again.
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    sink.stop();
}

// The sink takes frames no faster than the clock allows, however the thread is scheduled.
TEST(SilentSinkTest, NeverRunsAheadOfTheClock) {
    FrameFifo fifo(65536);
    Fill(fifo, 44100);  // one second
    SilentSink sink;
    const Clock::time_point before_start = Clock::now();
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t taken = 44100 - fifo.size();
    const double elapsed_s = std::chrono::duration<double>(Clock::now() - before_start).count();
    sink.stop();
    EXPECT_LE(static_cast<double>(taken), elapsed_s * kRateHz + 1.0);
}

// A paused sink takes nothing and counts no underruns; resume() drops the frames queued before
// it and plays on from there, the paused time not owed.
TEST(SilentSinkTest, PausedTakesNothingAndResumesWithoutOwingThePause) {
    FrameFifo fifo(65536);
    SilentSink sink;
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    ASSERT_TRUE(sink.pause());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t played = sink.frames_played();
    const uint64_t underruns = sink.underruns();
    const uint32_t pulls = sink.pulls();
    Fill(fifo, 4410);  // 100 ms queued ahead before the pause
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(fifo.size(), 4410u);
    EXPECT_EQ(sink.frames_played(), played);
    EXPECT_EQ(sink.underruns(), underruns);
    EXPECT_EQ(sink.pulls(), pulls);

    Fill(fifo, 8820);  // 200 ms after them
    const Clock::time_point resumed = Clock::now();
    sink.resume(4410);
    EXPECT_TRUE(WaitFor([&] { return sink.pulls() != pulls; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t left = fifo.size();
    const uint64_t played_after = sink.frames_played() - played;
    const double elapsed_s = std::chrono::duration<double>(Clock::now() - resumed).count();
    sink.stop();
    // The 100 ms before are gone; of the rest one 5 ms period at once, then the clock's pace:
    // never the 80 ms paused.
    EXPECT_LT(left, 8820u);
    EXPECT_EQ(played_after, 8820u - left);
    EXPECT_LE(static_cast<double>(played_after), (elapsed_s + 0.005) * kRateHz + 1.0);
    EXPECT_EQ(sink.underruns(), underruns);
}

TEST(SilentSinkTest, EmptyFifoCountsUnderruns) {
    FrameFifo fifo(1024);
    SilentSink sink;
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_TRUE(WaitFor([&] { return sink.underruns() >= 2; }));
    sink.stop();
}

// A play begins where sound follows half a second of silence, or is the first since start.
TEST(SilentSinkTest, CountsSoundThatFollowsLongSilence) {
    FrameFifo fifo(65536);
    const auto queue = [&](size_t ms, bool sound) {
        const std::vector<Frame> frames(ms * 441 / 10, sound ? Frame{0, 3} : Frame{});
        ASSERT_EQ(fifo.push(frames.data(), frames.size()), frames.size());
    };
    queue(10, true);    // the first sound: one
    queue(100, false);  // a short pause inside a play
    queue(10, true);
    queue(490, false);  // not quite long enough
    queue(10, true);
    queue(510, false);  // a stop, then the next play: two
    queue(10, true);
    SilentSink sink;
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    sink.stop();
    EXPECT_EQ(sink.sound_starts(), 2u);
}

TEST(SilentSinkTest, RefusesARateOfZero) {
    FrameFifo fifo(16);
    SilentSink sink;
    EXPECT_FALSE(sink.start(fifo, 0));
    EXPECT_FALSE(sink.start(fifo, -44100));
    sink.stop();
}

}  // namespace
}  // namespace audio

#include "platform/audio/sdl_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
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

// SDL's dummy driver runs the audio thread and calls back at the device pace without hardware.
class SdlSinkTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlSinkTest, CallbackDrainsTheFifoThenCountsUnderruns) {
    FrameFifo fifo(8192);
    Fill(fifo, 4410);
    SdlSink sink;
    EXPECT_STREQ(sink.name(), "sdl");
    ASSERT_TRUE(sink.open(kRateHz)) << sink.error();
    // Opened paused: nothing is taken before start().
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(fifo.size(), 4410u);

    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_FALSE(sink.start(fifo, kRateHz)) << "a running sink refuses a second start";
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return sink.underruns() > 0; }));
    sink.stop();

    // Stopped: the device is closed and the FIFO is left alone.
    Fill(fifo, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(fifo.size(), 100u);

    // start() reopens a closed device, here at another rate.
    ASSERT_TRUE(sink.start(fifo, 22050)) << sink.error();
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    sink.stop();
    sink.stop();
}

// SDL must not take over the signals that end the program.
TEST_F(SdlSinkTest, LeavesSignalHandlersAlone) {
    SdlSink sink;
    ASSERT_TRUE(sink.open(kRateHz)) << sink.error();
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

TEST_F(SdlSinkTest, FailedOpenReportsWhy) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSink sink;
    EXPECT_FALSE(sink.open(kRateHz));
    EXPECT_FALSE(sink.error().empty());
    FrameFifo fifo(16);
    EXPECT_FALSE(sink.start(fifo, kRateHz));
    sink.stop();
}

TEST_F(SdlSinkTest, RefusesARateOfZero) {
    SdlSink sink;
    EXPECT_FALSE(sink.open(0));
    EXPECT_FALSE(sink.error().empty());
}

}  // namespace
}  // namespace audio

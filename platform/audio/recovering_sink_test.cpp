#include "platform/audio/recovering_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/sink_test_support.h"

namespace audio {
namespace {

using testing::Fill;
using testing::kRateHz;
using testing::WaitFor;

// A device that takes nothing from the FIFO, can be made to report itself lost, and can be made
// to refuse to start (a server that is gone).
class FakeDevice final : public Sink {
  public:
    struct State {
        std::atomic<bool> lost{false};
        std::atomic<bool> refuses{false};
        std::atomic<int> starts{0};
        std::atomic<bool> running{false};
        std::atomic<bool> paused{false};
        std::atomic<size_t> stale{0};  // what the last resume() was told to drop
    };
    explicit FakeDevice(State& state) : state_(state) {}

    bool start(FrameFifo&, int) override {
        if (state_.refuses.load()) return false;
        state_.starts.fetch_add(1);
        state_.lost.store(false);
        state_.running.store(true);
        state_.paused.store(false);
        return true;
    }
    void stop() override { state_.running.store(false); }
    bool pause() override {
        state_.paused.store(true);
        return true;
    }
    void resume(size_t stale_frames) override {
        state_.paused.store(false);
        state_.stale.store(stale_frames);
    }
    uint64_t underruns() const override { return 0; }
    size_t period_frames() const override { return state_.running.load() ? 1024 : 0; }
    const char* name() const override { return "fake"; }
    bool lost() const override { return state_.running.load() && state_.lost.load(); }

  private:
    State& state_;
};

constexpr RecoveringSink::Timing kFast{std::chrono::milliseconds(2), std::chrono::milliseconds(40),
                                       std::chrono::milliseconds(20)};

TEST(RecoveringSinkTest, ALostDevicePlaysOnSilentlyIsReportedOnceAndComesBack) {
    FakeDevice::State device;
    FrameFifo fifo(65536);
    RecoveringSink sink(std::make_unique<FakeDevice>(device), kFast);
    EXPECT_STREQ(sink.name(), "fake");
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_TRUE(sink.on_device());
    EXPECT_EQ(sink.period_frames(), 1024u);
    EXPECT_FALSE(sink.take_lost_report());

    // The server goes away: it neither takes frames nor starts again for now.
    device.refuses.store(true);
    device.lost.store(true);
    EXPECT_TRUE(WaitFor([&] { return !sink.on_device(); }));
    EXPECT_FALSE(device.running.load()) << "the lost device is stopped";
    EXPECT_TRUE(sink.take_lost_report());
    EXPECT_FALSE(sink.take_lost_report()) << "reported once";
    EXPECT_EQ(sink.period_frames(), 220u) << "the silent sink's 5 ms";

    // Play goes on, paced by the clock: queued frames are taken and the producer sees pulls.
    Fill(fifo, 4410);
    const uint32_t pulls = sink.pulls();
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    EXPECT_NE(sink.pulls(), pulls);

    // Retries fail while the server is gone, without another report.
    EXPECT_TRUE(WaitFor([&] { return sink.underruns() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(sink.on_device());
    EXPECT_FALSE(sink.take_lost_report());

    // The server is back: a retry starts the device again, and the silent sink lets the FIFO be.
    device.refuses.store(false);
    EXPECT_TRUE(WaitFor([&] { return sink.on_device(); }));
    EXPECT_EQ(device.starts.load(), 2);
    Fill(fifo, 4410);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fifo.size(), 4410u);

    // A second loss is reported again.
    device.lost.store(true);
    EXPECT_TRUE(WaitFor([&] { return sink.take_lost_report(); }));
    sink.stop();
    sink.stop();
    EXPECT_FALSE(device.running.load());
}

// With the periodic retry far off, the next play (sound after silence) opens the device again.
TEST(RecoveringSinkTest, TheNextPlayReopensALostDevice) {
    FakeDevice::State device;
    FrameFifo fifo(65536);
    RecoveringSink sink(std::make_unique<FakeDevice>(device),
                        {std::chrono::milliseconds(2), std::chrono::minutes(10)});
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    device.refuses.store(true);
    device.lost.store(true);
    EXPECT_TRUE(WaitFor([&] { return !sink.on_device(); }));
    const std::vector<Frame> quiet(SilentSink::kQuietBeforeSoundMs * 441 / 10 + 441);
    ASSERT_EQ(fifo.push(quiet.data(), quiet.size()), quiet.size());
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sink.on_device()) << "silence is no play";

    device.refuses.store(false);
    Fill(fifo, 441);
    EXPECT_TRUE(WaitFor([&] { return sink.on_device(); }));
    sink.stop();
}

// A pause reaches whichever sink plays and holds when play moves to the other one; resume()
// passes on the silence to drop.
TEST(RecoveringSinkTest, APauseHoldsWhilePlayMovesBetweenDeviceAndSilentSink) {
    FakeDevice::State device;
    FrameFifo fifo(65536);
    RecoveringSink sink(std::make_unique<FakeDevice>(device), kFast);
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    ASSERT_TRUE(sink.pause());
    EXPECT_TRUE(device.paused.load());

    device.refuses.store(true);
    device.lost.store(true);
    EXPECT_TRUE(WaitFor([&] { return !sink.on_device(); }));
    Fill(fifo, 2205);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fifo.size(), 2205u) << "the silent sink starts paused";

    // Back on the device while paused: it is paused too.
    device.refuses.store(false);
    EXPECT_TRUE(WaitFor([&] { return sink.on_device(); }));
    EXPECT_TRUE(device.paused.load());
    sink.resume(2205);
    EXPECT_FALSE(device.paused.load());
    EXPECT_EQ(device.stale.load(), 2205u);
    sink.stop();
}

TEST(RecoveringSinkTest, ADeviceThatDoesNotStartPlaysSilentlyUntilItDoes) {
    FakeDevice::State device;
    device.refuses.store(true);
    FrameFifo fifo(65536);
    RecoveringSink sink(std::make_unique<FakeDevice>(device), kFast);
    ASSERT_TRUE(sink.start(fifo, kRateHz));
    EXPECT_FALSE(sink.on_device());
    Fill(fifo, 2205);
    EXPECT_TRUE(WaitFor([&] { return fifo.size() == 0; }));
    device.refuses.store(false);
    EXPECT_TRUE(WaitFor([&] { return sink.on_device(); }));
    EXPECT_FALSE(sink.take_lost_report()) << "a device that never ran was not lost";
    sink.stop();
}

}  // namespace
}  // namespace audio

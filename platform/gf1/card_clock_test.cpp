#include "platform/gf1/card_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/silent_sink.h"
#include "platform/gf1/card_fixture.h"

namespace gf1 {
namespace {

using testing::CardFixture;

// Frames that pass inside a handler count towards the step, and no interrupt is late.
TEST(CardClock, StepCountsFramesPassedInsideHandlers) {
    CardFixture f;
    f.run_chip();
    f.install_timer_handler();
    f.select_voice(0);
    f.write8(reg::kRampRate, 0xC1);  // one step every 512 frames: every poll is a frame
    f.write8(reg::kRampStart, 0x04);
    f.write8(reg::kRampEnd, 0xF0);
    f.write8(reg::kVolumeControl, 0x00);
    f.start_timer2();
    f.polls_in_next_handler = 100;
    f.clock.step(1000);
    EXPECT_EQ(f.card.frames_elapsed(), 1000u);
    ASSERT_EQ(f.interrupt_frames.size(), 2u);
    EXPECT_EQ(f.interrupt_frames[0], 466u);
    EXPECT_EQ(f.interrupt_frames[1], 932u);
    EXPECT_EQ(f.fifo.size(), 1000u);
}

// The card thread delivers timer interrupts while another thread keeps disabling interrupts
// around register sequences that include ramp waits; stop() joins cleanly.
TEST(CardClock, RealTimeClockWithAnotherThreadUsingThePorts) {
    CardFixture f(CardSetting{0x220, 256});
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2();
    audio::SilentSink sink;
    ASSERT_TRUE(f.clock.start(sink));
    EXPECT_FALSE(f.clock.start(sink));

    std::atomic<bool> done{false};
    std::thread program([&] {
        for (int i = 0; !done.load(); ++i) {
            pc::InterruptsOff off;
            f.select_voice(i % 8);
            f.write8(reg::kPan, static_cast<uint8_t>(i % 16));
            f.write8(reg::kVolumeControl, control::kHalted);
            f.write8(reg::kRampStart, 0x04);
            f.write8(reg::kRampEnd, 0x10);
            f.write8(reg::kRampRate, 0x3F);
            f.write8(reg::kVolumeControl, 0x00);
            while ((f.read8(reg::kReadForm | reg::kVolumeControl) & control::kStopped) == 0) {
            }
            f.poke(static_cast<uint32_t>(i & 0xFFFF), static_cast<uint8_t>(i));
        }
    });
    const auto begin = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(400) ||
           f.card.frames_elapsed() < 10 * 466) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done.store(true);
    program.join();
    f.clock.stop();
    EXPECT_FALSE(f.clock.running());
    f.clock.stop();
    ASSERT_GE(f.interrupt_frames.size(), 5u);
    // Expiries held while the other thread kept interrupts off come back to back; never more
    // interrupts than expiries.
    for (size_t i = 1; i < f.interrupt_frames.size(); ++i)
        ASSERT_GE(f.interrupt_frames[i], f.interrupt_frames[i - 1]) << i;
    EXPECT_LE(static_cast<double>(f.interrupt_frames.size()),
              static_cast<double>(f.interrupt_frames.back()) / 465.696 + 1);
}

// A sink that pulls only when the test says so, on the test's thread; one that feeds on
// demand has the clock render each pull's frames first. It takes what the FIFO holds.
class ManualSink final : public audio::Sink {
  public:
    explicit ManualSink(bool on_demand = false) : on_demand_(on_demand) {}
    bool start(audio::FrameFifo& source, int) override {
        source_ = &source;
        return true;
    }
    void stop() override {}
    uint64_t underruns() const override { return 0; }
    size_t period_frames() const override { return 512; }
    const char* name() const override { return "manual"; }
    bool feeds_on_demand() const override { return on_demand_; }
    bool pause() override {
        paused_.store(true);
        return true;
    }
    void resume(size_t) override { paused_.store(false); }
    bool paused() const { return paused_.load(); }
    // The frames taken.
    size_t pull(size_t frames) {
        if (on_demand_) produce(*source_, frames);
        std::vector<audio::Frame> scratch(frames);
        const size_t taken = source_->pop(scratch.data(), frames);
        note_pull();
        return taken;
    }

  private:
    const bool on_demand_;
    std::atomic<bool> paused_{false};
    audio::FrameFifo* source_ = nullptr;
};

// Stops the clock before a sink declared earlier goes, also when an assertion ends the test.
struct StopsClock {
    CardClock& clock;
    ~StopsClock() { clock.stop(); }
};

// True once `done` holds, false after 5 s.
template <typename Done>
bool Eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The card thread fills the FIFO to its lead and renders nothing more until the sink pulls;
// each pull is made up at once; stop() ends the wait.
TEST(CardClock, RefillsTheFifoAfterEachPullOfTheSink) {
    CardFixture f(CardSetting{0x220, 256});
    f.run_chip();
    ManualSink sink;
    ASSERT_TRUE(f.clock.start(sink));
    const uint64_t lead = f.clock.lead_frames();
    // One period of 512 frames and 2 ms at 44100 frames per second.
    EXPECT_EQ(lead, 600u);
    ASSERT_TRUE(Eventually([&] { return f.card.frames_elapsed() >= lead; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(f.card.frames_elapsed(), lead);
    sink.pull(300);
    EXPECT_TRUE(Eventually([&] { return f.card.frames_elapsed() >= lead + 300; }));
    sink.pull(1);
    EXPECT_TRUE(Eventually([&] { return f.card.frames_elapsed() >= lead + 301; }));
    f.clock.stop();
    EXPECT_EQ(f.card.frames_elapsed(), lead + 301);
    EXPECT_FALSE(f.clock.running());
}

// For a sink that feeds on demand the card thread renders nothing ahead: each pull has its
// frames rendered on the pulling thread before it returns, and the ticks in them delivered
// there, each on its frame.
TEST(CardClock, ASinkThatFeedsOnDemandHasEachPullRenderedOnItsThread) {
    CardFixture f(CardSetting{0x220, 256});
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2();
    ManualSink sink(true);
    const StopsClock stops{f.clock};
    ASSERT_TRUE(f.clock.start(sink));
    EXPECT_EQ(f.clock.lead_frames(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(f.card.frames_elapsed(), 0u);
    EXPECT_EQ(sink.pull(300), 300u);
    EXPECT_EQ(f.card.frames_elapsed(), 300u);
    EXPECT_TRUE(f.interrupt_frames.empty());
    // The first tick falls due at frame 466 (10.56 ms at 44100 frames per second).
    EXPECT_EQ(sink.pull(500), 500u);
    EXPECT_EQ(f.card.frames_elapsed(), 800u);
    ASSERT_EQ(f.interrupt_frames.size(), 1u);
    EXPECT_EQ(f.interrupt_frames[0], 466u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(f.card.frames_elapsed(), 800u);
    f.clock.stop();
    EXPECT_FALSE(f.clock.running());
}

// A running chip with timer 2 ticking into the fixture's handler, nothing sounding.
void StartQuietTicks(CardFixture& f) {
    f.run_chip();
    f.install_timer_handler();
    f.start_timer2();
}

// The frames at which the offline clock delivers the same card's ticks over `frames`.
std::vector<uint64_t> SteppedTickFrames(uint64_t frames) {
    CardFixture stepped(CardSetting{0x220, 256});
    StartQuietTicks(stepped);
    stepped.clock.step(frames);
    return stepped.interrupt_frames;
}

// Once nothing has sounded for a while with the handler idle, the clock pauses the sink and
// card time follows the steady clock: reads from another thread (with interrupts disabled)
// see the card time due by then and the ticks due before them have run first, and every tick
// comes at the card frame the offline clock gives it. A write from another thread ends lazy
// time (a select does not) and the sink plays again.
TEST(CardClock, LazyTimeWhileQuietKeepsEveryTickAndAccessOnItsFrame) {
    CardFixture f(CardSetting{0x220, 256});
    StartQuietTicks(f);
    f.clock.set_handler_idle([] { return true; });
    audio::SilentSink sink;
    ASSERT_TRUE(f.clock.start(sink));
    ASSERT_TRUE(Eventually([&] { return f.card.frames_discarded() > 0; }));
    EXPECT_TRUE(f.card.lazy());
    const uint64_t played = sink.frames_played();

    using Clock = std::chrono::steady_clock;
    const auto due = [](Clock::duration d) {
        return std::chrono::duration<double>(d).count() * 44100;
    };
    uint64_t ticks_before = 0;
    uint64_t ticks_after = 0;
    double least = 0;
    double most = 0;
    uint64_t passed = 0;
    {
        pc::InterruptsOff off;
        const Clock::time_point t0 = Clock::now();
        f.read8(reg::kReadForm | reg::kTimerControl);
        const Clock::time_point t1 = Clock::now();
        const uint64_t first = f.card.frames_elapsed();
        ticks_before = f.interrupt_frames.size();
        // Well below the clock's own wake-up period: only the reads move card time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::time_point t2 = Clock::now();
        f.read8(reg::kReadForm | reg::kTimerControl);
        const Clock::time_point t3 = Clock::now();
        passed = f.card.frames_elapsed() - first;
        ticks_after = f.interrupt_frames.size();
        least = due(t2 - t1) - 1;
        most = due(t3 - t0) + 1;
    }
    EXPECT_GE(static_cast<double>(passed), least);
    EXPECT_LE(static_cast<double>(passed), most);
    // 100 ms hold nine or ten ticks of 10.56 ms.
    EXPECT_GE(ticks_after - ticks_before, 9u);
    EXPECT_TRUE(f.card.lazy());
    EXPECT_EQ(sink.frames_played(), played) << "the sink is paused";

    f.select_voice(0);
    EXPECT_TRUE(f.card.lazy()) << "a select changes nothing that sounds";
    f.write8(reg::kPan, 3);
    EXPECT_FALSE(f.card.lazy());
    EXPECT_TRUE(Eventually([&] { return sink.frames_played() > played; }));
    f.clock.stop();
    const std::vector<uint64_t> expected = SteppedTickFrames(f.card.frames_elapsed());
    ASSERT_GE(f.interrupt_frames.size(), 20u);
    ASSERT_LE(f.interrupt_frames.size(), expected.size());
    for (size_t i = 0; i < f.interrupt_frames.size(); ++i)
        ASSERT_EQ(f.interrupt_frames[i], expected[i]) << i;
}

// With a sink that feeds on demand, quiet found at a pull hands lazy time to the card thread:
// it pauses the sink, and pulls meanwhile render nothing. A write from another thread ends
// lazy time and resumes the sink, whose pulls are rendered again.
TEST(CardClock, ASinkThatFeedsOnDemandGoesLazyThroughTheCardThread) {
    CardFixture f(CardSetting{0x220, 256});
    StartQuietTicks(f);
    f.clock.set_handler_idle([] { return true; });
    ManualSink sink(true);
    const StopsClock stops{f.clock};
    ASSERT_TRUE(f.clock.start(sink));
    // 200 ms of quiet, pulled in periods of 256 frames.
    while (!sink.paused() && f.card.frames_elapsed() < 44100) sink.pull(256);
    ASSERT_TRUE(Eventually([&] { return f.card.lazy(); }));
    EXPECT_TRUE(sink.paused());
    EXPECT_GE(f.card.frames_elapsed(), 8820u);
    EXPECT_EQ(sink.pull(256), 0u);
    f.write8(reg::kPan, 3);
    ASSERT_TRUE(Eventually([&] { return !sink.paused(); }));
    EXPECT_FALSE(f.card.lazy());
    EXPECT_EQ(sink.pull(256), 256u);
    f.clock.stop();
}

// Lazy time ends before the first frame that would be heard, also when card time is moved by
// the clock's own thread (a handler that starts a voice), so that nothing audible is discarded.
TEST(CardClock, LazyTimeEndsBeforeAFrameThatWouldBeHeard) {
    CardFixture f(CardSetting{0x220, 256});
    f.run_chip();
    f.poke(0, 0x40);
    f.poke(1, 0x40);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    ASSERT_TRUE(f.card.begin_lazy(t0, [] { return true; }));
    f.card.follow(t0 + std::chrono::milliseconds(10));
    EXPECT_EQ(f.card.frames_discarded(), 441u);
    // This thread is the clock's: its writes leave lazy time on.
    f.select_voice(0);
    f.write8(reg::kPan, 3);
    f.write16(reg::kVolume, 0xF000);
    EXPECT_TRUE(f.card.lazy());
    f.card.follow(t0 + std::chrono::milliseconds(20));
    EXPECT_FALSE(f.card.lazy());
    EXPECT_EQ(f.card.frames_discarded(), 441u);
    EXPECT_EQ(f.card.frames_elapsed(), 441u);
    EXPECT_EQ(f.fifo.size(), 0u);
    EXPECT_FALSE(f.card.begin_lazy(Clock::now(), [] { return true; }));
    f.clock.step(10);
    const std::vector<audio::Frame> frames = f.drain();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_NE(frames[0].left, 0);
}

}  // namespace
}  // namespace gf1

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/silent_sink.h"
#include "platform/audio/sink.h"

namespace audio {

// A device sink that outlives its device. A watch thread checks the device while it runs (seldom
// while it is paused); when the device is lost, play goes on through a silent sink paced by the
// clock (the loss reported once through take_lost_report()), and the device is started again
// every retry period and when a play begins (sound after silence reaches the silent sink) until
// it runs. The FIFO keeps one consumer throughout: each sink is stopped before the other starts.
class RecoveringSink final : public Sink {
  public:
    struct Timing {
        std::chrono::milliseconds check{50};
        std::chrono::milliseconds paused_check{1000};  // while the device is paused
        std::chrono::milliseconds retry{2000};
    };

    explicit RecoveringSink(std::unique_ptr<Sink> device, Timing timing);
    explicit RecoveringSink(std::unique_ptr<Sink> device)
        : RecoveringSink(std::move(device), Timing{}) {}
    ~RecoveringSink() override;
    RecoveringSink(const RecoveringSink&) = delete;
    RecoveringSink& operator=(const RecoveringSink&) = delete;

    // Starts the device, or the silent sink if the device does not start (retried later).
    bool start(FrameFifo& source, int rate_hz) override;
    void stop() override;
    uint64_t underruns() const override;
    size_t period_frames() const override;
    bool feeds_on_demand() const override;
    const char* name() const override { return device_->name(); }
    bool take_lost_report() override { return lost_report_.exchange(false); }
    // Pauses whichever sink plays, and keeps a sink it moves play onto paused too.
    bool pause() override;
    void resume(size_t stale_frames) override;

    // True while the frames go to the device rather than the silent sink.
    bool on_device() const { return on_device_.load(); }

  private:
    void watch(FrameFifo& source, int rate_hz);
    // Moves play onto the device, or back onto the silent sink when it does not start.
    // Called with mutex_ held (or before the watch thread runs).
    void try_device(FrameFifo& source, int rate_hz);
    // The sink that plays now, and the silent sink started after a loss (mutex_ held).
    Sink& playing() { return on_device_.load() ? *device_ : static_cast<Sink&>(silent_); }
    void start_silent(FrameFifo& source, int rate_hz);

    std::unique_ptr<Sink> device_;
    SilentSink silent_;
    Timing timing_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    bool paused_ = false;    // guarded by mutex_
    std::atomic<bool> on_device_{false};
    std::atomic<bool> lost_report_{false};
};

}  // namespace audio

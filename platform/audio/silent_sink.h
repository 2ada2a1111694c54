#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/audio/sink.h"

namespace audio {

// A sink without a device: a thread that takes frames from the FIFO at real-time pace by the
// steady clock and discards them, so the card's producer sees the same demand as from a sound
// card. Time that has passed is owed to the clock: if the FIFO cannot supply a period's frames,
// the period is short (an underrun) and the missing frames are not made up later.
class SilentSink final : public Sink {
  public:
    SilentSink() = default;
    ~SilentSink() override;
    SilentSink(const SilentSink&) = delete;
    SilentSink& operator=(const SilentSink&) = delete;

    bool start(FrameFifo& source, int rate_hz) override;
    void stop() override;
    // The clock thread sleeps until resume(); time paused is not owed.
    bool pause() override;
    void resume(size_t stale_frames) override;
    uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    size_t period_frames() const override { return period_frames_.load(); }
    const char* name() const override { return "silent"; }
    bool running() const { return thread_.joinable(); }

    // Frames of playing time that have passed since start() (taken or owed as silence).
    uint64_t frames_played() const { return frames_played_.load(std::memory_order_relaxed); }
    // Times the frames taken turned to sound after at least kQuietBeforeSoundMs of silence (or
    // since start()): a play begins. Counts since construction.
    uint32_t sound_starts() const { return sound_starts_.load(std::memory_order_relaxed); }
    static constexpr int kQuietBeforeSoundMs = 500;

  private:
    void run(FrameFifo& source, int rate_hz);
    // Blocks while paused; true if it did (the caller's timing starts again).
    bool wait_while_paused();

    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> underruns_{0};
    std::atomic<uint64_t> frames_played_{0};
    std::atomic<size_t> period_frames_{0};
    std::atomic<uint32_t> sound_starts_{0};
    std::mutex mutex_;
    std::condition_variable resumed_;
    bool paused_ = false;  // guarded by mutex_
};

}  // namespace audio

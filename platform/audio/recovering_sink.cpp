/*
 * Keeps one FIFO served by either of two sinks, swapped by a watch thread as the device fails or
 * starts again. start() chooses the first sink before that thread exists; afterwards swaps,
 * pause() and resume() exclude each other through mutex_, while on_device_ is atomic for readers
 * that take no lock.
 */
#include "platform/audio/recovering_sink.h"

#include <utility>

namespace audio {

RecoveringSink::RecoveringSink(std::unique_ptr<Sink> device, Timing timing)
    : device_(std::move(device)), timing_(timing) {
    device_->count_pulls_for(*this);
    silent_.count_pulls_for(*this);
}

RecoveringSink::~RecoveringSink() {
    stop();
}

bool RecoveringSink::start(FrameFifo& source, int rate_hz) {
    if (watcher_.joinable() || rate_hz <= 0) return false;
    try_device(source, rate_hz);
    if (!on_device_.load() && !silent_.running()) return false;
    stopping_ = false;
    paused_ = false;
    watcher_ = std::thread([this, &source, rate_hz] { watch(source, rate_hz); });
    return true;
}

void RecoveringSink::stop() {
    if (!watcher_.joinable()) return;
    {
        // Under the mutex, the flag cannot change between the watch thread's test of it and its
        // sleep, which would lose the wake-up.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the mutex, which watch() needs to finish, and before the sinks stop, so no
    // retry can start one again.
    watcher_.join();
    device_->stop();
    silent_.stop();
    on_device_.store(false);
}

uint64_t RecoveringSink::underruns() const {
    // The sum keeps the count from falling when play changes sinks.
    return device_->underruns() + silent_.underruns();
}

size_t RecoveringSink::period_frames() const {
    return on_device_.load() ? device_->period_frames() : silent_.period_frames();
}

bool RecoveringSink::feeds_on_demand() const {
    return on_device_.load() && device_->feeds_on_demand();
}

bool RecoveringSink::pause() {
    // Holding the mutex keeps watch() from swapping sinks between the choice and the pause.
    const std::lock_guard lock(mutex_);
    paused_ = playing().pause();
    return paused_;
}

void RecoveringSink::resume(size_t stale_frames) {
    const std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    playing().resume(stale_frames);
    wake_.notify_all();
}

void RecoveringSink::start_silent(FrameFifo& source, int rate_hz) {
    if (silent_.start(source, rate_hz) && paused_) silent_.pause();
}

void RecoveringSink::try_device(FrameFifo& source, int rate_hz) {
    silent_.stop();
    device_->stop();
    const bool started = device_->start(source, rate_hz);
    on_device_.store(started);
    if (!started) {
        start_silent(source, rate_hz);
    } else if (paused_ && !device_->pause()) {
        // A device that cannot pause plays on: resume() has nothing to undo.
        paused_ = false;
    }
}

void RecoveringSink::watch(FrameFifo& source, int rate_hz) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point retry_at = Clock::now() + timing_.retry;
    uint32_t starts_seen = silent_.sound_starts();
    std::unique_lock lock(mutex_);
    for (;;) {
        // A paused device is checked seldom; resume() wakes this thread for the usual checks.
        const bool paused_device = on_device_.load() && paused_;
        // The mutex is free only during this sleep, so pause() and resume() can wait as long as a
        // device takes to start.
        wake_.wait_for(lock, paused_device ? timing_.paused_check : timing_.check,
                       [&] { return stopping_ || (paused_device && !paused_); });
        if (stopping_) break;
        if (on_device_.load()) {
            if (!device_->lost()) continue;
            device_->stop();
            start_silent(source, rate_hz);
            // Reported before on_device_ turns false, so whoever sees the device gone finds the
            // report waiting.
            lost_report_.store(true);
            on_device_.store(false);
            retry_at = Clock::now() + timing_.retry;
            continue;
        }
        // Off the device: retry on the period, and at once when a play begins.
        const uint32_t starts = silent_.sound_starts();
        if (starts != starts_seen || Clock::now() >= retry_at) {
            starts_seen = starts;
            try_device(source, rate_hz);
            // Counted from the end of the attempt: with a 2000 ms retry, a start that fails after
            // 500 ms is followed by the next periodic one about 2500 ms after it began.
            retry_at = Clock::now() + timing_.retry;
        }
    }
}

}  // namespace audio

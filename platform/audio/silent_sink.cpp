#include "platform/audio/silent_sink.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/audio/frames_due.h"

namespace audio {
namespace {

using Clock = std::chrono::steady_clock;

// One clock tick; stop() returns within about this long. Short, so that the lead the producer
// keeps, and with it the delay of a note, stays short.
constexpr std::chrono::milliseconds kPeriod{5};
constexpr size_t kChunkFrames = 512;

// Index of the first frame in `frames` that is not silence, or `n` if all are.
size_t FirstSound(const Frame* frames, size_t n) {
    const Frame* end = frames + n;
    const Frame* found =
        std::find_if(frames, end, [](const Frame& f) { return f.left != 0 || f.right != 0; });
    return static_cast<size_t>(found - frames);
}

}  // namespace

SilentSink::~SilentSink() {
    stop();
}

bool SilentSink::start(FrameFifo& source, int rate_hz) {
    if (rate_hz <= 0 || thread_.joinable()) return false;
    running_.store(true, std::memory_order_relaxed);
    frames_played_.store(0, std::memory_order_relaxed);
    period_frames_.store(static_cast<size_t>(FramesDue(kPeriod, rate_hz)));
    thread_ = std::thread([this, &source, rate_hz] { run(source, rate_hz); });
    return true;
}

void SilentSink::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        running_.store(false, std::memory_order_relaxed);
        paused_ = false;
    }
    resumed_.notify_all();
    thread_.join();
    period_frames_.store(0);
}

bool SilentSink::pause() {
    if (!thread_.joinable()) return false;
    const std::lock_guard lock(mutex_);
    paused_ = true;
    return true;
}

void SilentSink::resume(size_t stale_frames) {
    {
        const std::lock_guard lock(mutex_);
        if (!paused_) return;
        mark_stale(stale_frames);
        paused_ = false;
    }
    resumed_.notify_all();
}

bool SilentSink::wait_while_paused() {
    std::unique_lock lock(mutex_);
    if (!paused_) return false;
    resumed_.wait(lock, [this] { return !paused_; });
    return true;
}

void SilentSink::run(FrameFifo& source, int rate_hz) {
    std::array<Frame, kChunkFrames> scratch;
    Clock::time_point begin = Clock::now();
    Clock::time_point wake = begin;
    uint64_t played = 0;
    uint64_t played_before = 0;  // frames played before the last pause
    const auto quiet_needed = static_cast<uint64_t>(rate_hz) * kQuietBeforeSoundMs / 1000;
    uint64_t quiet = quiet_needed;  // frames of silence taken since the last sound
    while (running_.load(std::memory_order_relaxed)) {
        wake += kPeriod;
        std::this_thread::sleep_until(wake);
        if (wait_while_paused()) {
            // Paused time is not owed, and a sound after it begins a play. The first period
            // is taken at once, as the device's first pull after a resume is.
            take_stale(source);
            played_before += played;
            played = 0;
            begin = Clock::now() - kPeriod;
            wake = begin;
            quiet = quiet_needed;
            continue;
        }
        const uint64_t due = FramesDue(Clock::now() - begin, rate_hz);
        uint64_t owed = due - played;
        bool short_period = false;
        while (owed > 0) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(owed, scratch.size()));
            const size_t got = source.pop(scratch.data(), want);
            for (size_t at = 0; at < got;) {
                const size_t sound = at + FirstSound(scratch.data() + at, got - at);
                quiet += sound - at;
                if (sound == got) break;
                if (quiet >= quiet_needed) sound_starts_.fetch_add(1, std::memory_order_relaxed);
                quiet = 0;
                at = sound + 1;
            }
            if (got < want) {
                short_period = true;
                break;
            }
            owed -= got;
        }
        if (short_period) underruns_.fetch_add(1, std::memory_order_relaxed);
        played = due;
        frames_played_.store(played_before + played, std::memory_order_relaxed);
        note_pull();
        // After a long stall (a suspended process) resume from now rather than sleeping in a
        // burst of zero-length periods.
        const Clock::time_point now = Clock::now();
        if (now - wake > 4 * kPeriod) wake = now;
    }
}

}  // namespace audio

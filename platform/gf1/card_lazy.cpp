// Lazy time: card time that follows the steady clock while nothing sounds.
#include <mutex>
#include <utility>

#include "platform/audio/frames_due.h"
#include "platform/gf1/card.h"
#include "platform/gf1/mixer.h"

namespace gf1 {

namespace {
// A clock further behind than this (a stalled process) goes on from the card time it has, as
// the clock that runs ahead of a sink does after a stall.
constexpr int kMaxBehindMs = 1000;
constexpr int kMsPerSecond = 1000;

// Set while this thread delivers an interrupt in lazy time: the handler's accesses are the
// clock's.
thread_local bool t_delivering = false;
}  // namespace

bool Card::begin_lazy(SteadyClock::time_point now, std::function<bool()> handler_idle) {
    std::lock_guard lock(mutex_);
    catch_up_locked();
    if (!silent_locked()) return false;
    clock_thread_.store(std::this_thread::get_id());
    handler_idle_ = std::move(handler_idle);
    lazy_origin_ = now;
    lazy_origin_frames_ = frames_elapsed_.load(std::memory_order_relaxed);
    lazy_rate_hz_ = OutputRateHz(active_voices_locked());
    lazy_.store(true, std::memory_order_release);
    return true;
}

void Card::end_lazy() {
    std::lock_guard lock(mutex_);
    lazy_.store(false, std::memory_order_release);
}

void Card::end_lazy_locked() {
    lazy_.store(false, std::memory_order_release);
    wake();
}

void Card::follow(SteadyClock::time_point now) {
    std::lock_guard lock(mutex_);
    follow_locked(now);
}

bool Card::on_clock_side() const {
    return t_delivering || std::this_thread::get_id() == clock_thread_.load();
}

void Card::follow_locked(SteadyClock::time_point now) {
    if (!lazy_.load(std::memory_order_relaxed) || owed_frames_ != 0 || now <= lazy_origin_) return;
    // Card time stands at a frame that raised the IRQ line until the interrupt is delivered.
    if (machine_.pic().has_deliverable()) return;
    const uint64_t elapsed = frames_elapsed_.load(std::memory_order_relaxed);
    const uint64_t due = lazy_origin_frames_ + audio::FramesDue(now - lazy_origin_, lazy_rate_hz_);
    if (due <= elapsed) return;
    if (due - elapsed > static_cast<uint64_t>(lazy_rate_hz_) * kMaxBehindMs / kMsPerSecond) {
        lazy_origin_ = now;
        lazy_origin_frames_ = elapsed;
        return;
    }
    shadow_voice_ = kNoShadow;
    const size_t done = advance_locked(static_cast<size_t>(due - elapsed), true);
    frames_elapsed_.store(elapsed + done, std::memory_order_release);
    frames_discarded_.fetch_add(done, std::memory_order_relaxed);
}

void Card::follow_from_outside_lazy() {
    if (on_clock_side()) return;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            follow_locked(SteadyClock::now());
            if (!lazy_.load(std::memory_order_relaxed) || !machine_.pic().has_deliverable()) return;
            // A handler with work to do runs on the clock's thread, after this access.
            if (!handler_idle_ || !handler_idle_()) {
                wake();
                return;
            }
        }
        t_delivering = true;
        machine_.deliver_interrupts();
        t_delivering = false;
    }
}

void Card::end_lazy_from_outside_locked() {
    if (!on_clock_side()) end_lazy_locked();
}

bool Card::silent() {
    std::lock_guard lock(mutex_);
    catch_up_locked();
    return silent_locked();
}

bool Card::silent_locked() const {
    if (!running_locked() || !audible_locked()) return true;
    const MixTables& tables = MixTables::get();
    const int active = active_voices_locked();
    for (int v = 0; v < active; ++v) {
        if (!chip_.voices[v].inaudible(tables)) return false;
    }
    return true;
}

uint32_t Card::wakes() const {
    std::lock_guard lock(wake_mutex_);
    return wakes_;
}

void Card::wake() {
    {
        std::lock_guard lock(wake_mutex_);
        ++wakes_;
    }
    woken_.notify_all();
}

void Card::wait_for_wake(uint32_t seen, SteadyClock::time_point deadline) {
    std::unique_lock lock(wake_mutex_);
    woken_.wait_until(lock, deadline, [&] { return wakes_ != seen; });
}

}  // namespace gf1

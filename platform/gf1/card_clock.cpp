#include "platform/gf1/card_clock.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "platform/audio/realtime_thread.h"

namespace gf1 {

namespace {
constexpr int kMsPerSecond = 1000;
}  // namespace

CardClock::CardClock(pc::Machine& machine, Card& card) : machine_(machine), card_(card) {}

CardClock::~CardClock() {
    stop();
}

void CardClock::step(uint64_t frames) {
    const uint64_t target = card_.frames_elapsed() + frames;
    machine_.service_interrupts();
    for (uint64_t now = card_.frames_elapsed(); now < target; now = card_.frames_elapsed()) {
        card_.render(static_cast<size_t>(target - now));
        machine_.service_interrupts();
    }
}

size_t CardClock::lead_frames() const {
    if (sink_ == nullptr || sink_->feeds_on_demand()) return 0;
    const size_t period = sink_->period_frames();
    const size_t lead =
        period + static_cast<size_t>(card_.output_rate_hz()) * kLeadMarginMs / kMsPerSecond;
    return std::min(lead, card_.output().capacity() / 2);
}

bool CardClock::start(audio::Sink& sink) {
    if (thread_.joinable()) return false;
    // The card thread and a sink's own thread take no signals (they reach the program's own
    // thread): both start with every signal blocked.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    sink_ = &sink;
    stop_requested_.store(false);
    lazy_requested_ = false;
    quiet_ = false;
    sink.set_producer([this](size_t frames) { produce(frames); });
    const bool started = sink.start(card_.output(), card_.output_rate_hz());
    if (started) {
        thread_ = std::thread([this] { run(); });
    } else {
        sink.set_producer(nullptr);
        sink_ = nullptr;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

void CardClock::stop() {
    if (!thread_.joinable()) return;
    stop_requested_.store(true);
    sink_->wake_producer();
    card_.wake();
    thread_.join();
    sink_->stop();
    sink_->set_producer(nullptr);
    sink_ = nullptr;
}

void CardClock::produce(size_t frames) {
    const std::lock_guard lock(mutex_);
    if (stop_requested_.load() || lazy_requested_) return;
    audio::FrameFifo& fifo = card_.output();
    for (size_t queued = fifo.size(); queued < frames; queued = fifo.size()) {
        card_.render(std::min(frames - queued, kSliceFrames));
        machine_.service_interrupts();
    }
    // Lazy time pauses the sink, which its own thread must not wait for: the card thread
    // takes it over.
    if (ready_for_lazy()) {
        lazy_requested_ = true;
        sink_->wake_producer();
    }
}

void CardClock::run() {
    // Each step is bounded and the thread waits for the sink between them: safe at real-time
    // priority, which keeps a busy machine from delaying it past the sink's buffer.
    audio::RaiseToRealTime();
    pthread_setname_np(pthread_self(), "card clock");
    audio::FrameFifo& fifo = card_.output();
    while (!stop_requested_.load(std::memory_order_relaxed)) {
        std::unique_lock lock(mutex_);
        const size_t lead = lead_frames();
        const size_t queued = fifo.size();
        if (queued < lead) {
            card_.render(std::min(lead - queued, kSliceFrames));
            machine_.service_interrupts();
            continue;
        }
        machine_.service_interrupts();
        if (lazy_requested_ || (!sink_->feeds_on_demand() && ready_for_lazy())) {
            lazy_requested_ = true;
            lock.unlock();
            run_lazy();
            continue;
        }
        // Nothing to do until the sink takes frames, or hands over lazy time. A pull or a
        // wake-up after the count was read ends the wait at once.
        const uint32_t seen = sink_->pulls();
        lock.unlock();
        if (!stop_requested_.load() && fifo.size() >= lead_frames()) sink_->wait_for_pull(seen);
    }
}

bool CardClock::ready_for_lazy() {
    if (!handler_idle_ || !handler_idle_() || !card_.silent()) {
        quiet_ = false;
        return false;
    }
    const uint64_t now = card_.frames_elapsed();
    if (!quiet_) {
        quiet_ = true;
        quiet_since_ = now;
    }
    return now - quiet_since_ >=
           static_cast<uint64_t>(card_.output_rate_hz()) * kQuietBeforeLazyMs / kMsPerSecond;
}

void CardClock::run_lazy() {
    // Neither the sink nor another thread takes the clock's lock while the sink pauses or
    // resumes: the sink's thread may be waiting for the lock inside its pull.
    const auto end_request = [this] {
        const std::lock_guard lock(mutex_);
        lazy_requested_ = false;
        quiet_ = false;
    };
    if (!sink_->pause()) {
        end_request();
        return;
    }
    if (card_.begin_lazy(Card::SteadyClock::now(), handler_idle_)) {
        while (!stop_requested_.load(std::memory_order_relaxed) && card_.lazy()) {
            const uint32_t seen = card_.wakes();
            card_.follow(Card::SteadyClock::now());
            // A delivered interrupt is followed at once: the card goes on from its frame.
            const bool delivered = machine_.service_interrupts() > 0;
            if (!handler_idle_()) break;
            if (!delivered)
                card_.wait_for_wake(
                    seen, Card::SteadyClock::now() + std::chrono::milliseconds(kLazyWakeMs));
        }
        card_.end_lazy();
    }
    // The sink drops the silence it had not taken and finds the lead after it.
    audio::FrameFifo& fifo = card_.output();
    const size_t stale = fifo.size();
    while (!stop_requested_.load(std::memory_order_relaxed) &&
           fifo.size() < stale + lead_frames()) {
        card_.render(std::min(stale + lead_frames() - fifo.size(), kSliceFrames));
        machine_.service_interrupts();
    }
    end_request();
    sink_->resume(stale);
}

}  // namespace gf1

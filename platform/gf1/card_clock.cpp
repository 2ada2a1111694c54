#include "platform/gf1/card_clock.h"

#include <algorithm>
#include <chrono>

namespace gf1 {

namespace {
constexpr int kMsPerSecond = 1000;
// A full FIFO lets the card thread sleep until it could hold no more than the sink's next pull
// and this margin for a late wake-up; it sleeps at least kMinSleepMs.
constexpr int kWakeMarginMs = 4;
constexpr int kMinSleepMs = 1;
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
    const size_t lead = static_cast<size_t>(card_.output_rate_hz()) * kLeadMs / kMsPerSecond;
    return std::min(lead, card_.output().capacity() / 2);
}

bool CardClock::start(audio::Sink& sink) {
    if (thread_.joinable()) return false;
    if (!sink.start(card_.output(), card_.output_rate_hz())) return false;
    sink_ = &sink;
    stop_requested_.store(false);
    thread_ = std::thread([this] { run(); });
    return true;
}

void CardClock::stop() {
    if (!thread_.joinable()) return;
    stop_requested_.store(true);
    thread_.join();
    sink_->stop();
    sink_ = nullptr;
}

std::chrono::microseconds CardClock::sleep_time(size_t queued) const {
    const auto rate = static_cast<size_t>(card_.output_rate_hz());
    const size_t reserve =
        sink_->pull_frames(card_.output_rate_hz()) + rate * kWakeMarginMs / kMsPerSecond;
    const size_t spare = queued > reserve ? queued - reserve : 0;
    constexpr int64_t kUsPerSecond = 1'000'000;
    const auto us = static_cast<int64_t>(spare) * kUsPerSecond / static_cast<int64_t>(rate);
    return std::max(std::chrono::microseconds(us),
                    std::chrono::microseconds(std::chrono::milliseconds(kMinSleepMs)));
}

void CardClock::run() {
    audio::FrameFifo& fifo = card_.output();
    while (!stop_requested_.load(std::memory_order_relaxed)) {
        const size_t lead = lead_frames();
        const size_t queued = fifo.size();
        if (queued < lead) {
            card_.render(std::min(lead - queued, kSliceFrames));
            machine_.service_interrupts();
        } else {
            machine_.service_interrupts();
            std::this_thread::sleep_for(sleep_time(queued));
        }
    }
}

}  // namespace gf1

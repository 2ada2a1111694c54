/*
 * Ties machine time to the steady clock, counted from construction. Waits sleep until the deadline
 * or the next frame, whichever is sooner, then advance the machine and refresh; polls do the same
 * without sleeping. Refreshing turns a quit request or a presenter key into at most one key press
 * between them, tracked by key_sent_.
 */
#include "demo/host/realtime_host.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace demo::host {

namespace {

constexpr uint64_t kNoSnapshot = 0;
constexpr int kIdleFrameMs = 20;  // without a presenter: how long one wait sleeps at most
std::atomic<bool> quit_requested{false};

}  // namespace

RealTimeHost::RealTimeHost(present::Presenter* presenter)
    : presenter_(presenter),
      start_(std::chrono::steady_clock::now()),
      frame_cycles_(pc::CyclesFromMs(presenter ? presenter->FrameIntervalMs() : kIdleFrameMs)) {}

void RealTimeHost::SetSnapshot(uint64_t tick, std::string path) {
    snapshot_tick_ = tick;
    snapshot_path_ = std::move(path);
}

void RealTimeHost::RequestQuit() {
    quit_requested.store(true);
}

uint64_t RealTimeHost::WallCycles() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // Dividing to whole microseconds first keeps the product within 64 bits for about 179 days;
    // multiplying nanoseconds would overflow after some four hours.
    return static_cast<uint64_t>(ns) / 1000 * pc::kPitHz / 1000000;
}

void RealTimeHost::PassTime(pc::Machine& pc, uint64_t deadline) {
    const uint64_t wall = WallCycles();
    const uint64_t until = std::min(deadline, next_frame_);
    if (until > wall) {
        std::this_thread::sleep_for(
            std::chrono::microseconds((until - wall) * 1000000 / pc::kPitHz));
    }
    // The clock is read again because a sleep can overrun; the cap stops the machine from passing
    // the deadline the program asked for.
    pc.AdvanceTo(std::min(WallCycles(), deadline));
    Refresh(pc);
}

void RealTimeHost::Poll(pc::Machine& pc) {
    pc.AdvanceTo(WallCycles());
    Refresh(pc);
}

void RealTimeHost::Refresh(pc::Machine& pc) {
    if (quit_requested.load() && !key_sent_) {
        key_sent_ = true;
        pc.GetKeyboard().Press(kKey);
    }
    const uint64_t wall = WallCycles();
    if (wall < next_frame_) return;
    // Counted from now rather than from the missed due time, so a late frame is not followed by a
    // burst of catch-up frames.
    next_frame_ = wall + frame_cycles_;
    if (!presenter_) return;
    presenter_->Present(pc.GetEga());
    if (presenter_->KeyPressed() && !key_sent_) {
        key_sent_ = true;
        pc.GetKeyboard().Press(kKey);
    }
}

void RealTimeHost::AfterTick(pc::Machine& pc, uint64_t tick) {
    if (snapshot_tick_ == kNoSnapshot || tick != snapshot_tick_ || !presenter_) return;
    // Taken after the handler has returned, so the picture includes what it drew in this tick.
    snapshot_failed_ = !presenter_->Capture(pc.GetEga(), snapshot_path_);
    pc.GetKeyboard().Press(kKey);
}

}  // namespace demo::host

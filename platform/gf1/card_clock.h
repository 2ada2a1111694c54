#pragma once
// What moves card time forward. Offline, step() renders on the caller's thread and delivers the
// card's interrupts there; in real time, a card thread keeps the output FIFO one sink period and
// a few ms ahead of the audio sink and delivers the interrupts, taking the interrupt flag for each
// handler; once the FIFO holds the lead it waits for the sink's next pull. A sink that feeds on
// demand has the clock render each pull's frames and deliver their interrupts on the sink's
// own thread instead, when the pull comes: the card thread then only waits, for lazy time.
// While nothing sounds and the interrupt handler has nothing to do, the real-time clock pauses
// the sink and lets card time pass lazily (Card::begin_lazy): the thread then wakes a few times a
// second to deliver the ticks that fell due, and at the program's first port write.
// The card's lock is never held while the interrupt flag is awaited.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/audio/sink.h"
#include "platform/gf1/card.h"
#include "platform/pc/machine.h"

namespace gf1 {

class CardClock {
  public:
    // Frames kept queued beyond one period of the sink: room for a late card thread.
    static constexpr int kLeadMarginMs = 2;
    static constexpr size_t kSliceFrames = 64;
    // Silence that passes before the clock pauses the sink and goes lazy.
    static constexpr int kQuietBeforeLazyMs = 200;
    // How often the lazy clock delivers the ticks that fell due meanwhile.
    static constexpr int kLazyWakeMs = 250;

    CardClock(pc::Machine& machine, Card& card);
    ~CardClock();
    CardClock(const CardClock&) = delete;
    CardClock& operator=(const CardClock&) = delete;

    // Advances card time by `frames` frames (frames that interrupt handlers let pass count),
    // delivering each interrupt right after the frame that raised it. Not while running.
    // Frames that do not fit into the FIFO are dropped (and counted by it): the caller drains
    // it between steps, so a step should stay well below the FIFO's capacity.
    void step(uint64_t frames);

    // Tells the real-time clock when the interrupt handler has nothing to do (it only
    // acknowledges the tick), which lazy time needs; without it the clock never goes lazy.
    // Called from the card thread; set before start().
    void set_handler_idle(std::function<bool()> handler_idle) {
        handler_idle_ = std::move(handler_idle);
    }

    // Starts `sink` on the card's FIFO and the card thread. False if already running or the
    // sink does not start.
    bool start(audio::Sink& sink);
    // Stops the card thread, then the sink. Safe to call when not running. Called with
    // interrupts enabled: the card thread may be waiting for the interrupt flag.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Frames the real-time clock keeps queued ahead of the sink: one sink period and the
    // margin, so that each pull finds a whole period; none for a sink that feeds on demand.
    size_t lead_frames() const;

  private:
    void run();
    // A sink's pull, on its thread: renders until the FIFO holds `frames`, unless lazy time
    // or a stop is under way.
    void produce(size_t frames);
    // True once nothing has sounded for kQuietBeforeLazyMs and the handler is idle.
    bool ready_for_lazy();
    // Pauses the sink and follows lazy time until it ends; then resumes the sink.
    void run_lazy();

    std::function<bool()> handler_idle_;
    // Taken by whichever thread renders for the clock (the card thread or the sink's); it
    // guards what follows.
    std::mutex mutex_;
    uint64_t quiet_since_ = 0;  // card frame since which nothing sounded
    bool quiet_ = false;
    bool lazy_requested_ = false;  // lazy time is due or under way: only the card thread renders

    pc::Machine& machine_;
    Card& card_;
    audio::Sink* sink_ = nullptr;
    std::atomic<bool> stop_requested_{false};
    std::thread thread_;
};

}  // namespace gf1

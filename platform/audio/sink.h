#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/audio/frame_fifo.h"
#include "platform/audio/wake_counter.h"

namespace audio {

// An audio output that pulls frames from a FrameFifo at its own pace (the device's, or the
// steady clock's). The sink is the FIFO's only consumer while it runs. When the FIFO holds fewer
// frames than a period needs, the sink plays what there is, fills the rest with silence and
// counts one underrun for that period. The pull path takes no lock.
class Sink {
  public:
    virtual ~Sink() = default;

    // Starts pulling from `source` at `rate_hz` frames per second. `source` must outlive the
    // sink's running time. Returns false if the output cannot run (or is already running).
    // Fill the FIFO to the producer's lead first, or the first periods count as underruns.
    [[nodiscard]] virtual bool start(FrameFifo& source, int rate_hz) = 0;
    // Stops pulling; when it returns the sink no longer touches the FIFO. Safe to call twice.
    virtual void stop() = 0;
    // Periods (device callbacks or clock ticks) that found the FIFO short, since construction.
    virtual uint64_t underruns() const = 0;
    // Frames taken at one pull while the sink runs (0 while it does not): a producer keeps at
    // least this many queued.
    virtual size_t period_frames() const = 0;
    // Short name for messages and tests: "sdl" or "silent".
    virtual const char* name() const = 0;
    // True while started on a device that has stopped taking frames (server gone, device
    // unplugged); stop() and start() again to reopen it.
    virtual bool lost() const { return false; }
    // True once for each loss of the device since the last call; for the event loop, which
    // tells the user.
    virtual bool take_lost_report() { return false; }
    // While nothing sounds the producer may pause a running sink: it then takes no frames,
    // counts no underruns and keeps the device's stream for resume(). pause() returns false for
    // a sink that cannot pause (and goes on pulling). The first `stale_frames` frames the FIFO
    // holds at resume() are the silence the producer had queued ahead before the pause: the
    // sink drops them and plays what follows at once. Both are called from the producer's
    // thread.
    virtual bool pause() { return false; }
    virtual void resume(size_t /*stale_frames*/) {}

    // A sink that feeds on demand has each pull's frames rendered as the pull comes, on the
    // sink's own thread, through the function the producer gives (which fills the FIFO up to
    // the frames asked for): nothing waits in the FIFO for a pull to come, and no other thread
    // is woken for a pull. The producer keeps a period queued ahead of the other sinks.
    virtual bool feeds_on_demand() const { return false; }
    using Produce = std::function<void(size_t frames)>;
    // Set before start() and cleared after stop(), by the producer.
    void set_producer(Produce produce) { produce_ = std::move(produce); }

    // Pulls so far (device callbacks or clock ticks; none for a sink that feeds on demand),
    // for a producer that waits for the next.
    uint32_t pulls() const { return pulls_.value(); }
    // Returns once pulls() differs from `seen`: at once if it already does, otherwise after
    // the sink's next pull or wake_producer.
    void wait_for_pull(uint32_t seen) const { pulls_.wait(seen); }
    // Ends a producer's wait without a pull (to stop it, or to hand it work).
    void wake_producer() { pulls_.bump(); }
    // Counts this sink's pulls on `outer` instead, and takes the producer `outer` was given:
    // for a sink that runs this one on its behalf. Call before start().
    void count_pulls_for(Sink& outer) { pull_target_ = &outer; }

  protected:
    // For resume(): `frames` frames are dropped at the next take_stale().
    void mark_stale(size_t frames) { stale_frames_.store(frames); }
    // The consumer, before its pull: drops the frames marked stale.
    void take_stale(FrameFifo& source) {
        if (stale_frames_.load(std::memory_order_relaxed) == 0) return;
        for (size_t left = stale_frames_.exchange(0); left > 0;) {
            size_t available = 0;
            source.peek(available);
            const size_t n = std::min(available, left);
            if (n == 0) break;
            source.consume(n);
            left -= n;
        }
    }
    // Called after each pull from the FIFO. Takes no lock.
    void note_pull() { pull_target_->pulls_.bump(); }
    // A sink that feeds on demand, before its pull: has the producer fill `source` up to
    // `frames` when it holds fewer.
    void produce(const FrameFifo& source, size_t frames) const {
        const Produce& render = pull_target_->produce_;
        if (source.size() < frames && render) render(frames);
    }

  private:
    WakeCounter pulls_;
    Produce produce_;
    std::atomic<size_t> stale_frames_{0};
    Sink* pull_target_ = this;
};

}  // namespace audio

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

// One stereo output frame, signed 16-bit per side.
struct Frame {
    int16_t left = 0;
    int16_t right = 0;
};

// Single-producer single-consumer ring of frames between the card (producer) and a sink
// (consumer). push(), reserve() and commit() are called from one thread only, pop(), peek() and
// consume() from one thread only; size(), capacity() and dropped() may be called from any
// thread. Neither side ever blocks or locks.
class FrameFifo {
  public:
    // The capacity is a power of two; any other value is rounded up to the next one (at least 1).
    explicit FrameFifo(size_t capacity_frames);
    FrameFifo(const FrameFifo&) = delete;
    FrameFifo& operator=(const FrameFifo&) = delete;

    // Producer: appends up to n frames and returns how many were accepted. Frames that do not
    // fit are dropped and added to dropped().
    size_t push(const Frame* frames, size_t n);
    // Producer, without a copy: room for up to n frames at the write position, in one
    // contiguous run (shorter where the ring wraps or fills; empty when full). Nothing is
    // queued until commit(count) with count at most the run's size.
    Frame* reserve(size_t n, size_t& granted);
    void commit(size_t count);
    // Consumer: removes up to n frames into `frames` and returns how many were taken.
    size_t pop(Frame* frames, size_t n);
    // Consumer, without a copy: the oldest queued frames, in one contiguous run (shorter where
    // the ring wraps; empty when nothing is queued). The consumer may change them; they stay
    // queued until consume(count) with count at most the run's size.
    Frame* peek(size_t& available);
    void consume(size_t count);

    // Frames currently queued; a snapshot that is exact on the producer and consumer threads.
    size_t size() const;
    size_t capacity() const { return capacity_; }
    // Frames refused by push() because the ring was full, since construction.
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    static constexpr size_t kCacheLineBytes = 64;

    size_t capacity_;
    size_t mask_;
    std::unique_ptr<Frame[]> frames_;
    // Both indices count frames since construction and only grow; slot = index & mask_.
    // write_index_ is stored by the producer only, read_index_ by the consumer only.
    alignas(kCacheLineBytes) std::atomic<size_t> write_index_{0};
    alignas(kCacheLineBytes) std::atomic<size_t> read_index_{0};
    alignas(kCacheLineBytes) std::atomic<uint64_t> dropped_{0};
};

}  // namespace audio

#include "platform/audio/frame_fifo.h"

#include <algorithm>
#include <bit>

namespace audio {

FrameFifo::FrameFifo(size_t capacity_frames)
    : capacity_(std::bit_ceil(std::max<size_t>(capacity_frames, 1))),
      mask_(capacity_ - 1),
      frames_(std::make_unique<Frame[]>(capacity_)) {}

size_t FrameFifo::push(const Frame* frames, size_t n) {
    const size_t write = write_index_.load(std::memory_order_relaxed);
    // Acquire pairs with the consumer's release: the slots it freed are no longer being read.
    const size_t read = read_index_.load(std::memory_order_acquire);
    const size_t accepted = std::min(n, capacity_ - (write - read));
    const size_t slot = write & mask_;
    const size_t first = std::min(accepted, capacity_ - slot);
    std::copy_n(frames, first, frames_.get() + slot);
    std::copy_n(frames + first, accepted - first, frames_.get());
    // Release publishes the copied frames before the consumer can see the new index.
    write_index_.store(write + accepted, std::memory_order_release);
    if (accepted < n) dropped_.fetch_add(n - accepted, std::memory_order_relaxed);
    return accepted;
}

Frame* FrameFifo::reserve(size_t n, size_t& granted) {
    const size_t write = write_index_.load(std::memory_order_relaxed);
    const size_t read = read_index_.load(std::memory_order_acquire);
    const size_t slot = write & mask_;
    granted = std::min({n, capacity_ - (write - read), capacity_ - slot});
    return frames_.get() + slot;
}

void FrameFifo::commit(size_t count) {
    write_index_.store(write_index_.load(std::memory_order_relaxed) + count,
                       std::memory_order_release);
}

size_t FrameFifo::pop(Frame* frames, size_t n) {
    const size_t read = read_index_.load(std::memory_order_relaxed);
    // Acquire pairs with the producer's release: the frames up to `write` are complete.
    const size_t write = write_index_.load(std::memory_order_acquire);
    const size_t taken = std::min(n, write - read);
    const size_t slot = read & mask_;
    const size_t first = std::min(taken, capacity_ - slot);
    std::copy_n(frames_.get() + slot, first, frames);
    std::copy_n(frames_.get(), taken - first, frames + first);
    read_index_.store(read + taken, std::memory_order_release);
    return taken;
}

Frame* FrameFifo::peek(size_t& available) {
    const size_t read = read_index_.load(std::memory_order_relaxed);
    const size_t write = write_index_.load(std::memory_order_acquire);
    const size_t slot = read & mask_;
    available = std::min(write - read, capacity_ - slot);
    return frames_.get() + slot;
}

void FrameFifo::consume(size_t count) {
    read_index_.store(read_index_.load(std::memory_order_relaxed) + count,
                      std::memory_order_release);
}

size_t FrameFifo::size() const {
    // Read index first: the write index loaded afterwards is never behind it. From a third
    // thread the difference may briefly exceed what the ring holds, hence the clamp.
    const size_t read = read_index_.load(std::memory_order_acquire);
    const size_t write = write_index_.load(std::memory_order_acquire);
    return std::min(write - read, capacity_);
}

}  // namespace audio

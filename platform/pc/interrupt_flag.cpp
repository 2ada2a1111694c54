#include "platform/pc/interrupt_flag.h"

namespace pc {

void InterruptFlag::cli() {
    if (!disabled_here()) {
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ++depth_;
}

void InterruptFlag::sti() {
    if (!disabled_here()) return;
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

bool InterruptFlag::disabled_here() const {
    // Only this thread ever stores its own id, so the answer cannot be stale for it.
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace pc

#include "platform/pc/interrupt_flag.h"

namespace pc {

InterruptFlag::InterruptFlag() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

InterruptFlag::~InterruptFlag() {
    pthread_mutex_destroy(&mutex_);
}

void InterruptFlag::cli() {
    if (!disabled_here()) {
        pthread_mutex_lock(&mutex_);
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ++depth_;
}

void InterruptFlag::sti() {
    if (!disabled_here()) return;
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    pthread_mutex_unlock(&mutex_);
}

bool InterruptFlag::disabled_here() const {
    // Only this thread ever stores its own id, so the answer cannot be stale for it.
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace pc

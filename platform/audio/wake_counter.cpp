#include "platform/audio/wake_counter.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace audio {

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "the futex word is the atomic itself");

uint32_t* Word(const std::atomic<uint32_t>& count) {
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&count));
}

}  // namespace

void WakeCounter::bump() {
    // Both sides are sequentially consistent: a waiter that registered before this increment is
    // seen here, and one that registers after it sees the new count and does not sleep.
    count_.fetch_add(1);
    if (waiters_.load() > 0) syscall(SYS_futex, Word(count_), FUTEX_WAKE_PRIVATE, INT32_MAX);
}

void WakeCounter::wait(uint32_t seen) const {
    while (value() == seen) {
        waiters_.fetch_add(1);
        // The kernel sleeps only while the word still holds `seen`: a bump in between is not
        // lost.
        if (count_.load() == seen)
            syscall(SYS_futex, Word(count_), FUTEX_WAIT_PRIVATE, seen, nullptr);
        waiters_.fetch_sub(1);
    }
}

}  // namespace audio

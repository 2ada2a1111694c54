#pragma once
// The processor's interrupt flag. Disabling interrupts takes a lock: while one thread holds it no
// interrupt handler runs, and every handler runs with it held. cli/sti nest per thread; an sti
// without a matching cli on the same thread does nothing. Neither allocates.
#include <pthread.h>

#include <atomic>
#include <thread>

namespace pc {

class InterruptFlag {
  public:
    InterruptFlag();
    ~InterruptFlag();
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;

    void cli();
    void sti();
    // True when the calling thread has interrupts disabled.
    bool disabled_here() const;

  private:
    // Priority inheritance: a real-time thread that waits to run a handler lends its priority
    // to a normal thread that has interrupts disabled, which a busy machine would otherwise
    // keep from running on to its sti.
    pthread_mutex_t mutex_;
    // The thread that holds mutex_ (none: a default id); written only by that thread.
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // the owner's nesting; touched only while mutex_ is held
};

}  // namespace pc

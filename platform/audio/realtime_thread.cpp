/*
 * Switches the calling thread's scheduling policy; pthread_setschedparam() returns an error
 * number, so only zero means success.
 */
#include "platform/audio/realtime_thread.h"

#include <pthread.h>
#include <sched.h>

namespace audio {

bool RaiseToRealTime() {
    sched_param param{};
    param.sched_priority = kAudioThreadPriority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace audio

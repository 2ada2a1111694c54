#pragma once

namespace audio {

// Real-time priority for the threads that feed the audio device: below a sound server's own
// (PulseAudio's RealtimeKit default is 5), above every normal thread.
inline constexpr int kAudioThreadPriority = 4;

// Moves the calling thread to SCHED_FIFO at kAudioThreadPriority when the process may (root,
// or an RLIMIT_RTPRIO that allows it); otherwise leaves it as it is. True when it moved.
// A real-time thread must wait between its steps and must not spin on a lock a normal thread
// holds (gf1::SpinLock sleeps after a while).
bool RaiseToRealTime();

}  // namespace audio

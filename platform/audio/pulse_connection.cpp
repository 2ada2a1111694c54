/*
 * Builds and tears down libpulse's threaded main loop with one context on it. open() makes the
 * loop, the context and the thread in that order, then sleeps until the context's state callback
 * signals a result. close() takes them down in reverse, and failed steps of open() go through it
 * once a loop exists. Threads other than the loop's take its lock before touching the context or a
 * stream.
 */
#include "platform/audio/pulse_connection.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

#include "platform/audio/realtime_thread.h"

namespace audio {

namespace {
bool ContextFailed(pa_context* context) {
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

// With the main loop locked: waits until `ready` holds, or false once `failed` does.
template <typename Ready, typename Failed>
bool WaitLocked(pa_threaded_mainloop* loop, Ready ready, Failed failed) {
    // The wait gives up the lock while asleep and wakes for signals of other state changes too, so
    // both conditions are tested again each time.
    while (!ready()) {
        if (failed()) return false;
        pa_threaded_mainloop_wait(loop);
    }
    return true;
}
}  // namespace

bool PulseConnection::stream_failed(pa_stream* stream) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

bool PulseConnection::wait_stream_ready(pa_stream* stream) {
    return WaitLocked(
        loop_, [stream] { return pa_stream_get_state(stream) == PA_STREAM_READY; },
        [this, stream] { return stream_failed(stream) || failed(); });
}

void PulseConnection::raise_loop_thread() {
    if (raised_) return;
    RaiseToRealTime();
    // Set whether or not the raise was granted, so a refusal is not tried again at each request.
    raised_ = true;
}

void PulseConnection::fail(const char* what) {
    error_ = what;
    // The error number lives in the context, so fail() has to run before close() drops it.
    if (context_ != nullptr) {
        error_ += ": ";
        error_ += pa_strerror(pa_context_errno(context_));
    }
}

bool PulseConnection::open(const char* client_name) {
    close();
    error_.clear();
    failed_.store(false);
    raised_ = false;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        fail("no main loop");
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), client_name);
    if (context_ == nullptr) {
        fail("no context");
        close();
        return false;
    }
    pa_context_set_state_callback(context_, &PulseConnection::on_context_state, this);
    // Zero or more only means that the attempt has begun; the outcome arrives through the state
    // callback.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        fail("cannot connect");
        close();
        return false;
    }
    // The main loop's thread takes no signals: they reach the program's own thread.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask, so signals are blocked just around the
    // start and restored even when it fails.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    const int started = pa_threaded_mainloop_start(loop_);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (started < 0) {
        fail("no main loop thread");
        close();
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    // The context may have changed state before the lock was taken; testing before sleeping keeps
    // that earlier signal from being missed.
    const bool ready = WaitLocked(
        loop_, [this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
        [this] { return ContextFailed(context_); });
    if (!ready) fail("cannot connect");
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) close();
    return ready;
}

void PulseConnection::close(pa_stream*& stream) {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream != nullptr) {
        // Callbacks go first, so the disconnect below does not call back into an owner that is
        // shutting down.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    // Stopping joins the loop's thread, which may need the lock to finish: the lock must be free
    // here, and the caller must not be that thread.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseConnection::on_context_state(pa_context* context, void* user_data) {
    auto* self = static_cast<PulseConnection*>(user_data);
    // Stored before the signal, and atomic so that failed() can be read without the lock.
    if (ContextFailed(context)) self->failed_.store(true);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseConnection::signal_stream_state(pa_stream* /*stream*/, void* user_data) {
    pa_threaded_mainloop_signal(static_cast<PulseConnection*>(user_data)->loop_, 0);
}

}  // namespace audio

#include "platform/audio/pulse_sink.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

#include <algorithm>

namespace audio {

namespace {
constexpr int kMsPerSecond = 1000;
constexpr const char* kClientName = "ORVO 669 Composer";
constexpr const char* kStreamName = "Playback";

bool ContextFailed(pa_context* context) {
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool StreamFailed(pa_stream* stream) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

// Sends a request without waiting for the server's answer.
void Send(pa_operation* op) {
    if (op != nullptr) pa_operation_unref(op);
}
}  // namespace

PulseSink::~PulseSink() {
    stop();
}

void PulseSink::fail(const char* what) {
    error_ = what;
    if (context_ != nullptr) {
        error_ += ": ";
        error_ += pa_strerror(pa_context_errno(context_));
    }
}

template <typename Ready, typename Failed>
bool PulseSink::wait_locked(Ready ready, Failed failed) {
    while (!ready()) {
        if (failed()) return false;
        pa_threaded_mainloop_wait(loop_);
    }
    return true;
}

bool PulseSink::open() {
    stop();
    error_.clear();
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        fail("no main loop");
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (context_ == nullptr) {
        fail("no context");
        stop();
        return false;
    }
    pa_context_set_state_callback(context_, &PulseSink::on_context_state, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        fail("cannot connect");
        stop();
        return false;
    }
    // The main loop's thread takes no signals: they reach the program's own thread.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    const int started = pa_threaded_mainloop_start(loop_);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (started < 0) {
        fail("no main loop thread");
        stop();
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool ready =
        wait_locked([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
                    [this] { return ContextFailed(context_); });
    if (!ready) fail("cannot connect");
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) stop();
    return ready;
}

bool PulseSink::connect_stream(FrameFifo& source, int rate_hz) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_hz), 2};
    stream_ = pa_stream_new(context_, kStreamName, &spec, nullptr);
    if (stream_ == nullptr) {
        fail("cannot create the stream");
        return false;
    }
    source_.store(&source, std::memory_order_release);
    pa_stream_set_state_callback(stream_, &PulseSink::on_stream_state, this);
    pa_stream_set_write_callback(stream_, &PulseSink::on_write, this);
    pa_stream_set_underflow_callback(stream_, &PulseSink::on_underflow, this);
    const auto bytes = [&](uint64_t frames) {
        return static_cast<uint32_t>(frames * sizeof(Frame));
    };
    pa_buffer_attr attr{};
    attr.maxlength = UINT32_MAX;
    attr.tlength = bytes(static_cast<uint64_t>(rate_hz) * kServerBufferMs / kMsPerSecond);
    // No start threshold: the stream plays from its first frame and goes on through a gap, so
    // the server keeps asking while the producer catches up.
    attr.prebuf = 0;
    attr.minreq = bytes(kPeriodFrames);
    attr.fragsize = UINT32_MAX;
    // The buffer is the whole latency: the server runs its sink with a short latency too.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        fail("cannot open the stream");
        return false;
    }
    const bool ready =
        wait_locked([this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                    [this] { return StreamFailed(stream_) || ContextFailed(context_); });
    if (!ready) {
        fail("cannot open the stream");
        return false;
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    period_frames_.store(granted != nullptr ? granted->minreq / sizeof(Frame) : kPeriodFrames);
    return true;
}

bool PulseSink::start(FrameFifo& source, int rate_hz) {
    if (running_.load() || rate_hz <= 0) return false;
    if (loop_ == nullptr && !open()) return false;
    pa_threaded_mainloop_lock(loop_);
    failed_.store(false);
    playing_.store(false);
    const bool connected = !ContextFailed(context_) && connect_stream(source, rate_hz);
    pa_threaded_mainloop_unlock(loop_);
    if (!connected) {
        stop();
        return false;
    }
    running_.store(true);
    return true;
}

void PulseSink::stop() {
    running_.store(false);
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    source_.store(nullptr, std::memory_order_relaxed);
    period_frames_.store(0);
}

bool PulseSink::pause() {
    if (!running_.load()) return false;
    // What the server holds is silence: it is dropped, so that the first sound after the
    // pause is not queued behind it.
    pa_threaded_mainloop_lock(loop_);
    Send(pa_stream_cork(stream_, 1, nullptr, nullptr));
    Send(pa_stream_flush(stream_, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
    return true;
}

void PulseSink::resume(size_t stale_frames) {
    if (!running_.load()) return;
    pa_threaded_mainloop_lock(loop_);
    mark_stale(stale_frames);
    // The emptied stream runs dry at once: no gap in the sound.
    playing_.store(false);
    Send(pa_stream_cork(stream_, 0, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
}

void PulseSink::on_context_state(pa_context* context, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    if (ContextFailed(context)) self->failed_.store(true);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseSink::on_stream_state(pa_stream* stream, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    if (StreamFailed(stream)) self->failed_.store(true);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseSink::on_write(pa_stream* stream, size_t bytes, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    FrameFifo* source = self->source_.load(std::memory_order_acquire);
    if (source == nullptr) return;
    self->take_stale(*source);
    size_t wanted = bytes / sizeof(Frame);
    while (wanted > 0) {
        size_t available = 0;
        Frame* frames = source->peek(available);
        const size_t n = std::min(available, wanted);
        if (n == 0) break;
        pa_stream_write(stream, frames, n * sizeof(Frame), nullptr, 0, PA_SEEK_RELATIVE);
        source->consume(n);
        wanted -= n;
        self->playing_.store(true, std::memory_order_relaxed);
    }
    self->note_pull();
}

void PulseSink::on_underflow(pa_stream*, void* user_data) {
    // An empty stream before its first frame is no gap.
    auto* self = static_cast<PulseSink*>(user_data);
    if (self->playing_.load(std::memory_order_relaxed))
        self->underruns_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace audio

#include "platform/audio/pulse_sink.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

#include <algorithm>

#include "platform/audio/realtime_thread.h"

namespace audio {

namespace {
// Sends a request without waiting for the server's answer.
void Send(pa_operation* op) {
    if (op != nullptr) pa_operation_unref(op);
}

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
    raised_ = false;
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
    attr.prebuf = UINT32_MAX;
    // Requests of 5.8 ms in an 18 ms buffer: with a 12 ms buffer, 5.8 ms requests made each play
    // after a pause start about 3 ms later than the one before, and the server's own request
    // size (3 ms) doubles the wake-ups.
    attr.minreq = bytes(kRequestFrames);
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
    period_frames_.store((granted != nullptr ? granted->minreq : attr.tlength / 4) / sizeof(Frame));
    return true;
}

bool PulseSink::start(FrameFifo& source, int rate_hz) {
    if (running_.load() || rate_hz <= 0) return false;
    if (loop_ == nullptr && !open()) return false;
    pa_threaded_mainloop_lock(loop_);
    failed_.store(false);
    started_ = false;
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
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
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
    pa_threaded_mainloop_lock(loop_);
    Send(pa_stream_cork(stream_, 1, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
    return true;
}

void PulseSink::resume(size_t stale_frames) {
    if (!running_.load()) return;
    pa_threaded_mainloop_lock(loop_);
    mark_stale(stale_frames);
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
    // The main loop's thread only copies frames and waits for the server: it runs at real-time
    // priority when the process may, from its first request on.
    if (!self->raised_) {
        audio::RaiseToRealTime();
        self->raised_ = true;
    }
    // The first request fills the server's buffer: silence makes up what the FIFO cannot, or
    // the stream would wait for a start that never comes.
    self->write_from(stream, bytes, !self->started_);
    self->started_ = true;
}

void PulseSink::on_underflow(pa_stream* stream, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    self->underruns_.fetch_add(1, std::memory_order_relaxed);
    // The stream waits for a full buffer again, and no request comes meanwhile.
    self->write_from(stream, pa_stream_writable_size(stream), true);
}

void PulseSink::write_from(pa_stream* stream, size_t bytes, bool fill_up) {
    FrameFifo* source = source_.load(std::memory_order_acquire);
    if (source == nullptr) return;
    take_stale(*source);
    const size_t wanted = bytes / sizeof(Frame);
    produce(*source, wanted);
    size_t written = 0;
    while (written < wanted) {
        size_t available = 0;
        Frame* frames = source->peek(available);
        const size_t n = std::min(available, wanted - written);
        if (n == 0) break;
        pa_stream_write(stream, frames, n * sizeof(Frame), nullptr, 0, PA_SEEK_RELATIVE);
        source->consume(n);
        written += n;
    }
    if (!fill_up) return;
    static constexpr size_t kSilenceFrames = 256;
    static constexpr Frame kSilence[kSilenceFrames]{};
    for (size_t left = wanted - written; left > 0;) {
        const size_t n = std::min(left, kSilenceFrames);
        pa_stream_write(stream, kSilence, n * sizeof(Frame), nullptr, 0, PA_SEEK_RELATIVE);
        left -= n;
    }
}

}  // namespace audio

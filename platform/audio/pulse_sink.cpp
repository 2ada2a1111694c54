#include "platform/audio/pulse_sink.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace audio {

namespace {
// Sends a request without waiting for the server's answer.
void Send(pa_operation* op) {
    if (op != nullptr) pa_operation_unref(op);
}

constexpr int kMsPerSecond = 1000;
constexpr const char* kClientName = "ORVO 669 Composer";
constexpr const char* kStreamName = "Playback";

}  // namespace

PulseSink::~PulseSink() {
    stop();
}

bool PulseSink::open() {
    stop();
    return connection_.open(kClientName);
}

bool PulseSink::connect_stream(FrameFifo& source, int rate_hz) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_hz), 2};
    stream_ = pa_stream_new(connection_.context(), kStreamName, &spec, nullptr);
    if (stream_ == nullptr) {
        connection_.fail("cannot create the stream");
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
    // Each request wakes this process once: 8.7 ms requests keep a playing stream under 2 % of
    // a core where 5.8 ms ones take about 2.1 %, and the server grants an 18 ms buffer for them
    // (a shorter one asked for is raised to that).
    attr.minreq = bytes(kRequestFrames);
    attr.fragsize = UINT32_MAX;
    // The buffer is the whole latency: the server runs its sink with a short latency too.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
        !connection_.wait_stream_ready(stream_)) {
        connection_.fail("cannot open the stream");
        return false;
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    period_frames_.store((granted != nullptr ? granted->minreq : attr.tlength / 4) / sizeof(Frame));
    return true;
}

bool PulseSink::start(FrameFifo& source, int rate_hz) {
    if (running_.load() || rate_hz <= 0) return false;
    if (!connection_.is_open() && !open()) return false;
    pa_threaded_mainloop_lock(connection_.loop());
    stream_failed_.store(false);
    started_ = false;
    const bool connected = !connection_.failed() && connect_stream(source, rate_hz);
    pa_threaded_mainloop_unlock(connection_.loop());
    if (!connected) {
        stop();
        return false;
    }
    running_.store(true);
    return true;
}

void PulseSink::stop() {
    running_.store(false);
    connection_.close(stream_);
    source_.store(nullptr, std::memory_order_relaxed);
    period_frames_.store(0);
}

bool PulseSink::pause() {
    if (!running_.load()) return false;
    pa_threaded_mainloop_lock(connection_.loop());
    // The silence the server still holds is dropped: resume() fills the buffer afresh, so the
    // first sound after idle plays at once instead of after up to a buffer of old silence.
    paused_ = true;
    Send(pa_stream_cork(stream_, 1, nullptr, nullptr));
    Send(pa_stream_flush(stream_, nullptr, nullptr));
    pa_threaded_mainloop_unlock(connection_.loop());
    return true;
}

void PulseSink::resume(size_t stale_frames) {
    if (!running_.load()) return;
    pa_threaded_mainloop_lock(connection_.loop());
    mark_stale(stale_frames);
    paused_ = false;
    Send(pa_stream_cork(stream_, 0, nullptr, nullptr));
    // The server asked for the emptied buffer while paused: that request is met now, and the
    // stream starts playing as soon as it holds it.
    write_from(stream_, pa_stream_writable_size(stream_), false);
    pa_threaded_mainloop_unlock(connection_.loop());
}

void PulseSink::on_stream_state(pa_stream* stream, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    if (PulseConnection::stream_failed(stream)) self->stream_failed_.store(true);
    pa_threaded_mainloop_signal(self->connection_.loop(), 0);
}

void PulseSink::on_write(pa_stream* stream, size_t bytes, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    if (self->paused_) return;
    // The main loop's thread only copies frames and waits for the server: it runs at real-time
    // priority when the process may, from its first request on.
    self->connection_.raise_loop_thread();
    // The first request fills the server's buffer: silence makes up what the FIFO cannot, or
    // the stream would wait for a start that never comes.
    self->write_from(stream, bytes, !self->started_);
    self->started_ = true;
}

void PulseSink::on_underflow(pa_stream* stream, void* user_data) {
    auto* self = static_cast<PulseSink*>(user_data);
    if (self->paused_) return;  // the emptied buffer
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

/*
 * Opens a PulseAudio record stream on the default sink's monitor and hands what it delivers to the
 * log. Open works on the caller's thread with the main loop locked: one query gets the sink's
 * name, a second checks that its monitor exists, then the stream is connected. The queries are
 * asynchronous, so their callbacks, run on the main loop's thread, fill an Answer and signal to
 * wake WaitFor. Once connected, OnRead adds the chunks on that thread until Close.
 */
#include "bench/monitor_recorder.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

namespace {

constexpr int kMsPerSecond = 1000;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kFrameBytes = kChannels * sizeof(int16_t);

// What a query's callback hands back to the waiting thread.
struct Answer {
    pa_threaded_mainloop* loop = nullptr;
    std::string name;
    bool found = false;
};

// The name is copied because PulseAudio keeps info valid only during the callback; info is null
// when the query failed.
void OnServerInfo(pa_context* /*context*/, const pa_server_info* info, void* user_data) {
    auto* answer = static_cast<Answer*>(user_data);
    if (info != nullptr && info->default_sink_name != nullptr) {
        answer->name = info->default_sink_name;
        answer->found = !answer->name.empty();
    }
    pa_threaded_mainloop_signal(answer->loop, 0);
}

// PulseAudio calls this once with the source and again with null info at the end of the list, so
// null must not clear found.
void OnSourceInfo(pa_context* /*context*/, const pa_source_info* info, int /*eol*/,
                  void* user_data) {
    auto* answer = static_cast<Answer*>(user_data);
    if (info != nullptr) answer->found = true;
    pa_threaded_mainloop_signal(answer->loop, 0);
}

void OnSuccess(pa_stream* /*stream*/, int /*success*/, void* user_data) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user_data), 0);
}

}  // namespace

MonitorRecorder::~MonitorRecorder() {
    Close();
}

// Needs the main loop locked: the wait releases the lock while it sleeps, which lets the callbacks
// run. It loops because a signal can come before the operation is finished. The reference to op is
// given up here, done or cancelled.
bool MonitorRecorder::WaitFor(pa_operation* op) {
    if (op == nullptr) return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(connection_.loop());
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

// The log is not cleared, so a second Open appends to the same recording.
MonitorRecorder::Opened MonitorRecorder::Open(int rate_hz, int fragment_ms) {
    Close();
    if (!connection_.open("ORVO 669 monitor recorder")) return Opened::kFailed;
    pa_threaded_mainloop_lock(connection_.loop());
    Opened opened = Opened::kFailed;
    if (!FindMonitor()) {
        opened = connection_.error().empty() ? Opened::kNoMonitor : Opened::kFailed;
    } else if (ConnectStream(rate_hz, fragment_ms)) {
        opened = Opened::kRecording;
    }
    pa_threaded_mainloop_unlock(connection_.loop());
    // Comes after the unlock, since stopping the loop's thread while holding its lock would
    // deadlock.
    if (opened != Opened::kRecording) Close();
    return opened;
}

bool MonitorRecorder::FindMonitor() {
    Answer sink{connection_.loop(), {}, false};
    if (!WaitFor(pa_context_get_server_info(connection_.context(), &OnServerInfo, &sink))) {
        connection_.fail("cannot ask for the server's default sink");
        return false;
    }
    if (!sink.found) return false;
    Answer monitor{connection_.loop(), {}, false};
    const std::string name = sink.name + ".monitor";
    // An unsuccessful query counts as a failure only if the connection has failed too; otherwise
    // found decides whether there is a monitor.
    if (!WaitFor(pa_context_get_source_info_by_name(connection_.context(), name.c_str(),
                                                    &OnSourceInfo, &monitor)) &&
        connection_.failed()) {
        connection_.fail("cannot ask for the monitor");
        return false;
    }
    if (!monitor.found) return false;
    source_ = name;
    return true;
}

bool MonitorRecorder::ConnectStream(int rate_hz, int fragment_ms) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_hz), kChannels};
    stream_ = pa_stream_new(connection_.context(), "Monitor", &spec, nullptr);
    if (stream_ == nullptr) {
        connection_.fail("cannot create the record stream");
        return false;
    }
    pa_stream_set_state_callback(stream_, &audio::PulseConnection::signal_stream_state,
                                 &connection_);
    pa_stream_set_read_callback(stream_, &MonitorRecorder::OnRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = UINT32_MAX;
    attr.tlength = UINT32_MAX;
    attr.prebuf = UINT32_MAX;
    attr.minreq = UINT32_MAX;
    // Whole frames first, then bytes: 44100 Hz and 1 ms give 44 frames, 176 bytes.
    attr.fragsize =
        static_cast<uint32_t>(static_cast<uint64_t>(rate_hz) * fragment_ms / kMsPerSecond) *
        kFrameBytes;
    // The server then runs the source (and the sink it monitors) with a latency of about one
    // fragment.
    if (pa_stream_connect_record(stream_, source_.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0 ||
        !connection_.wait_stream_ready(stream_)) {
        connection_.fail("cannot open the record stream");
        return false;
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    fragment_frames_ = (granted != nullptr ? granted->fragsize : attr.fragsize) / kFrameBytes;
    return true;
}

void MonitorRecorder::Close() {
    connection_.close(stream_);
}

// Not for the main loop's thread, which would wait for its own callback. The caller's ms is left
// alone when the result is false.
bool MonitorRecorder::ReportedLatency(double* ms) {
    if (connection_.loop() == nullptr || stream_ == nullptr) return false;
    pa_threaded_mainloop_lock(connection_.loop());
    pa_usec_t usec = 0;
    int negative = 0;
    const bool known =
        WaitFor(pa_stream_update_timing_info(stream_, &OnSuccess, connection_.loop())) &&
        pa_stream_get_latency(stream_, &usec, &negative) == 0;
    pa_threaded_mainloop_unlock(connection_.loop());
    if (known) *ms = (negative != 0 ? -1.0 : 1.0) * static_cast<double>(usec) / kMsPerSecond;
    return known;
}

void MonitorRecorder::OnRead(pa_stream* stream, size_t /*bytes*/, void* user_data) {
    auto* self = static_cast<MonitorRecorder*>(user_data);
    // Taken before the loop, so chunks drained in one call share one arrival time.
    const OnsetLog::Clock::time_point arrival = OnsetLog::Clock::now();
    self->connection_.raise_loop_thread();
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
        if (bytes == 0) break;  // nothing buffered after all
        // data is null for a hole; it is still added and dropped, which keeps the indexes of later
        // frames in place.
        self->log_.Add(static_cast<const int16_t*>(data),
                       static_cast<uint32_t>(bytes / kFrameBytes), arrival);
        pa_stream_drop(stream);
    }
}

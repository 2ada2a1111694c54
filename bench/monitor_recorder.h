#pragma once
// A record stream on the monitor of the sound server's default sink, for measuring when sound
// comes out of the server: each chunk the server delivers goes into an OnsetLog, stamped with
// the steady clock on arrival. The main loop's thread runs at real-time priority when the
// process may, so that a busy machine delays the arrivals no more than it delays the sound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/onset_log.h"
#include "platform/audio/pulse_connection.h"

struct pa_stream;
struct pa_operation;

// What the benchmarks record with: fragments of 1 ms, loud above -42 dBFS (256 of 32767).
constexpr int kMonitorFragmentMs = 1;
constexpr int kMonitorLoudThreshold = 256;

class MonitorRecorder {
  public:
    enum class Opened { kRecording, kNoMonitor, kFailed };

    // Frames whose |sample| is above `threshold` (of 32767) count as loud.
    explicit MonitorRecorder(int threshold) : log_(threshold) {}
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Connects to the server (never starting one) and records 16-bit stereo at `rate_hz` from
    // "DEFAULT_SINK.monitor" in fragments of about `fragment_ms`. kNoMonitor when the server has
    // no default sink or it has no monitor; on kFailed error() says why.
    Opened Open(int rate_hz, int fragment_ms);
    // Ends the stream and the connection; the main loop's thread has ended when it returns.
    void Close();

    const std::string& Error() const { return connection_.error(); }
    const std::string& Source() const { return source_; }
    // The fragment size the server granted, in frames.
    uint32_t FragmentFrames() const { return fragment_frames_; }

    // The recording so far.
    const OnsetLog& Log() const { return log_; }
    // The stream's latency as the server reports it, fresh from the server; false when it
    // cannot tell. A monitor's can be negative: the monitored sink's latency is counted off.
    bool ReportedLatency(double* ms);

  private:
    static void OnRead(pa_stream* stream, size_t bytes, void* user_data);
    // With the main loop locked: runs `op` and waits for the answer it signals.
    bool WaitFor(pa_operation* op);
    bool FindMonitor();
    bool ConnectStream(int rate_hz, int fragment_ms);

    audio::PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    std::string source_;
    uint32_t fragment_frames_ = 0;
    OnsetLog log_;  // added to on the main loop's thread
};

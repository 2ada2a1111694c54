#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/pulse_connection.h"
#include "platform/audio/sink.h"

struct pa_stream;

namespace audio {

// The host's sound server (PulseAudio, or PipeWire's pulse layer) through libpulse's threaded
// main loop: a playback stream of 16-bit stereo whose write callback has the producer render
// what the server asks for and hands it over (the sink feeds on demand): the server's buffer is
// the only cushion. Only when that runs dry (an underrun, as the server reports it) is silence
// written.
// While paused the stream is corked and emptied: neither the server nor this process does
// anything for it until resume(), which fills the buffer afresh.
class PulseSink final : public Sink {
  public:
    // The server's buffer for the stream, its latency included: 18 ms.
    static constexpr int kServerBufferMs = 18;
    // The server asks for frames in steps of 384 frames (8.7 ms at 44100 Hz).
    static constexpr uint32_t kRequestFrames = 384;

    PulseSink() = default;
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    // Connects to the server (never starting one). On failure returns false and error() says
    // why in libpulse's words.
    [[nodiscard]] bool open();
    // Opens the stream on the default sink and starts it (connecting first if closed).
    bool start(FrameFifo& source, int rate_hz) override;
    // Closes the stream and the connection; the main loop's thread has ended when it returns.
    void stop() override;
    bool pause() override;
    void resume(size_t stale_frames) override;
    // The connection or the stream failed (the server went away).
    bool lost() const override {
        return running_.load() && (connection_.failed() || stream_failed_.load());
    }
    bool feeds_on_demand() const override { return true; }
    uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    size_t period_frames() const override { return period_frames_.load(); }
    const char* name() const override { return "pulse"; }

    const std::string& error() const { return connection_.error(); }

  private:
    static void on_stream_state(pa_stream* stream, void* user_data);
    static void on_write(pa_stream* stream, size_t bytes, void* user_data);
    static void on_underflow(pa_stream* stream, void* user_data);
    // Main loop thread: hands the server up to `bytes` of what the FIFO holds, and silence for
    // the rest when `fill_up`.
    void write_from(pa_stream* stream, size_t bytes, bool fill_up);
    bool connect_stream(FrameFifo& source, int rate_hz);

    PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    std::atomic<FrameFifo*> source_{nullptr};
    std::atomic<bool> running_{false};
    std::atomic<bool> stream_failed_{false};
    bool started_ = false;  // the first request has been met (main loop thread only)
    bool paused_ = false;   // corked: requests wait for resume() (main loop locked)
    std::atomic<size_t> period_frames_{0};
    std::atomic<uint64_t> underruns_{0};
};

}  // namespace audio

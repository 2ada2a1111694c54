#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/sink.h"

namespace audio {

// The host's audio device through SDL2: 16-bit stereo at the requested rate. SDL's audio thread
// calls back for each device period; the callback pops that many frames from the FIFO without a
// lock and plays silence for whatever the FIFO could not supply.
class SdlSink final : public Sink {
  public:
    // Frames per device period requested from SDL: 256 frames are 5.8 ms at 44100 Hz.
    static constexpr uint16_t kPeriodFrames = 256;
    // The buffer a sound server keeps for the stream (PulseAudio's client setting
    // PULSE_LATENCY_MSEC, unless the user set it). SDL asks for one period only, which the
    // server runs dry of on a busy machine; a longer one delays every note by more.
    static constexpr const char* kServerBufferMs = "12";

    SdlSink() = default;
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    // Opens the default device, paused, at rate_hz (closing one already open). ALSA's own error
    // messages are kept off stderr. On failure returns false and error() says why in SDL's words.
    [[nodiscard]] bool open(int rate_hz);
    // Unpauses the device (reopening it first if it is closed or open at another rate).
    bool start(FrameFifo& source, int rate_hz) override;
    // Closes the device; SDL's audio thread has finished its last callback when this returns.
    // After a loss SDL's audio subsystem is shut down too, so that the next open connects to
    // the sound server afresh.
    void stop() override;
    // SDL's pause: the callback is not called, though SDL goes on feeding the device silence.
    bool pause() override;
    void resume(size_t stale_frames) override;
    // SDL stops a device whose server has gone or which was unplugged.
    bool lost() const override;
    uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    size_t period_frames() const override { return period_frames_.load(); }
    const char* name() const override { return "sdl"; }

    const std::string& error() const { return error_; }

  private:
    static void callback(void* user_data, uint8_t* stream, int len_bytes);

    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when closed
    int rate_hz_ = 0;
    uint16_t obtained_frames_ = 0;  // the period SDL granted at the last open
    std::atomic<size_t> period_frames_{0};
    bool subsystem_ = false;  // SDL's audio subsystem initialised by this sink
    // Published by start() before the device is unpaused; the callback plays silence while null.
    std::atomic<FrameFifo*> source_{nullptr};
    std::atomic<uint64_t> underruns_{0};
    std::string error_;
};

}  // namespace audio

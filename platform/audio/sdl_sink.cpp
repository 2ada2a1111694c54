/*
 * Plays frames from a FIFO through SDL, whose audio thread pulls them in a callback while the
 * other methods control the device from outside. Opening leaves the device paused; starting
 * publishes the FIFO in source_ and then unpauses. A non-null source_ also marks the sink as
 * started. Stopping closes the device before it clears source_, so the callback never outlives the
 * FIFO's use.
 */
#include "platform/audio/sdl_sink.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/audio/alsa_errors.h"

namespace audio {

// The device buffer is interleaved left/right signed 16-bit in host order, which is Frame.
static_assert(sizeof(Frame) == 2 * sizeof(int16_t));

// The device is closed before its subsystem. If stop() already shut the subsystem down after a
// loss, subsystem_ is false and it is not quit twice.
SdlSink::~SdlSink() {
    stop();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSink::open(int rate_hz) {
    stop();
    error_.clear();
    if (rate_hz <= 0) {
        error_ = "invalid rate";
        return false;
    }
    // Initialised once and kept across later opens; only a loss makes this run again. The
    // environment variable and the hint must be set before the subsystem starts.
    if (!subsystem_) {
        SilenceAlsaErrors();
        setenv("PULSE_LATENCY_MSEC", kServerBufferMs, 0);
        // The audio subsystem brings up SDL's event subsystem, which would otherwise turn
        // SIGINT and SIGTERM into SDL quit events nobody reads, and the process would not end.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kPeriodFrames;
    want.callback = &SdlSink::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error_ = SDL_GetError();
        return false;
    }
    // Stored only on success, so a failed open leaves the sink closed, as stop() left it.
    device_ = device;
    rate_hz_ = rate_hz;
    obtained_frames_ = have.samples;
    return true;
}

bool SdlSink::start(FrameFifo& source, int rate_hz) {
    if (source_.load(std::memory_order_relaxed) != nullptr) return false;
    if (device_ == 0 || rate_hz != rate_hz_) {
        if (!open(rate_hz)) return false;
    }
    // Must follow open(), which calls stop() and would clear it. The release pairs with the
    // callback's acquire load.
    source_.store(&source, std::memory_order_release);
    period_frames_.store(obtained_frames_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlSink::pause() {
    if (device_ == 0 || source_.load(std::memory_order_relaxed) == nullptr) return false;
    SDL_PauseAudioDevice(device_, 1);
    return true;
}

void SdlSink::resume(size_t stale_frames) {
    if (device_ == 0) return;
    // Marked before unpausing, so that the first callback after the pause already finds the count.
    mark_stale(stale_frames);
    SDL_PauseAudioDevice(device_, 0);
}

bool SdlSink::lost() const {
    // A paused device has a status of its own and does not count as lost.
    return device_ != 0 && source_.load(std::memory_order_relaxed) != nullptr &&
           SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlSink::stop() {
    // Asked first, because lost() needs device_ and source_, which are cleared below.
    const bool was_lost = lost();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (was_lost && subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    device_ = 0;
    rate_hz_ = 0;
    period_frames_.store(0);
    source_.store(nullptr, std::memory_order_relaxed);
}

void SdlSink::callback(void* user_data, uint8_t* stream, int len_bytes) {
    auto* self = static_cast<SdlSink*>(user_data);
    FrameFifo* source = self->source_.load(std::memory_order_acquire);
    const size_t len = static_cast<size_t>(std::max(len_bytes, 0));
    const size_t wanted = len / sizeof(Frame);
    size_t filled = 0;
    if (source != nullptr) {
        self->take_stale(*source);
        std::array<Frame, kPeriodFrames> chunk;
        // A request may exceed one chunk: 600 frames are popped as 256, 256 and 88. A short pop
        // means the FIFO has run dry, and the rest becomes silence.
        while (filled < wanted) {
            const size_t n = std::min(chunk.size(), wanted - filled);
            const size_t got = source->pop(chunk.data(), n);
            std::memcpy(stream + filled * sizeof(Frame), chunk.data(), got * sizeof(Frame));
            filled += got;
            if (got < n) break;
        }
    }
    // Signed 16-bit silence is all zero bytes.
    std::memset(stream + filled * sizeof(Frame), 0, len - filled * sizeof(Frame));
    // Counts once per callback, however many frames were missing: 200 of 256 frames supplied is
    // one underrun, with the last 224 bytes zeroed.
    if (filled < wanted) self->underruns_.fetch_add(1, std::memory_order_relaxed);
    self->note_pull();
}

}  // namespace audio

#pragma once

#include <memory>
#include <string>

#include "platform/audio/sink.h"

namespace audio {

// The rate the output device is opened at; the card's 14-voice output rate.
inline constexpr int kOutputRateHz = 44100;

// Picks the audio output from the ORVO_AUDIO setting (nullptr when unset):
//   unset or empty: the sound server if one answers, otherwise the SDL device;
//   "pulse": the sound server only (PulseAudio, or PipeWire's pulse layer);
//   "sdl": the SDL device only, opened at kOutputRateHz;
//   any of these when nothing opens, and "none": the silent sink;
//   anything else: the silent sink, with a line naming the unknown setting.
// Letter case is ignored. Never fails: the result is always a usable, not yet started sink.
// `console_line` (may be null) receives one line for the console when playback is silent, and
// is cleared when a device was opened.
std::unique_ptr<Sink> OpenOutput(const char* orvo_audio_setting, std::string* console_line);

}  // namespace audio

/*
 * Tries the candidate sinks in a fixed order and returns the first that opens, wrapped in a
 * RecoveringSink. A candidate that fails is destroyed at the end of its block, before the next one
 * is tried. The closing chain chooses only the wording of the console line, since every way
 * through it ends in a SilentSink.
 */
#include "platform/audio/open_output.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/audio/pulse_sink.h"
#include "platform/audio/recovering_sink.h"
#include "platform/audio/sdl_sink.h"
#include "platform/audio/silent_sink.h"

namespace audio {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // std::tolower accepts only EOF and values an unsigned char can hold, so a negative char
        // has to be converted first.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

void Say(std::string* console_line, std::string text) {
    if (console_line != nullptr) *console_line = std::move(text);
}

}  // namespace

std::unique_ptr<Sink> OpenOutput(const char* orvo_audio_setting, std::string* console_line) {
    const std::string_view setting = orvo_audio_setting != nullptr ? orvo_audio_setting : "";
    const bool any = setting.empty();
    if (any || SameWord(setting, "pulse")) {
        // A sound server: straight to it, so that its stream can be corked while idle.
        auto server = std::make_unique<PulseSink>();
        if (server->open()) {
            Say(console_line, "");
            return std::make_unique<RecoveringSink>(std::move(server));
        }
    }
    if (any || SameWord(setting, "sdl")) {
        auto device = std::make_unique<SdlSink>();
        if (device->open(kOutputRateHz)) {
            Say(console_line, "");
            return std::make_unique<RecoveringSink>(std::move(device));
        }
    }
    // "sdl" and "pulse" get here only after their open() failed, and an empty setting only after
    // both did.
    if (any || SameWord(setting, "sdl") || SameWord(setting, "pulse")) {
        Say(console_line, "No audio device could be opened: playback is silent.");
    } else if (SameWord(setting, "none")) {
        Say(console_line, "Audio output is off (ORVO_AUDIO=none): playback is silent.");
    } else {
        Say(console_line,
            "ORVO_AUDIO=" + std::string(setting) +
                " is not a known setting (use pulse, sdl or none): playback is silent.");
    }
    return std::make_unique<SilentSink>();
}

}  // namespace audio

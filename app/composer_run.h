#pragma once
// The application phase of the composer: the application object is created (which reads the
// configuration file), shows the start-up notice box, offers the recovered Songs, opens a module
// named (not empty) as Open opens it, runs until the user quits, keeps a copy of a modified Song
// when the input closed, and is destroyed.
#include <string>

#include "platform/audio/sink.h"
#include "platform/tv/display.h"

// `output` (may be null) is the sound output whose loss the application reports.
void RunComposerApplication(tv::Display& display, tv::InputSource& input,
                            audio::Sink* output = nullptr, const std::string& module = {});

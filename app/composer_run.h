#pragma once
// The application phase of the composer: the application object is created (which reads the
// configuration file), shows the start-up notice box, runs until the user quits and is
// destroyed.
#include "platform/audio/sink.h"
#include "platform/tv/display.h"

// `output` (may be null) is the sound output whose loss the application reports.
void RunComposerApplication(tv::Display& display, tv::InputSource& input,
                            audio::Sink* output = nullptr);

#pragma once
// The application phase of the composer: the application object is created (which reads the
// configuration file), shows the start-up notice box, runs until the user quits and is
// destroyed. A module named (not empty) is opened after the notice box, as Open opens it.
#include <string>

#include "platform/tv/display.h"

void RunComposerApplication(tv::Display& display, tv::InputSource& input,
                            const std::string& module = {});

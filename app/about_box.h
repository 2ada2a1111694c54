#pragma once
// The About box: the program, its playback routines and its makers.
#include "platform/tv/application.h"

void ShowAboutBox(tv::Application& app);

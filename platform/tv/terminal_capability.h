// The terminfo string capabilities of the terminal ncurses has set up (kept apart from
// screen_terminal.cpp, since term.h defines every capability name as a macro).
#pragma once

#include <string>

namespace tv {

// True when the terminal has the capability.
bool HasCapability(const char* name);
// Its bytes as they are sent, padding expanded; empty when the terminal has none.
std::string CapabilityBytes(const char* name);

}  // namespace tv

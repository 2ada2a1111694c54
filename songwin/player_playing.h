#pragma once
// The song window's one play-state test: its lists and commands are locked while this holds.
#include "player/player_state.h"

inline bool PlayerPlaying() {
    return Player.stopped.load() == 0;
}

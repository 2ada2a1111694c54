#pragma once
// The composer session: every layer's part of the composer's state, built by main() for the
// whole run (and by the tests' session fixture for one test). The layers' accessors (Song(),
// Player(), Settings(), SlotClipboard(), SongOpen(), ...) reach the parts of the session that
// lives; there is one at a time.
#include <cstdint>

#include "app/tracking.h"
#include "songwin/song_window_parts.h"

// The application layer's part: what tracking last showed.
struct AppParts {
    uint16_t order_shown = kNoOrderShown;
};

using ComposerSession = SessionLayer<AppParts, SongWindowLayers>;

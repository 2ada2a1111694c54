#pragma once
// The song window's part of the composer session: whether a Song is open and the window that
// shows it.
#include <cstdint>

#include "editor/editor_parts.h"

class SongWindow;

struct SongWindowParts {
    uint8_t song_open = 0;
    SongWindow* song_window = nullptr;
};

using SongWindowLayers = SessionLayer<SongWindowParts, EditorLayers>;

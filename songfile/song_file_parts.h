#pragma once
// The file layer's part of the composer session: the undo history of the Song's changes, which
// may move card memory and so lives above the card layer.
#include "gus/gus_parts.h"
#include "songfile/undo_history.h"

struct SongFileParts {
    UndoHistory undo_history{kHistoryMemoryBytes};
};

using SongFileLayers = SessionLayer<SongFileParts, GusLayers>;

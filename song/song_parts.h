#pragma once
// The Song layer's part of the composer session: the one module being edited, its modified
// flag, the card memory it uses, its pattern store and the change log.
#include <cstdint>
#include <memory>

#include "base/base_parts.h"
#include "song/change_log.h"
#include "song/song.h"

struct SongParts {
    // The pattern store allocated (pattern 0 first) and the Song cleared, not modified.
    SongParts();
    // The store freed, pattern 0 first.
    ~SongParts();
    SongParts(const SongParts&) = delete;
    SongParts& operator=(const SongParts&) = delete;

    SongModel song;
    bool modified = false;
    int32_t used_bytes = kEmptyUsedBytes;
    ChangeLog changes;
};

// The Song's one reset (New, Close, a load, a fresh session): signature "if", empty message,
// loop order 0, an empty sequence, cleared patterns, every sample entry free, UsedBytes 160;
// not modified.
void ResetSong(SongParts& parts);

using SongLayers = SessionLayer<SongParts, BaseLayers>;

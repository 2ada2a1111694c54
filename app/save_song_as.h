#pragma once
// Save As: a file dialog for the new name, a check that the file system looks large enough,
// then the save, which asks before another module is replaced; on success the song window takes
// the new name.
#include <cstdint>

class SongWindow;

// True when the Song was saved under the chosen name.
bool SaveSongAs(SongWindow& window);

// The estimated file size: header, the patterns up to the last order, the card memory in use.
int32_t EstimatedSongFileBytes();

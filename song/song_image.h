#pragma once
// The Song model as one flat run of bytes, for the undo history: the header, the sample table
// field by field (no padding), every pattern in number order and UsedBytes. Two images of the
// same Song are equal byte for byte; restoring an image gives back exactly the Song it was taken
// of. The pattern store must be allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/song.h"

// name 13, start 4, loop start 4, end 4, no-loop 1.
constexpr size_t kSampleImageBytes = kSampleNameBytes + 3 * sizeof(int32_t) + 1;
constexpr size_t kSongImageBytes = kSongHeaderBytes + kSampleCount * kSampleImageBytes +
                                   size_t{kPatternCount} * kPatternBytes + sizeof(int32_t);

using SongImage = std::vector<uint8_t>;

// image := the Song's bytes (kSongImageBytes of them).
void CaptureSongImage(SongImage& image);
// The Song := image, which holds kSongImageBytes bytes. Writes the model directly: only the
// undo history calls it, while the Player is stopped.
void RestoreSongImage(const SongImage& image);

/*
 * Turns the Song model into one flat run of bytes and back. Both directions move a pointer through
 * the same fields in the same order, each copy returning where the next begins, so a field added
 * to one function needs its twin in the other and its bytes in the size constants. Patterns are
 * written in place through the pointers the Song already holds.
 */
#include "song/song_image.h"

#include <cstring>

namespace {

// Copies count bytes from `from` to `to` and returns the position after them in the image.
uint8_t* Put(uint8_t* to, const void* from, size_t count) {
    std::memcpy(to, from, count);
    return to + count;
}

const uint8_t* Get(const uint8_t* from, void* to, size_t count) {
    std::memcpy(to, from, count);
    return from + count;
}

}  // namespace

void CaptureSongImage(SongImage& image) {
    image.resize(kSongImageBytes);
    uint8_t* at = Put(image.data(), &Song().Header(), kSongHeaderBytes);
    for (const SampleEntry& entry : Song().samples) {
        // Copying the entry whole would take in any padding after no_loop, whose bytes are not
        // fixed.
        at = Put(at, entry.name.data(), kSampleNameBytes);
        at = Put(at, &entry.start, sizeof entry.start);
        at = Put(at, &entry.loop_start, sizeof entry.loop_start);
        at = Put(at, &entry.end, sizeof entry.end);
        at = Put(at, &entry.no_loop, sizeof entry.no_loop);
    }
    for (const Pattern* pattern : Song().patterns) at = Put(at, pattern->Bytes(), kPatternBytes);
    Put(at, &UsedBytes(), sizeof(int32_t));
}

void RestoreSongImage(const SongImage& image) {
    const uint8_t* at = Get(image.data(), &Song().Header(), kSongHeaderBytes);
    for (SampleEntry& entry : Song().samples) {
        at = Get(at, entry.name.data(), kSampleNameBytes);
        at = Get(at, &entry.start, sizeof entry.start);
        at = Get(at, &entry.loop_start, sizeof entry.loop_start);
        at = Get(at, &entry.end, sizeof entry.end);
        at = Get(at, &entry.no_loop, sizeof entry.no_loop);
    }
    for (Pattern* pattern : Song().patterns) at = Get(at, pattern->Bytes(), kPatternBytes);
    Get(at, &UsedBytes(), sizeof(int32_t));
}

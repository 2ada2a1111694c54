/*
 * Walks the sample table once, carrying the address where the next block must begin, then checks
 * the sequence, break rows and loop order against their limits. The first broken rule ends the
 * check and becomes the returned text.
 */
#include "songfile/song_layout_testing.h"

#include "gus/gus_memory.h"
#include "song/song.h"

std::string SongLayoutFault() {
    int32_t used = kEmptyUsedBytes;
    for (int i = 0; i < kSampleCount; ++i) {
        const SampleEntry& entry = Song().samples[i];
        const std::string which = "sample " + std::to_string(i) + ": ";
        if (!entry.HoldsSample()) {
            // A free entry takes no card memory, so used stays where it is for the next entry.
            if (entry.loop_start != kNoSample || entry.end != kNoSample || entry.no_loop != 1) {
                return which + "free but with card addresses";
            }
            continue;
        }
        if (entry.start != used) return which + "not packed";
        if (entry.end < entry.start) return which + "ends before it starts";
        if (entry.loop_start < entry.start || entry.loop_start > entry.end) {
            return which + "loop outside its block";
        }
        if (entry.no_loop > 1) return which + "loop flag not 0 or 1";
        // Even a block whose end equals its start moves the next one on by kMinimumSampleBytes.
        used += entry.end - entry.start + kMinimumSampleBytes;
    }
    if (UsedBytes() != used) return "UsedBytes is not the end of the sample area";
    for (const uint8_t entry : Song().sequence) {
        if (entry >= kPatternCount && entry != kEndOfSequence) return "sequence names no pattern";
    }
    for (const uint8_t row : Song().break_row) {
        if (row > kLastRow) return "break row past row 63";
    }
    if (Song().loop_order >= kSequenceLength) return "loop order past the sequence";
    return {};
}

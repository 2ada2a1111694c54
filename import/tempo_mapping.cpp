/*
 * Computes row lengths in seconds for a module and for the tempo table, and searches the table for
 * the closest match; speed 6 at 125 BPM gives 0.12 seconds.
 */
#include "import/tempo_mapping.h"

#include <cmath>

#include "player/player_tables.h"

namespace {
constexpr double kTickSeconds = 0.01056;
constexpr double kBpmTickSeconds = 2.5;  // seconds of a tick at 1 BPM
}  // namespace

double OriginalRowSeconds(int speed, int bpm) {
    return speed * kBpmTickSeconds / bpm;
}

double TempoRowSeconds(uint8_t tempo) {
    return (TickLimits[tempo] + 1) * kTickSeconds;
}

uint8_t NearestTempo(double row_seconds) {
    uint8_t best = 0;
    for (uint8_t tempo = 1; tempo <= kMaxTempo; ++tempo) {
        // The strict comparison keeps the lower tempo on a tie.
        if (std::fabs(TempoRowSeconds(tempo) - row_seconds) <
            std::fabs(TempoRowSeconds(best) - row_seconds)) {
            best = tempo;
        }
    }
    return best;
}

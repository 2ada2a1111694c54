#pragma once
// Row lengths: a module's speed (ticks per row) and BPM (a tick lasts 2.5 / BPM seconds)
// against the 669 tempos (TickLimits[tempo] + 1 ticks of 10.56 ms).
#include <cstdint>

double OriginalRowSeconds(int speed, int bpm);
double TempoRowSeconds(uint8_t tempo);
// The tempo 0..15 whose row length lies nearest.
uint8_t NearestTempo(double row_seconds);

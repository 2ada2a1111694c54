/*
 * Holds the player's constant tables and a range-checked lookup for note pitches. The other tables
 * have no check here, so their callers must keep the index in range.
 */
#include "player/player_tables.h"

// The step from tempo 8 to tempo 9 is 2 ticks, not 3.
const std::array<uint8_t, 16> TickLimits = {0,  2,  5,  8,  11, 14, 17, 20,
                                            24, 26, 29, 33, 36, 41, 44, 47};

// Twelve notes make an octave, so an entry is about double the one twelve places before: 2166,
// 4332, 8663. The last is 65535, the uint16_t limit, because doubling 32813 gives 65626.
const std::array<uint16_t, 60> NotePitch = {
    2166,  2300,  2453,  2607,  2760,  2913,  3067,  3258,  3450,  3642,  3872,  4102,
    4332,  4600,  4868,  5175,  5482,  5788,  6133,  6517,  6900,  7283,  7743,  8203,
    8663,  9200,  9737,  10312, 10925, 11577, 12267, 12995, 13800, 14605, 15487, 16407,
    17365, 18400, 19473, 20623, 21850, 23153, 24533, 25990, 27600, 29210, 30973, 32813,
    34730, 36800, 38947, 41247, 43700, 46307, 49067, 51980, 55200, 58420, 61947, 65535};

// Volume 0 is 0x04, not silence at 0.
const std::array<uint8_t, 16> VolumeTargets = {0x04, 0x90, 0xA8, 0xB6, 0xBE, 0xC3, 0xC7, 0xCB,
                                               0xCF, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE};

const std::array<int16_t, 13> VibratoWave = {0,    780,   1369,  1625,  1472,  972, 230,
                                             -576, -1228, -1587, -1561, -1152, -448};

uint16_t PitchOfNote(uint8_t note) {
    return note < NotePitch.size() ? NotePitch[note] : 0;
}

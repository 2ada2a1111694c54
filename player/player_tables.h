#pragma once
// The player's constant tables: tick counts per tempo, note pitches, volume-ramp targets and the
// vibrato wave.
#include <array>
#include <cstdint>

// Ticks per row minus one, indexed by tempo 0..15 (a tick is 10.56 ms).
extern const std::array<uint8_t, 16> TickLimits;
// Pitch values of notes 0 (C-1) to 59 (B-5); the card's frequency register takes pitch / 46.
extern const std::array<uint16_t, 60> NotePitch;
// Upper eight bits of the card volume for channel volumes 0..15.
extern const std::array<uint8_t, 16> VolumeTargets;
// One vibrato cycle of 13 ticks.
extern const std::array<int16_t, 13> VibratoWave;

constexpr int kSlideMultiplier = 14;
constexpr uint8_t kMaxTempo = 15;
constexpr uint8_t kMaxBreakRow = 63;
constexpr uint16_t kPitchDivisor = 46;

// Notes 60..63 fit a slot but have no pitch: they play at pitch 0.
uint16_t PitchOfNote(uint8_t note);

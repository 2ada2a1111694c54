#pragma once
// Voice programming for the Player's current channel (channel n drives card voice n). Each
// operation except RampVolume first reads the channel's switch and writes nothing for a muted
// channel. Called inside the timer interrupt or with interrupts disabled: they change the
// card's voice and register selects without restoring them.
#include <cstdint>

// Restarts the voice with the channel's sample, pitch, pitch offset and volume. A sample that
// is not in card memory starts nothing.
void StartVoice();
// Ramps the selected voice's volume (upper eight bits) to target and waits for the ramp to end.
void RampVolume(uint8_t target);
// Frequency control <- (pitch + pitch offset) / 46, the sum clamped into 0..65535.
void SetVoicePitch();
// Ramps the voice to the VolumeTargets entry of the channel's volume.
void SetVoiceVolume();
// Moves the voice's pan one step right (p != 0) or left (p == 0); a step past 0 or 15 writes
// nothing.
void StepPan(uint8_t p);

#pragma once
// The lines the start-up notice box and the About box show about the program and its makers.

inline constexpr const char* kPlaybackCredit = "Playback: ORVO virtual GF1 player 1.0";
inline constexpr const char* kMakersCredit = "(c) 2026 the ORVO 669 team";

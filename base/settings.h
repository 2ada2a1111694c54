#pragma once
// The composer's settings: five option flags, the screen mode and the two default folders.
// Held by the session (base/base_parts.h); the option commands change them only while the
// player is stopped.
#include <cstddef>
#include <cstdint>
#include <string>

// A path is a plain prefix: it needs its closing '/', and empty means the current folder.
constexpr size_t kPathMaxLength = 79;

// BIOS text mode 3 (80 columns, colour); the framework reports the real mode at start.
constexpr uint16_t kColourTextMode = 0x0003;
// Added to the screen mode for the 43/50-line mode of the 8 x 8 font.
constexpr uint16_t kFont8x8Flag = 0x0100;

struct SettingValues {
    uint8_t loop_rippp = 1;          // at the end of the sequence play goes on at the loop order
    uint8_t sanity_checking = 1;     // the sequence and sample checks run before play and save
    uint8_t dynamic_adjustment = 0;  // slots follow sample entries that move
    uint8_t hex_display = 0;         // numbers are shown and typed in hexadecimal
    uint8_t extended_commands = 0;   // commands g and h may be entered; saved with "KQ"
    uint16_t screen_mode = kColourTextMode;
    std::string song_path;    // at most kPathMaxLength characters
    std::string sample_path;  // at most kPathMaxLength characters
};

SettingValues& Settings();

// The start-up values of the five options and both paths; the screen mode is left to the
// framework.
void SetStartupDefaults();

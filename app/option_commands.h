#pragma once
// The option commands that do more than flip a flag, and the Set Paths dialog.
#include <cstdint>

#include "platform/tv/application.h"

// Switches between 25 lines and the 50-line mode of the 8 x 8 font; every view is redrawn. On
// a colour display the mode becomes the colour mode, whatever mode the configuration gave.
void ChangeVideo(tv::Application& app);
// The screen mode before the configuration file is read: the tall mode (the 8 x 8 font's, as
// many lines as the display has up to 50) on a display of at least 40 rows, else `mode`. A
// configuration file's mode replaces it.
uint16_t StartingScreenMode(uint16_t mode, int display_rows);
// Flips Hex Display and redraws the screen, so every number shows in the new base; the
// screen mode and the windows stay as they were.
void ToggleHexDisplay(tv::Application& app);
// Flips Extended Commands, unless the Song is an extended one ("KQ"): then switching it off
// is refused with a warning.
void SwitchExtendedCommands();
// The song path and sample path, kept however the dialog ends, each cut to 79 characters.
void RunSetPathsDialog(tv::Application& app);

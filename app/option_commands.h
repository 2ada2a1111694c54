#pragma once
// The option commands that do more than flip a flag, and the Set Paths dialog.
#include "platform/tv/application.h"

// Switches between 25 lines and the 50-line mode of the 8 x 8 font; every view is redrawn. On
// a colour display the mode becomes the colour mode, whatever mode the configuration gave.
void ChangeVideo(tv::Application& app);
// Flips Hex Display and redraws the screen, so every number shows in the new base; the
// screen mode and the windows stay as they were.
void ToggleHexDisplay(tv::Application& app);
// Flips Extended Commands, unless the Song is an extended one ("KQ"): then switching it off
// is refused with a warning.
void SwitchExtendedCommands();
// The song path and sample path, kept however the dialog ends, each cut to 79 characters.
void RunSetPathsDialog(tv::Application& app);

#pragma once
// Solo of one channel over the Player's channel switches. Works while the Player plays, as the
// song window's switch boxes do.

// Switches every channel but `channel` off, keeping the switches as they were. On the soloed
// channel, while its solo still stands, restores the kept switches; on another one it moves the
// solo there. A channel whose switch changes has its voice silenced at once.
void ToggleChannelSolo(int channel);

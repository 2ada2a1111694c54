#pragma once
// Eight check boxes "1" to "8" that switch the Player's channels on and off. Pressing a box
// works while the Player plays: it flips the channel's switch, which the interrupt reads, and
// silences the channel's voice at once, whichever way the switch went.
#include "platform/tv/cluster.h"

class ChannelSwitchBoxes : public tv::CheckBoxes {
  public:
    // All eight boxes start marked, as the song window switches every channel on.
    explicit ChannelSwitchBoxes(const tv::Rect& bounds);

    void Press(int item) override;
    // Follows the switches on cmChannelSwitchesChanged.
    void HandleEvent(tv::Event& event) override;
};

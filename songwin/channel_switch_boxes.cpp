#include "songwin/channel_switch_boxes.h"

#include "gus/gus_ports.h"
#include "player/player_state.h"

ChannelSwitchBoxes::ChannelSwitchBoxes(const tv::Rect& bounds)
    : CheckBoxes(bounds, {"~1~", "~2~", "~3~", "~4~", "~5~", "~6~", "~7~", "~8~"}) {
    SetValueQuietly(0xFF);
}

void ChannelSwitchBoxes::Press(int item) {
    CheckBoxes::Press(item);
    std::atomic<uint8_t>& channel_switch = Player().channel_switches[static_cast<size_t>(item)];
    channel_switch.store(channel_switch.load() == 1 ? 0 : 1);
    GusStopVoice(static_cast<uint8_t>(item));
}

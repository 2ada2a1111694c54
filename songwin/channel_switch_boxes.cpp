/*
 * Keeps the box marks and the Player's channel switches in step both ways: a press changes one
 * switch, and a broadcast rebuilds the marks from all of them.
 */
#include "songwin/channel_switch_boxes.h"

#include "gus/gus_ports.h"
#include "platform/tv/event.h"
#include "player/player_state.h"
#include "ui/commands.h"

ChannelSwitchBoxes::ChannelSwitchBoxes(const tv::Rect& bounds)
    : CheckBoxes(bounds, {"~1~", "~2~", "~3~", "~4~", "~5~", "~6~", "~7~", "~8~"}) {
    SetValueQuietly(0xFF);
}

void ChannelSwitchBoxes::Press(int item) {
    CheckBoxes::Press(item);
    std::atomic<uint8_t>& channel_switch = Player().channel_switches[static_cast<size_t>(item)];
    // Only 1 counts as on; any other value turns to 1.
    channel_switch.store(channel_switch.load() == 1 ? 0 : 1);
    GusStopVoice(static_cast<uint8_t>(item));
}

void ChannelSwitchBoxes::HandleEvent(tv::Event& event) {
    if (event.what == tv::evBroadcast && event.message.command == cmChannelSwitchesChanged) {
        // Bit i marks box i: with only switches 0 and 2 on, the value is 1 + 4 = 5.
        uint32_t value = 0;
        for (size_t i = 0; i < Player().channel_switches.size(); ++i)
            if (Player().channel_switches[i].load() == 1) value |= 1u << i;
        SetValueQuietly(value);
        DrawView();
        return;
    }
    CheckBoxes::HandleEvent(event);
}

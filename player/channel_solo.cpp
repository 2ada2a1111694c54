/*
 * Turns one channel's solo on, off or over to another channel by rewriting the shared channel
 * switches.
 */
#include "player/channel_solo.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gus/gus_ports.h"
#include "player/player_state.h"

namespace {

std::atomic<uint8_t>& Switch(int channel) {
    return Player().channel_switches[static_cast<size_t>(channel)];
}

// A solo stands while the switches are still its own; any other change ends it.
bool SoloStands() {
    // A negative solo_channel means no solo.
    const int soloed = Player().solo_channel;
    if (soloed < 0) return false;
    for (int i = 0; i < kChannelCount; ++i) {
        const uint8_t expected = i == soloed ? 1 : 0;
        if (Switch(i).load() != expected) return false;
    }
    return true;
}

void SetSwitch(int channel, uint8_t on) {
    std::atomic<uint8_t>& channel_switch = Switch(channel);
    // An unchanged channel returns early, so its voice keeps sounding.
    if (channel_switch.load() == on) return;
    channel_switch.store(on);
    GusStopVoice(static_cast<uint8_t>(channel));
}

}  // namespace

void ToggleChannelSolo(int channel) {
    PlayerState& player = Player();
    // Read before the switches are written, since writing them changes the answer.
    const bool stands = SoloStands();
    if (stands && player.solo_channel == channel) {
        for (int i = 0; i < kChannelCount; ++i)
            SetSwitch(i, player.switches_before_solo[static_cast<size_t>(i)]);
        player.solo_channel = -1;
        return;
    }
    // Moving a standing solo from channel 2 to 5 skips this save; otherwise the kept switches
    // would become channel 2's solo pattern.
    if (!stands) {
        for (int i = 0; i < kChannelCount; ++i)
            player.switches_before_solo[static_cast<size_t>(i)] = Switch(i).load();
    }
    player.solo_channel = channel;
    for (int i = 0; i < kChannelCount; ++i) SetSwitch(i, i == channel ? 1 : 0);
}

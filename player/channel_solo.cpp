#include "player/channel_solo.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gus/gus_ports.h"
#include "player/player_state.h"

namespace {

struct Solo {
    int channel = -1;  // -1: none
    std::array<uint8_t, kChannelCount> kept{};
};

Solo& CurrentSolo() {
    static Solo solo;
    return solo;
}

std::atomic<uint8_t>& Switch(int channel) {
    return Player().channel_switches[static_cast<size_t>(channel)];
}

// A solo stands while the switches are still its own; any other change ends it.
bool Stands(const Solo& solo) {
    if (solo.channel < 0) return false;
    for (int i = 0; i < kChannelCount; ++i) {
        const uint8_t expected = i == solo.channel ? 1 : 0;
        if (Switch(i).load() != expected) return false;
    }
    return true;
}

void SetSwitch(int channel, uint8_t on) {
    std::atomic<uint8_t>& channel_switch = Switch(channel);
    if (channel_switch.load() == on) return;
    channel_switch.store(on);
    GusStopVoice(static_cast<uint8_t>(channel));
}

}  // namespace

void ToggleChannelSolo(int channel) {
    Solo& solo = CurrentSolo();
    const bool stands = Stands(solo);
    if (stands && solo.channel == channel) {
        for (int i = 0; i < kChannelCount; ++i) SetSwitch(i, solo.kept[static_cast<size_t>(i)]);
        solo.channel = -1;
        return;
    }
    if (!stands) {
        for (int i = 0; i < kChannelCount; ++i)
            solo.kept[static_cast<size_t>(i)] = Switch(i).load();
    }
    solo.channel = channel;
    for (int i = 0; i < kChannelCount; ++i) SetSwitch(i, i == channel ? 1 : 0);
}

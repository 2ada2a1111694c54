/*
 * Reaches the one PlayerState through the installed session parts and puts it back to its
 * program-start values, with sequence mode and every channel switch on.
 */
#include "player/player_state.h"

#include "player/player_parts.h"

PlayerState& Player() {
    return InstalledParts<PlayerParts>::Get().player;
}

void SetPlayerDefaults() {
    Player().stopped = 1;
    Player().order = 0;
    Player().row = 0;
    Player().tempo = 0;
    Player().last_order = 0;
    Player().play_mode = kSequenceMode;
    Player().tick_counter = 0;
    Player().current_channel = 0;
    for (auto& channel_switch : Player().channel_switches) channel_switch = 1;
    Player().channels.fill(ChannelState{});
}

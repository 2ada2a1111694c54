#include "player/play_control.h"

#include "gus/gus_ports.h"
#include "player/player_state.h"
#include "song/song.h"

bool PlaySequence(bool from_start, uint8_t selected_entry) {
    if (Player.stopped.load() == 0) return false;
    Player.last_order = FindLastOrder();
    if (!SanityCheck() || !SamplesPresent()) return false;
    // Also with the checks off: the end marker never reaches the Player as a pattern number.
    if (Song.sequence[0] == kEndOfSequence) return false;
    Player.play_mode = kSequenceMode;
    Player.order = from_start || selected_entry > Player.last_order ? 0 : selected_entry;
    Player.row = 0;
    GusReset();
    GusStartTimer();
    Player.stopped = 0;
    return true;
}

void StopPlay() {
    Player.stopped = 1;
    GusReset();
    GusStartTimer();
}

#pragma once
// The Player's state: one global instance shared by the card's timer interrupt (the card thread)
// and the event loop. The fields the event loop reads while the Player runs (stopped, order, row,
// play mode) and the channel switches are atomics; everything else is written by the event loop
// only while stopped is 1 or with interrupts disabled. The loop option is the Loop Rippp
// setting (app/settings.h), read at the end of what plays.
#include <array>
#include <atomic>
#include <cstdint>

#include "song/song.h"

// ChannelState::effect values.
constexpr uint8_t kEffectSlideUp = 0;
constexpr uint8_t kEffectSlideDown = 1;
constexpr uint8_t kEffectTonePortamento = 2;
constexpr uint8_t kEffectVibrato = 4;
constexpr uint8_t kEffectRetrigger = 7;
constexpr uint8_t kEffectNone = 15;

// PlayerState::play_mode values.
constexpr uint8_t kPatternMode = 0;
constexpr uint8_t kSequenceMode = 1;

struct ChannelState {
    uint16_t pitch = 0;        // from NotePitch, moved by slides and tone portamento
    uint8_t sample = 0;        // 0..63
    uint16_t volume = 0;       // 0..15
    int16_t pitch_offset = 0;  // added whenever the pitch is written; 0 at every row
    uint8_t effect = kEffectNone;
    uint8_t effect_rate = 0;  // slide rate, portamento rate (parameter x 4) or vibrato depth
    uint16_t portamento_target = 0;
    uint8_t vibrato_position = 0;  // 0..12 into VibratoWave
    uint8_t retrigger_counter = 0;
    uint8_t retrigger_interval = 0;
    uint8_t retrigger_count = 0;  // 0..4
};

struct PlayerState {
    std::atomic<uint8_t> stopped{1};  // 1: a tick is only acknowledged
    std::atomic<uint8_t> order{0};    // current SequenceList entry
    std::atomic<uint8_t> row{0};      // the row the next row step reads
    uint8_t tempo = 0;                // 0..15
    uint8_t last_order = 0;
    std::atomic<uint8_t> play_mode{kSequenceMode};
    uint8_t tick_counter = 0;  // written by the interrupt, and by play start while stopped
    uint16_t current_channel = 0;
    // 0 mutes a channel: no card write for it, its ChannelState still follows the music.
    std::array<std::atomic<uint8_t>, kChannelCount> channel_switches{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<ChannelState, kChannelCount> channels{};
};

PlayerState& Player();

// True while the Player plays (its stopped flag is 0).
inline bool PlayerPlaying() {
    return Player().stopped.load() == 0;
}

// Program-start values: stopped, tick counter, tempo, order and row 0, all
// channels switched on, channel states as new. Call while no interrupt can reach the Player.
void SetPlayerDefaults();

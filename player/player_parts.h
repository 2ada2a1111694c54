#pragma once
// The player layer's part of the composer session: the Player the card's interrupt runs and
// the event loop's tracking state.
#include "player/play_control.h"
#include "player/player_state.h"
#include "songfile/song_file_parts.h"

struct PlayerParts {
    PlayerState player;
    TrackingState tracking;
};

using PlayerLayers = SessionLayer<PlayerParts, SongFileLayers>;

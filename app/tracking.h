#pragma once
// Following the play position on screen, from the application's idle processing. Play control
// (player/play_control.h) reaches the windows of a tracked play through the tracking display
// installed here: tracking pattern editors in the PatternEditorTable and the song window's
// VoxScope window.
#include <cstdint>

// The status lines show the order while a sequence plays; kNoOrderShown otherwise.
constexpr uint16_t kNoOrderShown = 0x100;

// Routes play control's tracking display to the composer's windows; until then (and after
// RemoveWindowTracking) tracked plays are refused.
void InstallWindowTracking();
void RemoveWindowTracking();

// Called on every idle cycle. While a tracked play runs it moves the play-row highlight of the
// tracking editor, opens a new tracking editor at every change of sequence entry (closing the
// VoxScope when none can be opened, which ends tracking for this play) and redraws the VoxScope.
// When the Player has stopped by itself during a tracked play it performs StopPlay. It also
// keeps the "Sequence No:" field of every open editor's status line in step with the Player.
void TrackPlayPosition();

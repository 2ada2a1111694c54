#pragma once
// Starting and stopping the Player from the event loop. The play position, mode and last order
// are written while stopped is 1; stopped is cleared as the very last step, after the card has
// been reset and its timer restarted.
//
// Tracked plays follow the play position on screen. The windows that do it are reached through
// the tracking display port, which the application installs (app/tracking.h); without one,
// tracked plays are refused. The tracking state below is the event loop's own: the interrupt
// never touches it.
#include <cstdint>

#include "gus/sample_commands.h"

constexpr uint8_t kNoTracking = 255;     // TrackingState::tracked_editor when nothing follows
constexpr uint8_t kNotInSequence = 128;  // FindPatternInSequence: no entry holds the pattern

struct TrackingState {
    uint8_t tracked_editor = kNoTracking;  // PatternEditorTable index of the following window
    uint8_t play_order = 0;                // the Player's order, copied in idle time
    uint8_t shown_order = 0;               // the entry whose pattern the tracking editor shows
    uint8_t play_row = 0;   // the Player's row (the next row read), copied in idle time
    uint8_t shown_row = 0;  // the play row last handed to ShowPlayRow
};

TrackingState& Tracking();

// The windows of a tracked play. Every operation runs in the event loop; an index is a
// PatternEditorTable index.
class TrackingDisplay {
  public:
    virtual ~TrackingDisplay() = default;
    // Opens a pattern editor on `pattern` in the tracking placement: its index, or kNoTracking
    // after the editor's own message when all six entries are in use.
    virtual uint8_t OpenTrackingEditor(uint8_t pattern) = 0;
    // Closes the entry's window, if the entry is still in use.
    virtual void CloseEditor(uint8_t index) = 0;
    // Redraws the entry's grid, which removes the play-row highlight, if the entry is in use.
    virtual void RedrawEditor(uint8_t index) = 0;
    // Scrolls the entry's grid so that row 0 is at the top, if the entry is in use.
    virtual void ScrollEditorToTop(uint8_t index) = 0;
    // Creates the VoxScope window on the desktop; CloseVoxScope closes it, if there is one.
    virtual void OpenVoxScope() = 0;
    virtual void CloseVoxScope() = 0;
};

// Installs the display every later call goes to; nullptr removes it. The caller keeps the
// object alive while it is installed.
void InstallTrackingDisplay(TrackingDisplay* display);

// The first of entries 0..126 that holds `pattern`; otherwise shows the error box that asks
// for the pattern to be placed in the sequence and returns kNotInSequence. Entry 127 is never
// played (it is never the last order) and so never found.
uint8_t FindPatternInSequence(uint8_t pattern);

// Plays the SequenceList in sequence mode from entry 0 (from_start) or from selected_entry
// (entry 0 when that lies beyond the last order). Refused (false) while the Player runs or a
// tracking display is still up, when a check of the Song refuses (it shows its own message),
// and for a SequenceList whose entry 0 is the end mark, with "You have nothing in the sequence
// list.". True when play has started.
bool PlaySequence(bool from_start, uint8_t selected_entry);
// As PlaySequence, followed on screen: a tracking editor on the start entry's pattern (row 0
// highlighted on the first idle cycle) and the VoxScope window. Refused when no editor can be
// opened.
bool PlaySequenceTracked(bool from_start, uint8_t selected_entry);

// Plays `pattern` (0..127) in pattern mode from row 0, through the first sequence entry that
// holds it. Refused silently while the Player runs or a tracking display is still up.
bool PlayPattern(uint8_t pattern);
// As PlayPattern, followed in the pattern editor at table index `editor`. From the start it
// plays from row 0 and scrolls the editor to the top; otherwise from `cursor_row` (the cursor's
// absolute row), the pattern's break row when the cursor lies below it, at the pattern's tempo
// at once.
bool PlayPatternTracked(bool from_start, uint8_t pattern, uint8_t cursor_row, uint8_t editor);

// Stops the Player (every voice stops at once, the card's timer keeps running) and ends
// tracking: after a sequence play the VoxScope and the tracking editor close, after a pattern
// play the editor stays open without the play-row highlight. Acts in any state.
void StopPlay();

// StopPlay as the sample commands' playback stopper, for the application to install.
class PlayStopper final : public PlaybackStopper {
  public:
    void StopPlayback() override { StopPlay(); }
};

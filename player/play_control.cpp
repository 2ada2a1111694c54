#include "player/play_control.h"

#include <algorithm>

#include "base/notices.h"
#include "base/settings.h"
#include "gus/gus_ports.h"
#include "player/player_parts.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "song/song.h"

TrackingState& Tracking() {
    return InstalledParts<PlayerParts>::Get().tracking;
}

namespace {

// Entry 127 is never the last order (FindLastOrder), so it is never searched either.
constexpr int kLastSearchedEntry = kSequenceLength - 2;

TrackingDisplay* display = nullptr;

bool MayStart() {
    return Player().stopped.load() == 1 && Tracking().tracked_editor == kNoTracking;
}

// What every sequence play sets up: last order, checks, mode and position.
bool PrepareSequence(bool from_start, uint8_t selected_entry) {
    if (!MayStart()) return false;
    Player().last_order = FindLastOrder();
    const bool checking = Settings().sanity_checking != 0;
    if (!SanityCheck(checking) || !SamplesPresent(checking)) return false;
    // Also with the checks off: the end marker never reaches the Player as a pattern number.
    if (Song().sequence[0] == kEndOfSequence) {
        ErrorBox("You have nothing in the sequence list.");
        return false;
    }
    Player().play_mode = kSequenceMode;
    Player().order = from_start || selected_entry > Player().last_order ? 0 : selected_entry;
    Player().row = 0;
    return true;
}

// What every pattern play sets up: checks, mode and order.
bool PreparePattern(uint8_t pattern) {
    if (!MayStart() || !SamplesPresent(Settings().sanity_checking != 0)) return false;
    const uint8_t order = FindPatternInSequence(pattern);
    if (order == kNotInSequence) return false;
    Player().play_mode = kPatternMode;
    Player().order = order;
    return true;
}

// The first tick of every play reads its first row, whatever the last play left in the tick
// counter: the delay from the command to the first sound is the same on every play.
void Start() {
    Player().tick_counter = std::ranges::max(TickLimits);
    GusReset();
    GusStartTimer();
    Player().stopped = 0;
}

}  // namespace

void InstallTrackingDisplay(TrackingDisplay* tracking_display) {
    display = tracking_display;
}

uint8_t FindPatternInSequence(uint8_t pattern) {
    for (int e = 0; e <= kLastSearchedEntry; ++e) {
        if (Song().sequence[e] == pattern) return static_cast<uint8_t>(e);
    }
    ErrorBox(
        "Could not find pattern in sequence.\nPlease place these pattern somewhere in\nthe "
        "sequence list.");
    return kNotInSequence;
}

bool PlaySequence(bool from_start, uint8_t selected_entry) {
    if (!PrepareSequence(from_start, selected_entry)) return false;
    Start();
    return true;
}

bool PlaySequenceTracked(bool from_start, uint8_t selected_entry) {
    if (display == nullptr || !PrepareSequence(from_start, selected_entry)) return false;
    const uint8_t order = Player().order.load();
    Tracking().play_order = order;
    Tracking().shown_order = order;
    Tracking().play_row = 0;
    Tracking().shown_row = 1;  // the first idle cycle highlights row 0
    Tracking().tracked_editor = display->OpenTrackingEditor(Song().sequence[order]);
    if (Tracking().tracked_editor == kNoTracking) return false;
    display->OpenVoxScope();
    Start();
    return true;
}

bool PlayPattern(uint8_t pattern) {
    if (!PreparePattern(pattern)) return false;
    Player().row = 0;
    Start();
    return true;
}

bool PlayPatternTracked(bool from_start, uint8_t pattern, uint8_t cursor_row, uint8_t editor) {
    if (display == nullptr || !PreparePattern(pattern)) return false;
    if (from_start) {
        Player().row = 0;
    } else {
        Player().row = std::min({cursor_row, Song().break_row[pattern], kMaxBreakRow});
        Player().tempo = std::min(Song().tempo[pattern], kMaxTempo);
    }
    Tracking().play_order = Player().order.load();
    Tracking().play_row = Player().row.load();
    Tracking().shown_row = Tracking().play_row;
    Tracking().tracked_editor = editor;
    if (from_start) display->ScrollEditorToTop(editor);
    Start();
    return true;
}

void StopPlay() {
    Player().stopped = 1;
    GusReset();
    GusStartTimer();
    const uint8_t editor = Tracking().tracked_editor;
    if (editor == kNoTracking) return;
    Tracking().tracked_editor = kNoTracking;
    if (display == nullptr) return;
    if (Player().play_mode.load() == kSequenceMode) {
        display->CloseVoxScope();
        display->CloseEditor(editor);
    } else {
        display->RedrawEditor(editor);
    }
}

/*
 * Keeps the windows in step with the Player by polling: TrackPlayPosition compares the Player's
 * state with what was last shown and redraws on a difference. The sequence number comes first,
 * since open editors show it even without tracking; the rest needs a tracked editor. Play control
 * reaches the same windows from the other side, through the one display object installed here.
 */
#include "app/tracking.h"

#include <memory>

#include "app/composer_session.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "platform/tv/application.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songwin/song_window.h"
#include "songwin/vox_scope_window.h"

namespace {

// An index past the table gives null just as an empty slot does, so callers need a single test.
PatternEditorWindow* EditorAt(uint8_t index) {
    return index < kPatternEditorCount ? PatternEditorTable()[index] : nullptr;
}

class WindowTracking final : public TrackingDisplay {
  public:
    uint8_t OpenTrackingEditor(uint8_t pattern) override {
        return OpenPatternEditor(pattern, true);
    }

    void CloseEditor(uint8_t index) override {
        if (PatternEditorWindow* window = EditorAt(index)) window->Close();
    }

    void RedrawEditor(uint8_t index) override {
        if (PatternEditorWindow* window = EditorAt(index)) window->RedrawGrid();
    }

    void ScrollEditorToTop(uint8_t index) override {
        if (PatternEditorWindow* window = EditorAt(index)) window->ScrollTo(0);
    }

    void OpenVoxScope() override {
        SongWindow* song_window = CurrentSongWindow();
        tv::Application* application = tv::Application::Current();
        if (song_window == nullptr || application == nullptr) return;
        // The application takes the window over; the song window only notes which one it is.
        song_window->SetVoxScope(application->InsertWindow(std::make_unique<VoxScopeWindow>()));
    }

    void CloseVoxScope() override {
        SongWindow* song_window = CurrentSongWindow();
        if (song_window == nullptr || song_window->VoxScope() == nullptr) return;
        song_window->VoxScope()->Close();
        // Cleared after the close so that later redraws and closes find no window and do nothing.
        song_window->SetVoxScope(nullptr);
    }
};

// Installed by address, so it has static storage and outlasts any play.
WindowTracking windows;

uint16_t& OrderShown() {
    return InstalledParts<AppParts>::Get().order_shown;
}

// Redraws the open editors when their status line should change: at the start and end of a
// sequence play (the whole window, since the fields differ) and at each new sequence entry.
void FollowSequenceNumber() {
    const bool sequence_playing = PlayerPlaying() && Player().play_mode.load() == kSequenceMode;
    const uint16_t order = sequence_playing ? Player().order.load() : kNoOrderShown;
    if (order == OrderShown()) return;
    // Going from kNoOrderShown to order 0 changes the fields and redraws whole windows; going from
    // 4 to 5 redraws only the status lines.
    const bool fields_change = (order == kNoOrderShown) != (OrderShown() == kNoOrderShown);
    OrderShown() = order;
    for (PatternEditorWindow* window : PatternEditorTable()) {
        if (window == nullptr) continue;
        if (fields_change) {
            window->DrawView();
        } else {
            window->DrawStatusLine();
        }
    }
}

// Opens the tracking editor of a new sequence entry; false when none could be opened, which
// ends tracking for this play.
bool FollowOrder() {
    windows.CloseEditor(Tracking().tracked_editor);
    Tracking().tracked_editor = OpenPatternEditor(Song().sequence[Tracking().play_order], true);
    Tracking().shown_order = Tracking().play_order;
    // On failure `tracked_editor` stays at kNoTracking, so later calls of TrackPlayPosition return
    // at their first test.
    if (Tracking().tracked_editor != kNoTracking) return true;
    windows.CloseVoxScope();
    return false;
}

void RedrawVoxScope() {
    SongWindow* song_window = CurrentSongWindow();
    if (song_window != nullptr && song_window->VoxScope() != nullptr) {
        song_window->VoxScope()->Scope().DrawView();
    }
}

}  // namespace

void TrackPlayPosition() {
    FollowSequenceNumber();
    if (Tracking().tracked_editor == kNoTracking) return;
    if (!PlayerPlaying()) {
        // The Player stopped while an editor was still tracked, so play control has yet to end the
        // play.
        StopPlay();
        return;
    }
    const bool sequence = Player().play_mode.load() == kSequenceMode;
    Tracking().play_row = Player().row.load();
    if (sequence) {
        Tracking().play_order = Player().order.load();
        if (Tracking().shown_order != Tracking().play_order && !FollowOrder()) return;
    }
    // Idle cycles come faster than rows change; returning here limits the highlight and the
    // VoxScope to one redraw per change of row.
    if (Tracking().shown_row == Tracking().play_row) return;
    if (PatternEditorWindow* window = EditorAt(Tracking().tracked_editor)) {
        // Both rows are passed: the one to highlight and the one shown until now.
        window->ShowPlayRow(Tracking().play_row, Tracking().shown_row);
    }
    Tracking().shown_row = Tracking().play_row;
    if (sequence) RedrawVoxScope();
}

void InstallWindowTracking() {
    InstallTrackingDisplay(&windows);
}

void RemoveWindowTracking() {
    InstallTrackingDisplay(nullptr);
}

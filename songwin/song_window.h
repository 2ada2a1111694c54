#pragma once
// The window of the open Song: the sample table, the sequence with its loop entry, the pattern
// numbers, the channel switches and the buttons that act on the selected entries. At most one
// exists; while the Player plays it refuses its own commands (except Stop Play) and its lists
// ignore every event, but the channel switch boxes keep working.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/open_pattern_editor.h"
#include "platform/tv/dialog.h"

class ListPane;
struct RecoveredSong;
class SampleViewWindow;
class SongLoopPane;
class VoxScopeWindow;

// The song-open flag: set by New and Open, cleared by the song window's Close.
uint8_t& SongOpen();

// The name a new Song carries until it is saved under another.
inline constexpr const char* kNewSongName = "NEW_RIP.669";

// The open song window is the source of new pattern editors' current sample.
class SongWindow : public tv::Dialog, public SelectedSampleSource {
  public:
    // Clears the Song and, unless file_name is kNewSongName, loads it from the file.
    explicit SongWindow(const std::string& file_name);
    // Clears the Song and loads the recovered copy, under the Song's own name and modified.
    explicit SongWindow(const RecoveredSong& recovered);
    // Clears the Song and has fill build it, under file_name, which is no file of its own yet;
    // modified when fill succeeds, Loaded() false when it does not.
    SongWindow(const std::string& file_name, const std::function<bool()>& fill);
    ~SongWindow() override;

    const std::string& FileName() const { return file_name_; }
    // False for a new Song until its first save: no file on disk is its own yet.
    bool HasOwnFile() const { return has_own_file_; }
    // A successful save names the Song's own file. File names are kept whole: a path longer
    // than the 79 characters DOS allowed is common here, and a cut one names another file.
    void SetFileName(const std::string& file_name) {
        file_name_ = file_name;
        has_own_file_ = true;
    }
    // The recovered copy the Song was opened from (empty for none); a save removes it.
    const std::string& RecoveredFrom() const { return recovered_from_; }
    void ForgetRecoveredCopy() { recovered_from_.clear(); }
    // False when the file named could not be read as a module.
    bool Loaded() const { return loaded_; }
    // The name field of the sample file dialogs, kept between them.
    std::string& SampleFileName() { return sample_file_name_; }

    // The VoxScope window of a running tracked sequence play; null when there is none.
    VoxScopeWindow* VoxScope() const { return vox_scope_; }
    void SetVoxScope(VoxScopeWindow* window) { vox_scope_ = window; }

    // The sample view of the selected sample entry; null when it is not open.
    SampleViewWindow* SampleView() const { return sample_view_; }
    void ForgetSampleView(const SampleViewWindow* window) {
        if (sample_view_ == window) sample_view_ = nullptr;
    }

    void HandleEvent(tv::Event& event) override;
    // Stops play, asks about saving when the Song is modified, closes every pattern editor and
    // the sample view, clears SongOpen and destroys the window. Esc at the question, or a failed
    // save, keeps it.
    void Close() override;
    // The file name without its directory.
    std::string GetTitle(int max_length) override;

    void RedrawSampleRows();
    void RedrawSequenceRows();
    // Shows the Song as it is now in every list and the loop entry (after an undo or a redo).
    void ShowSong();
    // The selected entry of each list (top row + cursor).
    uint8_t SelectedSample() const override;
    uint8_t SelectedOrder() const;
    uint8_t SelectedPattern() const;

    ListPane& SamplePane() const { return *sample_pane_; }
    ListPane& SequencePane() const { return *sequence_pane_; }
    ListPane& PatternPane() const { return *pattern_pane_; }
    SongLoopPane& LoopPane() const { return *loop_pane_; }

  private:
    SongWindow(const std::string& file_name, bool has_own_file, const std::function<bool()>& fill);
    bool HandleCommand(uint16_t command);
    void Rename();
    void EditLoop();
    void PlaySample();
    // Opens the sample view, or brings it forward; the focus stays in this window.
    void OpenSampleView();
    // Shows the selected sample entry in the sample view, if it is open.
    void FollowSampleRows();

    ListPane* sample_pane_ = nullptr;
    ListPane* sequence_pane_ = nullptr;
    ListPane* pattern_pane_ = nullptr;
    SongLoopPane* loop_pane_ = nullptr;
    std::string file_name_;
    bool has_own_file_ = false;
    std::string recovered_from_;
    bool loaded_ = true;
    std::string sample_file_name_;
    VoxScopeWindow* vox_scope_ = nullptr;
    SampleViewWindow* sample_view_ = nullptr;
};

// The open song window; null when no Song is open.
SongWindow* CurrentSongWindow();

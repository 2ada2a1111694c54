/*
 * The window of the open Song: it fills the global Song, lays out lists and buttons over it, and
 * turns their commands into operations on the selected rows. The first three constructors settle
 * where the Song comes from and how it is marked; they end in the fourth, which clears the Song,
 * fills it and builds the panes. HandleEvent passes commands to HandleCommand unless the Player
 * plays. The window registers itself as the current one when it is built, and Close and the
 * destructor both take it out again.
 */
#include "songwin/song_window.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "gus/sample_commands.h"
#include "platform/tv/button.h"
#include "platform/tv/cluster.h"
#include "platform/tv/keys.h"
#include "player/play_control.h"
#include "player/player.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songfile/undo_history.h"
#include "songwin/channel_switch_boxes.h"
#include "songwin/list_pane.h"
#include "songwin/sample_file_commands.h"
#include "songwin/sample_view_window.h"
#include "songwin/save_song_to.h"
#include "songwin/song_loop_pane.h"
#include "songwin/song_message_dialog.h"
#include "songwin/song_recovery.h"
#include "songwin/song_window_parts.h"
#include "ui/commands.h"
#include "ui/inline_entry_view.h"
#include "ui/window_surface.h"

// Returns a reference, so that callers can set the flag as well as read it; Close sets it to 0.
uint8_t& SongOpen() {
    return InstalledParts<SongWindowParts>::Get().song_open;
}

namespace {

// Play Sample: channel 0 at full volume, note 31.
constexpr uint8_t kPreviewChannel = 0;
constexpr uint8_t kPreviewVolume = 15;
constexpr uint8_t kPreviewNote = 31;

// The entry fields: colours of the window's palette, lengths in characters.
constexpr uint8_t kNameEntryColour = 3;
constexpr uint8_t kLoopEntryColour = 5;
constexpr uint8_t kLoopEntryLength = 14;
// A loop start past the sample's end is put this far before it.
constexpr int32_t kLoopEndMargin = 32;

SongWindow*& OpenSongWindow() {
    return InstalledParts<SongWindowParts>::Get().song_window;
}

// The window stops being the open song window once it closes or is destroyed.
void ForgetSongWindow(const SongWindow* window) {
    // Close and the destructor both come here, and by the second call another window may be the
    // current one; its entry must stay.
    if (OpenSongWindow() != window) return;
    OpenSongWindow() = nullptr;
    InstallSelectedSampleSource(nullptr);
}

struct ButtonSpec {
    tv::Rect bounds;
    const char* text;
    uint16_t command;
};

void InsertButtons(tv::Group& group, std::initializer_list<ButtonSpec> buttons) {
    for (const ButtonSpec& b : buttons) {
        group.Insert(std::make_unique<tv::Button>(b.bounds, b.text, b.command, tv::bfDefault));
    }
}

}  // namespace

SongWindow* CurrentSongWindow() {
    return OpenSongWindow();
}

namespace {

// Reads the module file into the Song; true when it was read as a module.
std::function<bool()> Reading(const std::string& path) {
    // An empty function tells the constructor that there is nothing to read, so a new Song stays
    // as ClearSong left it.
    if (path.empty()) return {};
    // LoadSong has shown what went wrong; the window shows what was read.
    return [path] {
        const FileResult result = LoadSong(path);
        // kTooLarge is the one failure that still counts as loaded.
        return result || result.kind == FileError::kTooLarge;
    };
}

}  // namespace

// kNewSongName stands for a Song without a file: the window then has no file of its own and
// nothing is read.
SongWindow::SongWindow(const std::string& file_name)
    : SongWindow(file_name, file_name != kNewSongName,
                 Reading(file_name != kNewSongName ? file_name : std::string())) {}

// Goes by the Song's former name but reads the recovery copy, whose path is kept so that the copy
// can be removed after a save. The marks are set in this body because the constructor it delegates
// to ends by marking the Song saved and clearing the history.
SongWindow::SongWindow(const RecoveredSong& recovered)
    : SongWindow(recovered.file_name, recovered.own_file, Reading(recovered.copy)) {
    recovered_from_ = recovered.copy;
    MarkSongModified();
    SongUndoHistory().ForgetSavedPosition();
}

SongWindow::SongWindow(const std::string& file_name, const std::function<bool()>& fill)
    : SongWindow(file_name, false, fill) {
    // A Song made by fill is in no file yet, so it starts as modified. When fill fails there is
    // nothing new to save, and the saved mark stays.
    if (!loaded_) return;
    MarkSongModified();
    SongUndoHistory().ForgetSavedPosition();
}

SongWindow::SongWindow(const std::string& file_name, bool has_own_file,
                       const std::function<bool()>& fill)
    : Dialog(tv::Rect(0, 0, 80, 11), ""), file_name_(file_name), has_own_file_(has_own_file) {
    // The clearing and the defaults come before fill, as they would otherwise wipe what it has
    // just read.
    ClearSong();
    for (auto& channel_switch : Player().channel_switches) channel_switch.store(1);
    MarkSongSaved();
    Settings().extended_commands = 0;
    if (fill) loaded_ = fill();
    SetPalette(tv::dpBlueDialog);
    // The table holds plain pointers, and a new window starts with no pattern editor open.
    std::fill(std::begin(PatternEditorTable()), std::end(PatternEditorTable()), nullptr);

    Insert(std::make_unique<ChannelSwitchBoxes>(tv::Rect(55, 2, 61, 10)));
    InsertButtons(*this, {{{61, 2, 79, 4}, "~P~lay Sample", cmPlaySample},
                          {{61, 4, 79, 6}, "~F~log Sample", cmSaveSample},
                          {{61, 6, 79, 8}, "Edit Song ~M~ess", cmEditSongMessage},
                          {{61, 8, 79, 10}, "Patter~n~ Edit", cmOpenPatternEditor}});
    sample_pane_ =
        Insert(std::make_unique<ListPane>(tv::Rect(1, 1, 19, 10), ListPane::Kind::kSamples));
    InsertButtons(*this, {{{19, 2, 25, 4}, "~A~dd", cmLoadSample},
                          {{25, 2, 30, 4}, "~I~", cmInsertEmptyEntry},
                          {{19, 4, 30, 6}, "Dele~t~e", cmDeleteSample},
                          {{19, 6, 25, 8}, "T~o~g", cmToggleLoop},
                          {{25, 6, 30, 8}, "~L~", cmEditLoop},
                          {{19, 8, 30, 10}, "~R~ename", cmRenameSample}});
    sequence_pane_ =
        Insert(std::make_unique<ListPane>(tv::Rect(31, 1, 39, 10), ListPane::Kind::kSequence));
    InsertButtons(*this, {{{39, 2, 49, 4}, "A~d~d", cmInsertOrder},
                          {{39, 4, 49, 6}, "D~e~lete", cmDeleteOrder}});
    loop_pane_ = Insert(std::make_unique<SongLoopPane>(tv::Rect(40, 6, 45, 9)));
    // Building the loop pane counts as an edit when the loop order is not 0. Marking the Song
    // saved again and clearing the history lets a file just opened start unmodified, with nothing
    // to undo.
    MarkSongSaved();
    SongUndoHistory().Clear();
    pattern_pane_ =
        Insert(std::make_unique<ListPane>(tv::Rect(50, 1, 54, 10), ListPane::Kind::kPatterns));
    // Last, so that the Tab stops of the controls above keep their places.
    InsertButtons(*this, {{{45, 6, 50, 10}, "~V~iew", cmSampleView}});

    // Redrawing the sample rows is what keeps an open sample view on the selected entry, so code
    // that changes samples only has to redraw the list.
    sample_pane_->OnRowsRedrawn([this] { FollowSampleRows(); });

    SetCurrent(sample_pane_);
    // Registered once the panes exist, because SelectedSample, which others can now ask for, reads
    // sample_pane_.
    OpenSongWindow() = this;
    InstallSelectedSampleSource(this);
}

SongWindow::~SongWindow() {
    // The panes belong to the group and outlive this body, so a redraw during their teardown must
    // not call into a window that is partly gone.
    sample_pane_->OnRowsRedrawn(nullptr);
    ForgetSongWindow(this);
    // The steps describe this window's Song and would mean nothing to the next one.
    SongUndoHistory().Clear();
}

std::string SongWindow::GetTitle(int max_length) {
    // A negative max_length counts as 0; cast directly to size_t it would become huge and let the
    // whole name through.
    return StripDirectory(file_name_).substr(0, static_cast<size_t>(std::max(max_length, 0)));
}

void SongWindow::RedrawSampleRows() {
    sample_pane_->RedrawRows();
}

void SongWindow::RedrawSequenceRows() {
    sequence_pane_->RedrawRows();
}

void SongWindow::ShowSong() {
    sample_pane_->RedrawRows();
    sequence_pane_->RedrawRows();
    pattern_pane_->RedrawRows();
    // Follows the Song without a broadcast, so that showing the Song does not count as an edit.
    loop_pane_->ShowLoopOrder();
}

uint8_t SongWindow::SelectedSample() const {
    return sample_pane_->SelectedIndex();
}

uint8_t SongWindow::SelectedOrder() const {
    return sequence_pane_->SelectedIndex();
}

uint8_t SongWindow::SelectedPattern() const {
    return pattern_pane_->SelectedIndex();
}

void SongWindow::HandleEvent(tv::Event& event) {
    // Every button carries the default flag, so the dialog would let the last one inserted,
    // the sequence's "D~e~lete", answer an Enter pressed anywhere and drop an entry. Enter
    // presses a focused button only, and toggles a focused box as Space does.
    if (event.what == tv::evKeyDown && event.key_down.key_code == tv::kbEnter &&
        !dynamic_cast<tv::Button*>(Current())) {
        if (!dynamic_cast<tv::Cluster*>(Current())) {
            ClearEvent(event);
            return;
        }
        event.key_down.key_code = tv::kbSpace;
    }
    if (event.what == tv::evCommand) {
        const uint16_t command = event.message.command;
        // Comes before the PlayerPlaying test, which holds back the window's other commands, so
        // that playing can be stopped.
        if (command == cmStopPlay) {
            StopPlay();
            ClearEvent(event);
        } else if (!PlayerPlaying() && HandleCommand(command) && command != cmPlaySample) {
            // cmPlaySample has run by now too, as HandleCommand is called before the last test,
            // but its event stays uncleared and goes on to Dialog::HandleEvent.
            ClearEvent(event);
        }
    }
    Dialog::HandleEvent(event);
}

// True means that the command is one of the window's, not that something changed: EditLoop, for
// one, may return at once. HandleEvent uses the result to decide whether to clear the event.
bool SongWindow::HandleCommand(uint16_t command) {
    switch (command) {
        case cmLoadSample:
            LoadSampleCommand(*this);
            return true;
        case cmDeleteSample:
            DeleteSampleCommand(*this);
            return true;
        case cmToggleLoop:
            ToggleSampleLoop(SelectedSample());
            RedrawSampleRows();
            return true;
        case cmRenameSample:
            Rename();
            return true;
        case cmEditSongMessage:
            EditSongMessage();
            return true;
        case cmOpenPatternEditor:
            OpenPatternEditor(SelectedPattern(), false);
            return true;
        case cmInsertOrder:
            InsertOrder(SelectedOrder(), SelectedPattern());
            RedrawSequenceRows();
            return true;
        case cmDeleteOrder:
            DeleteOrder(SelectedOrder());
            RedrawSequenceRows();
            return true;
        case cmPlaySample:
            PlaySample();
            return true;
        case cmSaveSample:
            SaveSampleCommand(*this);
            return true;
        case cmInsertEmptyEntry:
            InsertEmptyEntryCommand(*this);
            return true;
        case cmEditLoop:
            EditLoop();
            return true;
        case cmSampleView:
            OpenSampleView();
            return true;
        default:
            return false;
    }
}

void SongWindow::Close() {
    StopPlay();
    if (SongModified()) {
        switch (AskBox("Do you want to save your 669 first before you close?.")) {
            case Answer::kYes:
                // A save that fails keeps the window open, so the Song is not lost.
                if (!SaveSongTo(*this, file_name_)) return;
                break;
            case Answer::kNo:
                break;
            case Answer::kCancel:
                // Cancel leaves the window and the Song as they are, as a failed save does, but
                // playing has already stopped.
                return;
        }
    }
    // Taken by reference, so that the table's own slot is emptied and keeps no pointer to a closed
    // editor.
    for (PatternEditorWindow*& editor : PatternEditorTable()) {
        if (editor) editor->Close();
        editor = nullptr;
    }
    if (sample_view_) sample_view_->Close();
    SongOpen() = 0;
    // Done before Dialog::Close, because the window may not exist once that returns.
    ForgetSongWindow(this);
    Dialog::Close();
}

void SongWindow::Rename() {
    const int cursor = sample_pane_->Rows().CursorRow();
    std::string text;
    InlineEntryView entry(tv::Rect(4, cursor + 1, 17, cursor + 2), text, kSampleNameBytes,
                          kNameEntryColour);
    // Runs the field modally; when it returns, text holds the entry or what EntryCancelled
    // recognises as a cancelled one.
    sample_pane_->ExecView(entry);
    if (!EntryCancelled(text)) {
        SetSampleName(SelectedSample(), text);
        RedrawPatternEditors();
    }
    // Needed after a cancelled entry too, to paint over the field.
    RedrawSampleRows();
}

void SongWindow::EditLoop() {
    const SampleEntry& entry = Song().samples[SelectedSample()];
    // The flag is inverted: no_loop is 0 for a looped sample, and only such a sample has a loop
    // start to edit.
    if (!entry.HoldsSample() || entry.no_loop != 0) return;
    std::string text;
    // The pane is 9 lines high, so this is its bottom line, whichever row is selected.
    InlineEntryView field(tv::Rect(4, 8, 17, 9), text, kLoopEntryLength, kLoopEntryColour);
    sample_pane_->ExecView(field);
    if (!EntryCancelled(text)) {
        const int32_t offset = ParseNumber(text);
        // A negative offset (a decimal text past 2^31) would put the loop before the sample.
        if (offset >= 0) {
            // The user types an offset from the sample's start, while the Song stores positions on
            // the same scale as entry.start. The sum is made in 64 bits, as start plus an offset
            // near 2^31 would overflow 32.
            const int64_t loop_start = int64_t{entry.start} + offset;
            // A sample too short for the margin loops from its start.
            SetSampleLoopStart(SelectedSample(),
                               loop_start > entry.end
                                   ? std::max(entry.start, entry.end - kLoopEndMargin)
                                   : static_cast<int32_t>(loop_start));
        }
    }
    RedrawSampleRows();
}

void SongWindow::PlaySample() {
    const uint8_t sample = SelectedSample();
    if (!Song().samples[sample].HoldsSample()) return;
    PreviewNote(kPreviewChannel, sample, kPreviewVolume, kPreviewNote);
}

void SongWindow::OpenSampleView() {
    if (sample_view_ == nullptr) {
        auto window = std::make_unique<SampleViewWindow>();
        // The plain pointer is taken before the move hands the window over. It reaches
        // sample_view_ only if InsertWindow succeeds, so after a failure the next command tries
        // again.
        SampleViewWindow* opened = window.get();
        if (!Surface().InsertWindow(std::move(window))) return;
        sample_view_ = opened;
    }
    // A view just opened has missed the earlier redraws of the list, so it is told the selected
    // entry here.
    FollowSampleRows();
    // In front of the other windows, behind this one, which keeps the focus for the list.
    sample_view_->Select();
    Select();
}

void SongWindow::FollowSampleRows() {
    // Also runs from redraws of the sample rows while no view is open, hence the test.
    if (sample_view_) sample_view_->Wave().ShowEntry(SelectedSample());
}

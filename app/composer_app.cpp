/*
 * Runs the composer around at most one open Song. Events come in through GetEvent, which answers
 * help requests and drops unwanted mouse presses, and go on to HandleEvent, which carries out the
 * application's commands and hands what is left to the framework. New, opened and imported Songs
 * all end in OpenSongWindow, which sets the SongOpen flag that RefuseSecondSong tests. Most
 * commands wait for a stopped Player and, where they need a Song, for a song window. Idle reports
 * a lost sound output and follows the play position.
 */
#include "app/composer_app.h"

#include <memory>
#include <optional>

#include "app/about_box.h"
#include "app/composer_menu_bar.h"
#include "app/composer_menus.h"
#include "app/export_audio.h"
#include "app/help_file_search.h"
#include "app/import_song.h"
#include "app/option_commands.h"
#include "app/save_song_as.h"
#include "app/song_file_dialog.h"
#include "app/tracking.h"
#include "app/window_keys.h"
#include "base/config.h"
#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "editor/pattern_editor_table.h"
#include "editor/slot_clipboard.h"
#include "import/module_import.h"
#include "platform/tv/desktop.h"
#include "platform/tv/help_window.h"
#include "platform/tv/message_box.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songfile/undo_history.h"
#include "songwin/save_song_to.h"
#include "songwin/song_window.h"
#include "ui/commands.h"
#include "ui/window_surface.h"

namespace {

constexpr const char* kOneSongOnly =
    "Sorry, but ORVO 669 can`t edit more than one fully allocated 669.";
constexpr const char* kExitQuestion = "Exiting?, do you want to save your 669 before you leave.";
constexpr const char* kNoHelpFile = "Could not open help file.";
constexpr const char* kOutputLost = "Sound output lost: playing silently";
// A key press whose whole key code is 9 also asks for help.
constexpr uint16_t kHelpKeyCode = 9;

// The event's kind is tested before its message or key is read, since the kind says which of them
// it carries.
bool IsHelpRequest(const tv::Event& event) {
    if (event.what == tv::evCommand) return event.message.command == tv::cmHelp;
    if (event.what != tv::evKeyDown) return false;
    return event.key_down.CharCode() == '?' || event.key_down.key_code == kHelpKeyCode;
}

}  // namespace

// A command the application carries out while the Player is stopped.
struct ComposerApp::Command {
    uint16_t command;
    // When set, run is called only while a song window exists, so those methods use
    // CurrentSongWindow() without a test of their own.
    bool needs_song;
    void (ComposerApp::*run)();
};

ComposerApp::ComposerApp(tv::Display& display, tv::InputSource& input)
    : Application(display, input), notices_(*this), ports_(*this) {
    // Set before the configuration is read, so that a mode saved in the file replaces this one
    // chosen from the display's height.
    Settings().screen_mode = StartingScreenMode(ScreenMode(), display.Size().y);
    // The Parts use no result of either: a missing file leaves the defaults, a failed Save
    // Options is not reported.
    static_cast<void>(ReadConfig(config_file_));
    SetScreenMode(Settings().screen_mode);
    // Called from this body, where virtual calls already reach this class's overrides; from the
    // base class's constructor they would not.
    Initialise();
    // The clipboard and the open flag live outside this object, so they are reset here rather than
    // by member initialisers.
    SlotClipboard().valid = false;
    SongOpen() = 0;
    help_active_ = 0;
    InstallWindowTracking();
}

ComposerApp::~ComposerApp() {
    RemoveWindowTracking();
}

void ComposerApp::GetEvent(tv::Event& event) {
    Application::GetEvent(event);
    // The help window fetches its own events through this method while it runs. The flag keeps a
    // "?" pressed there from opening a second help window inside the first.
    if (help_active_ == 0 && IsHelpRequest(event)) {
        help_active_ = 1;
        // When the help file cannot be opened the event is kept and travels on to the views like
        // any other.
        if (ShowHelp()) ClearEvent(event);
        help_active_ = 0;
    }
    // An equality test, not a bit test: the left button pressed together with another is dropped
    // too.
    if (event.what == tv::evMouseDown && event.mouse.buttons != tv::mbLeftButton) {
        event = tv::Event{};
    }
}

bool ComposerApp::ShowHelp() {
    // Declared before the window that reads from it, so it is destroyed after it.
    tv::HelpFile file(FindHelpFile());
    if (file.StreamError()) {
        tv::MessageBox(kNoHelpFile, tv::mfError | tv::mfOKButton | tv::mfLeftAlign);
        return false;
    }
    tv::HelpWindow window(file, 0);
    if (window.Valid(tv::cmValid)) ExecView(window);
    return true;
}

const tv::Palette& ComposerApp::GetPalette() const {
    // Built at the first call and kept, because callers receive a reference. The eight added
    // values fill entries 128 to 135 in order, so a ninth or a missing one would break the help
    // window's colours.
    static const tv::Palette kColour =
        tv::StandardAppPalette(tv::apColor)
            .Extended({0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E});
    static const tv::Palette kBlackWhite =
        tv::StandardAppPalette(tv::apBlackWhite)
            .Extended({0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70});
    static const tv::Palette kMonochrome =
        tv::StandardAppPalette(tv::apMonochrome)
            .Extended({0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70});
    switch (AppPalette()) {
        case tv::apBlackWhite:
            return kBlackWhite;
        case tv::apMonochrome:
            return kMonochrome;
        default:
            return kColour;
    }
}

void ComposerApp::HandleEvent(tv::Event& event) {
    // The commands that act only while the Player is stopped; the rest travel on.
    static constexpr Command kStoppedCommands[] = {
        {tv::cmNew, false, &ComposerApp::NewSong},
        {tv::cmOpen, false, &ComposerApp::OpenSong},
        {tv::cmSave, true, &ComposerApp::Save},
        {tv::cmSaveAs, true, &ComposerApp::SaveAs},
        {cmImportModule, false, &ComposerApp::ImportSong},
        {cmCloseSong, true, &ComposerApp::CloseSong},
        {cmPlayAll, true, &ComposerApp::PlayAll},
        {cmPlayFromOrder, true, &ComposerApp::PlayFromOrder},
        {cmPlayAllTrack, true, &ComposerApp::PlayAllTracked},
        {cmPlayFromOrderTrack, true, &ComposerApp::PlayFromOrderTracked},
        {cmClearSamples, true, &ComposerApp::ClearAllSamples},
        {cmClearSequence, true, &ComposerApp::ClearAllSequences},
        {cmClearPatterns, true, &ComposerApp::ClearAllPatterns},
        {cmUndo, true, &ComposerApp::Undo},
        {cmRedo, true, &ComposerApp::Redo},
        {cmLoopRippp, false, &ComposerApp::ToggleLoopRippp},
        {cmSanityChecking, false, &ComposerApp::ToggleSanityChecking},
        {cmDynamicAdjustment, false, &ComposerApp::ToggleDynamicAdjustment},
        {cmHexDisplay, false, &ComposerApp::ToggleHexDisplay},
        {cmExtendedCommands, false, &ComposerApp::SwitchExtended},
        {cmChangeVideo, false, &ComposerApp::ChangeVideoMode},
        {cmSetPaths, false, &ComposerApp::SetPaths},
        {cmSaveOptions, false, &ComposerApp::SaveOptions},
        {cmAbout, false, &ComposerApp::About},
    };
    // Comes first, so that the checks below see the event as the key translation leaves it.
    if (GetDesktop() != nullptr) TranslateWindowKey(event, *GetDesktop());
    if (event.what == tv::evCommand && !PlayerPlaying()) {
        for (const Command& c : kStoppedCommands) {
            if (c.command != event.message.command) continue;
            // Cleared before the method runs and even when the song it needs is missing: Save
            // without a song window does nothing and goes no further. The break must follow, as
            // the event no longer holds a command to compare.
            ClearEvent(event);
            if (!c.needs_song || CurrentSongWindow() != nullptr) (this->*c.run)();
            break;
        }
    }
    // Refused with a box while the Player plays.
    if (event.what == tv::evCommand && event.message.command == cmExportAudio) {
        ClearEvent(event);
        if (CurrentSongWindow() != nullptr) ExportAudio(*CurrentSongWindow());
    }
    // ConfirmExit stands last in the condition because it stops the Player and may ask a question,
    // which must happen for cmQuit alone. Clearing the event on a refusal keeps the framework from
    // ending the run.
    if (event.what == tv::evCommand && event.message.command == tv::cmQuit && !ConfirmExit()) {
        ClearEvent(event);
    }
    // Kept out of the table above, whose commands are skipped while the Player plays.
    if (event.what == tv::evCommand && event.message.command == cmStopPlay) {
        if (CurrentSongWindow() != nullptr) StopPlay();
        ClearEvent(event);
    }
    Application::HandleEvent(event);
}

bool ComposerApp::ConfirmExit() {
    SongWindow* window = CurrentSongWindow();
    if (window == nullptr) return true;
    // Playing stops before the question is put, so it stays stopped even if the user then cancels
    // the exit.
    StopPlay();
    // With the input gone nobody can answer.
    if (!SongModified() || InputClosed()) return true;
    switch (AskBox(kExitQuestion)) {
        case Answer::kYes:
            // A save that fails keeps the program running, so the Song is not lost.
            return SaveSongTo(*window, window->FileName());
        case Answer::kNo:
            return true;
        case Answer::kCancel:
            break;
    }
    return false;
}

bool ComposerApp::UnsavedWork() const {
    // The modified flag counts only together with a window, as in ConfirmExit.
    return CurrentSongWindow() != nullptr && SongModified();
}

void ComposerApp::Idle() {
    Application::Idle();
    // Taking the report also clears it, so one loss brings up one box although Idle runs again and
    // again.
    if (output_ != nullptr && output_->take_lost_report()) WarningBox(kOutputLost);
    TrackPlayPosition();
}

std::unique_ptr<tv::MenuBar> ComposerApp::InitMenuBar(const tv::Rect& bounds) {
    return std::make_unique<ComposerMenuBar>(bounds, ComposerMenu());
}

std::unique_ptr<tv::StatusLine> ComposerApp::InitStatusLine(const tv::Rect& bounds) {
    return std::make_unique<tv::StatusLine>(bounds, ComposerStatusDefs());
}

bool ComposerApp::RefuseSecondSong() {
    if (SongOpen() == 0) return false;
    ErrorBox(kOneSongOnly);
    return true;
}

void ComposerApp::NewSong() {
    if (RefuseSecondSong()) return;
    InsertSongWindow(kNewSongName);
}

void ComposerApp::OpenSong() {
    if (RefuseSecondSong()) return;
    const std::optional<std::string> chosen =
        RunSongFileDialog("Open Rippp", tv::fdOpenButton, Settings().song_path + "*.669");
    if (chosen) OpenSongFile(*chosen);
}

void ComposerApp::OpenSongFile(const std::string& file_name) {
    // Tested here as well because this method is public and can be called without passing through
    // OpenSong.
    if (RefuseSecondSong()) return;
    InsertSongWindow(file_name);
}

void ComposerApp::ImportSong() {
    if (RefuseSecondSong()) return;
    const std::optional<std::string> chosen =
        RunSongFileDialog("Import Module", tv::fdOpenButton, Settings().song_path + "*", "*");
    if (!chosen) return;
    ImportReport report;
    // The window gets the import as its loading step, and the step's result tells it whether a
    // Song was loaded. The step holds references to chosen and report, so it must not be called
    // after this method returns.
    auto window = std::make_unique<SongWindow>(ImportedSongName(*chosen), [&] {
        report = ImportModule(*chosen);
        return report.Imported();
    });
    // A failed window is destroyed on return without having been inserted, and SongOpen stays 0,
    // so another Song can be opened.
    if (!window->Loaded()) {
        ErrorBox(report.error);
        return;
    }
    OpenSongWindow(std::move(window));
    tv::MessageBox(ImportReportBoxText(report),
                   tv::mfInformation | tv::mfOKButton | tv::mfLeftAlign);
}

void ComposerApp::InsertSongWindow(const std::string& file_name) {
    OpenSongWindow(std::make_unique<SongWindow>(file_name));
}

void ComposerApp::OpenSongWindow(std::unique_ptr<SongWindow> window) {
    // From here on RefuseSecondSong turns away New, Open and Import.
    SongOpen() = 1;
    InsertWindow(std::move(window));
    Surface().RedrawMenuBar();
}

void ComposerApp::Save() {
    // The result is not used here, while ConfirmExit depends on it to decide whether the program
    // may end.
    SaveSongTo(*CurrentSongWindow(), CurrentSongWindow()->FileName());
}

void ComposerApp::SaveAs() {
    SaveSongAs(*CurrentSongWindow());
}

void ComposerApp::CloseSong() {
    CurrentSongWindow()->Close();
}

void ComposerApp::PlayAll() {
    PlaySequence(true, 0);
}

void ComposerApp::PlayFromOrder() {
    // False goes with a starting order taken from the song window; PlayAll passes true and order
    // 0. The tracked pair below follows the same pattern.
    PlaySequence(false, CurrentSongWindow()->SelectedOrder());
}

void ComposerApp::PlayAllTracked() {
    PlaySequenceTracked(true, 0);
}

void ComposerApp::PlayFromOrderTracked() {
    PlaySequenceTracked(false, CurrentSongWindow()->SelectedOrder());
}

void ComposerApp::ClearAllSamples() {
    // The data is cleared first, so that the rows and the menu bar are redrawn from the emptied
    // samples.
    ClearSamples();
    CurrentSongWindow()->RedrawSampleRows();
    Surface().RedrawMenuBar();
}

void ComposerApp::ClearAllSequences() {
    ClearSequence();
    CurrentSongWindow()->RedrawSequenceRows();
}

void ComposerApp::ClearAllPatterns() {
    ClearPatterns();
    RedrawPatternEditors();
}

void ComposerApp::Undo() {
    // With no step to take back the result is false and nothing is redrawn.
    if (SongUndoHistory().Undo()) ShowChangedSong();
}

void ComposerApp::Redo() {
    if (SongUndoHistory().Redo()) ShowChangedSong();
}

void ComposerApp::ShowChangedSong() {
    // Undo and Redo report only that a step was made, not what it changed, so the song window, the
    // pattern editors and the menu bar are all refreshed.
    CurrentSongWindow()->ShowSong();
    RedrawPatternEditors();
    Surface().RedrawMenuBar();
}

void ComposerApp::ToggleLoopRippp() {
    // Changes the shared settings in place; writing them to the configuration file is left to
    // SaveOptions.
    ToggleFlag(Settings().loop_rippp);
}

void ComposerApp::ToggleSanityChecking() {
    ToggleFlag(Settings().sanity_checking);
}

void ComposerApp::ToggleDynamicAdjustment() {
    ToggleFlag(Settings().dynamic_adjustment);
}

// The leading :: in the body is needed: inside the class the plain name finds this member, which
// takes no argument, instead of the free function.
void ComposerApp::ToggleHexDisplay() {
    ::ToggleHexDisplay(*this);
}

void ComposerApp::SwitchExtended() {
    SwitchExtendedCommands();
}

void ComposerApp::ChangeVideoMode() {
    ChangeVideo(*this);
}

void ComposerApp::SetPaths() {
    RunSetPathsDialog(*this);
}

void ComposerApp::SaveOptions() {
    // Uses the path settled when the application was constructed, the same one ReadConfig was
    // given.
    static_cast<void>(SaveConfig(config_file_));
}

void ComposerApp::About() {
    ShowAboutBox(*this);
}

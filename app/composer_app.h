#pragma once
// The composer's application: menu bar, status line, palettes, help access and the dispatch of
// the application's commands. While the Player plays only Exit and Stop Play act.
#include <cstdint>
#include <memory>
#include <string>

#include "app/composer_ports.h"
#include "base/config_file_search.h"
#include "platform/audio/sink.h"
#include "platform/tv/application.h"
#include "ui/framework_notices.h"

class SongWindow;

class ComposerApp : public tv::Application {
  public:
    // Reads the configuration file first, so the screen comes up in the saved mode; without
    // one a display of 40 rows or more starts in the tall mode.
    ComposerApp(tv::Display& display, tv::InputSource& input);
    ~ComposerApp() override;

    // Help for the help command or "?" from any view; presses of buttons other than the left
    // one alone never reach a view.
    void GetEvent(tv::Event& event) override;
    // The framework's palettes with the help window's colours in entries 128-135.
    const tv::Palette& GetPalette() const override;
    void HandleEvent(tv::Event& event) override;
    void Idle() override;
    // A Song is open and modified.
    bool UnsavedWork() const override;
    std::unique_ptr<tv::MenuBar> InitMenuBar(const tv::Rect& bounds) override;
    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& bounds) override;

    bool HelpActive() const { return help_active_ != 0; }
    // Opens the module in the song window as Open does after its dialog, with its checks and
    // messages.
    void OpenSongFile(const std::string& file_name);
    // The sound output whose loss the idle processing reports (once per loss); may be null.
    void WatchOutput(audio::Sink* output) { output_ = output; }
    // Opens the window of the Song that is to be edited (the one Song that can be open).
    void OpenSongWindow(std::unique_ptr<SongWindow> window);

  private:
    struct Command;

    // True when the run may end: asks about saving a modified Song; Esc stays.
    bool ConfirmExit();
    // False when the help file could not be opened (after its error box).
    bool ShowHelp();
    // True, after its error box, when a Song is already open.
    bool RefuseSecondSong();
    void NewSong();
    void OpenSong();
    // A module of another format chosen in a file dialog, made into a new Song under a 669 name,
    // with the import's report in a box; a failed import shows its error and opens nothing.
    void ImportSong();
    void InsertSongWindow(const std::string& file_name);
    void Save();
    void SaveAs();
    void CloseSong();
    void PlayAll();
    void PlayFromOrder();
    void PlayAllTracked();
    void PlayFromOrderTracked();
    void ClearAllSamples();
    void ClearAllSequences();
    void ClearAllPatterns();
    // Undo and redo of the last step, shown at once in every open window.
    void Undo();
    void Redo();
    void ShowChangedSong();
    void ToggleLoopRippp();
    void ToggleSanityChecking();
    void ToggleDynamicAdjustment();
    void ToggleHexDisplay();
    void SwitchExtended();
    void ChangeVideoMode();
    void SetPaths();
    void SaveOptions();
    void About();

    ScopedFrameworkNotices notices_;
    ComposerPorts ports_;
    uint8_t help_active_ = 0;
    audio::Sink* output_ = nullptr;
    // The configuration file read at the start, which Save Options writes.
    std::string config_file_ = FindConfigFile();
};

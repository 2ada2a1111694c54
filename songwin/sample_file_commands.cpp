#include "songwin/sample_file_commands.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "editor/pattern_editor_table.h"
#include "gus/sample_commands.h"
#include "platform/audio/audio_file_names.h"
#include "platform/tv/commands.h"
#include "platform/tv/file_dialog.h"
#include "song/song.h"
#include "songwin/song_window.h"
#include "ui/window_surface.h"

namespace {

constexpr const char* kSampleWildcard = "*.SND";
constexpr const char* kNameLabel = "~N~ame";
constexpr uint8_t kSampleHistory = 100;

// Runs the file dialog on the window's sample file-name field; false when it was cancelled.
// The field keeps the chosen name.
bool ChooseSampleFile(SongWindow& window, const char* title, uint16_t button) {
    tv::FileDialog dialog(kSampleWildcard, title, kNameLabel, button, kSampleHistory);
    dialog.SetFileName(window.SampleFileName());
    if (Surface().RunDialog(dialog) != tv::cmOK) return false;
    window.SampleFileName() = dialog.GetFileName();
    return true;
}

// Raw samples, then every audio file the load converts.
std::string LoadSampleWildcard() {
    std::string wildcard = kSampleWildcard;
    for (const std::string& extension : audio::AudioFileExtensions()) {
        wildcard += ";*.";
        for (const char c : extension) {
            wildcard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return wildcard;
}

// After a command that moved entries and card memory.
void RedrawAfterMove(SongWindow& window) {
    window.RedrawSampleRows();
    Surface().RedrawMenuBar();
    RedrawPatternEditors();
}

}  // namespace

std::string ProposedSampleFileName(uint8_t entry) {
    const auto& name = Song().samples[entry].name;
    const auto* bytes = reinterpret_cast<const char*>(name.data());
    return Settings().song_path + std::string(bytes, strnlen(bytes, name.size()));
}

void LoadSampleCommand(SongWindow& window) {
    window.SampleFileName() = Settings().sample_path + LoadSampleWildcard();
    if (!ChooseSampleFile(window, "Load Sample (In 8 Bit Raw Unsigned)", tv::fdOpenButton)) {
        return;
    }
    if (LoadSampleFile(window.SelectedSample(), window.SampleFileName())) {
        RedrawAfterMove(window);
    }
}

void InsertEmptyEntryCommand(SongWindow& window) {
    if (InsertEmptyEntry(window.SelectedSample())) window.RedrawSampleRows();
}

void DeleteSampleCommand(SongWindow& window) {
    DeleteSample(window.SelectedSample());
    RedrawAfterMove(window);
}

void SaveSampleCommand(SongWindow& window) {
    const uint8_t sel = window.SelectedSample();
    if (!SampleToSave(sel)) return;
    window.SampleFileName() = ProposedSampleFileName(sel);
    if (!ChooseSampleFile(window, "Save sample as...", tv::fdOKButton)) return;
    // The proposed name is often the file the sample came from (a WAV file among them), which
    // the raw bytes would replace.
    const std::string& chosen = window.SampleFileName();
    if (std::filesystem::exists(chosen) &&
        !ReplaceBox(StripDirectory(chosen) + " already exists. Replace it?")) {
        return;
    }
    SaveSampleFile(sel, chosen);
}

/*
 * Places a new editor window on the desktop and records it in the first free table entry, whose
 * index both sets the ordinary window's top line and becomes the caller's handle. The current
 * sample comes from whichever source is installed at that moment.
 */
#include "editor/open_pattern_editor.h"

#include <memory>

#include "base/notices.h"
#include "base/settings.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "ui/window_surface.h"

namespace {

constexpr int kEditorWidth = 80;
// Ordinary editors start right under the song window, one line lower per table entry.
constexpr int kOrdinaryTopLine = 11;
constexpr int kTrackingTopLine = 13;
constexpr int kTrackingTopLine8x8 = 14;

const SelectedSampleSource* sample_source = nullptr;

}  // namespace

void InstallSelectedSampleSource(const SelectedSampleSource* source) {
    sample_source = source;
}

const SelectedSampleSource* InstalledSelectedSampleSource() {
    return sample_source;
}

uint8_t OpenPatternEditor(uint8_t pattern, bool tracking) {
    int index = 0;
    while (index < kPatternEditorCount && PatternEditorTable()[index]) ++index;
    if (index == kPatternEditorCount) {
        WarningBox("Sorry, You can`t open up more pattern editors.");
        return kNoPatternEditor;
    }
    const int bottom = Surface().DesktopSize().y;
    // A desktop of height 0 leaves no room for a window, so this ends before one is built.
    if (bottom == 0) return kNoPatternEditor;
    int top = kOrdinaryTopLine + index;
    if (tracking) {
        top = (Settings().screen_mode & kFont8x8Flag) ? kTrackingTopLine8x8 : kTrackingTopLine;
    }
    const SelectedSampleSource* source = InstalledSelectedSampleSource();
    const uint8_t sample = source != nullptr ? source->SelectedSample() : 0;
    auto window = std::make_unique<PatternEditorWindow>(tv::Rect(0, top, kEditorWidth, bottom),
                                                        pattern, sample);
    // Taken before the move, which leaves window empty. The table entry is filled only once the
    // insertion has succeeded, so a refused window leaves its entry free.
    PatternEditorWindow* editor = window.get();
    if (!Surface().InsertWindow(std::move(window))) return kNoPatternEditor;
    PatternEditorTable()[index] = editor;
    return static_cast<uint8_t>(index);
}

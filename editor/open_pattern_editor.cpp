#include "editor/open_pattern_editor.h"

#include <memory>

#include "base/notices.h"
#include "base/settings.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "platform/tv/application.h"
#include "platform/tv/desktop.h"

namespace {

constexpr int kEditorWidth = 80;
// Ordinary editors start right under the song window, one line lower per table entry.
constexpr int kOrdinaryTopLine = 11;
constexpr int kTrackingTopLine = 13;
constexpr int kTrackingTopLine8x8 = 14;

SelectedSampleSource sample_source = nullptr;

}  // namespace

void SetSelectedSampleSource(SelectedSampleSource source) {
    sample_source = source;
}

uint8_t OpenPatternEditor(uint8_t pattern, bool tracking) {
    int index = 0;
    while (index < kPatternEditorCount && PatternEditorTable()[index]) ++index;
    if (index == kPatternEditorCount) {
        WarningBox("Sorry, You can`t open up more pattern editors.");
        return kNoPatternEditor;
    }
    tv::Application* app = tv::Application::Current();
    if (!app || !app->GetDesktop()) return kNoPatternEditor;
    int top = kOrdinaryTopLine + index;
    if (tracking) {
        top = (Settings().screen_mode & kFont8x8Flag) ? kTrackingTopLine8x8 : kTrackingTopLine;
    }
    const int bottom = app->GetDesktop()->Size().y;
    const uint8_t sample = sample_source ? sample_source() : 0;
    auto window = std::make_unique<PatternEditorWindow>(tv::Rect(0, top, kEditorWidth, bottom),
                                                        pattern, sample);
    PatternEditorWindow* inserted = app->InsertWindow(std::move(window));
    if (!inserted) return kNoPatternEditor;
    PatternEditorTable()[index] = inserted;
    return static_cast<uint8_t>(index);
}

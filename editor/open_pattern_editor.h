#pragma once
// Opening a pattern editor window on the desktop of the window surface (ui/window_surface.h).
#include <cstdint>

#include "player/play_control.h"

// No PatternEditorTable entry: the value tracking keeps for "no editor follows".
constexpr uint8_t kNoPatternEditor = kNoTracking;

// Opens an editor on `pattern` in the first free PatternEditorTable entry and returns that
// entry's index. Ordinary placement: full width, from desktop line 11 + the index down to the
// bottom of the desktop. Tracking placement: full width, from desktop line 13 (14 in the 8 x 8
// font mode) to the bottom. With all six entries in use it shows a warning and returns
// kNoPatternEditor.
uint8_t OpenPatternEditor(uint8_t pattern, bool tracking);

// Where a new editor takes its current sample from: the song window installs itself here, for
// the selection of its sample list. Without a source new editors start with sample 0.
class SelectedSampleSource {
  public:
    virtual ~SelectedSampleSource() = default;
    virtual uint8_t SelectedSample() const = 0;
};

// nullptr removes the source. The caller keeps the object alive while it is installed.
void InstallSelectedSampleSource(const SelectedSampleSource* source);
const SelectedSampleSource* InstalledSelectedSampleSource();

#include "editor/pattern_editor_table.h"

#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"

PatternEditorWindow* PatternEditorTable[kPatternEditorCount] = {};

void RedrawPatternEditors() {
    for (PatternEditorWindow* window : PatternEditorTable) {
        // The whole window: its status line shows the current sample's name.
        if (window) window->DrawView();
    }
}

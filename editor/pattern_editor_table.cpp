#include "editor/pattern_editor_table.h"

#include "editor/editor_parts.h"
#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"

std::array<PatternEditorWindow*, kPatternEditorCount>& PatternEditorTable() {
    return InstalledParts<EditorParts>::Get().editor_table;
}

void RedrawPatternEditors() {
    for (PatternEditorWindow* window : PatternEditorTable()) {
        // The whole window: its status line shows the current sample's name.
        if (window) window->DrawView();
    }
}

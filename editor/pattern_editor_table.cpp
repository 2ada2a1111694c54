#include "editor/pattern_editor_table.h"

#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"

namespace {
std::array<PatternEditorWindow*, kPatternEditorCount> pattern_editor_table_storage{};
}  // namespace

std::array<PatternEditorWindow*, kPatternEditorCount>& PatternEditorTable() {
    return pattern_editor_table_storage;
}

void RedrawPatternEditors() {
    for (PatternEditorWindow* window : PatternEditorTable()) {
        // The whole window: its status line shows the current sample's name.
        if (window) window->DrawView();
    }
}

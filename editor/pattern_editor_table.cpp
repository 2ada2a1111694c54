#include "editor/pattern_editor_table.h"

#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"

PatternEditorWindow* PatternEditorTable[kPatternEditorCount] = {};

void RedrawPatternEditors() {
    for (PatternEditorWindow* window : PatternEditorTable) {
        if (window) window->grid->DrawView();
    }
}

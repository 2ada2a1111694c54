#pragma once
// The pattern editors' part of the composer session: the clipboard they share and the table of
// open editors.
#include <array>

#include "editor/pattern_editor_table.h"
#include "editor/slot_clipboard.h"
#include "player/player_parts.h"

struct EditorParts {
    SlotClipboardRecord clipboard;
    std::array<PatternEditorWindow*, kPatternEditorCount> editor_table{};
};

using EditorLayers = SessionLayer<EditorParts, PlayerLayers>;

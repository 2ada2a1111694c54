#pragma once
#include <array>
// The open pattern editors: six entries, each an editor window or null for a free entry. An
// entry is taken by OpenPatternEditor and freed when its window closes; the song window frees
// them all when it is built and closes their windows when it closes.
#include <cstdint>

class PatternEditorWindow;

constexpr int kPatternEditorCount = 6;

std::array<PatternEditorWindow*, kPatternEditorCount>& PatternEditorTable();

// Redraws the grid of every open editor (after a change of the Song made outside them).
void RedrawPatternEditors();

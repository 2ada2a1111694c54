#pragma once
// The progress line on a terminal's stderr: a bar over the sequence entries, the entry and the
// audio time rendered, redrawn in place.
#include <cstdio>

#include "render/renderer.h"

void DrawProgress(std::FILE* stream, const RenderProgress& progress);
// Clears the progress line.
void EndProgress(std::FILE* stream);

#pragma once
// The progress line on a terminal's stderr: a bar over the sequence entries, the entry and the
// audio time rendered, redrawn in place at most ten times a second of wall time.
#include <cstdint>
#include <cstdio>
#include <functional>

#include "render/renderer.h"

void DrawProgress(std::FILE* stream, const RenderProgress& progress);
// Clears the progress line.
void EndProgress(std::FILE* stream);

class ProgressLine : public RenderObserver {
  public:
    // now_ms: a monotonic clock in milliseconds.
    ProgressLine(std::FILE* stream, std::function<uint64_t()> now_ms)
        : stream_(stream), now_ms_(std::move(now_ms)) {}

    // Draws when at least 100 ms have passed since the last drawing (the first at once).
    void Progress(const RenderProgress& progress) override;
    // Clears the line if one is shown, so that the message starts on an empty line.
    void BeforeMessage() override { End(); }
    // Clears the line if one is shown.
    void End();

  private:
    std::FILE* stream_;
    std::function<uint64_t()> now_ms_;
    bool shown_ = false;
    uint64_t drawn_at_ms_ = 0;
};

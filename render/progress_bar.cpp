/*
 * Draws the render's progress in place on one terminal line and limits how often that happens.
 * ProgressLine drops a report that comes within 100 ms of the last drawing and hands the others to
 * DrawProgress. Clearing the line also forgets that one was shown, so the next report draws at
 * once.
 */
#include "render/progress_bar.h"

#include <string>

namespace {
constexpr int kBarCells = 30;
constexpr int kSecondsPerMinute = 60;
constexpr uint64_t kRedrawEveryMs = 100;
}  // namespace

void DrawProgress(std::FILE* stream, const RenderProgress& progress) {
    const int entries = progress.last_order + 1;
    // After the stop the Player's order is back at the loop order.
    const int order = progress.tail ? progress.last_order : progress.order;
    const int done = progress.tail ? entries : order;
    // With last_order 3 there are 4 entries: order 2 fills 2 * 30 / 4 = 15 cells, the tail all 30.
    const int filled = entries > 0 ? done * kBarCells / entries : kBarCells;
    const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                            std::string(static_cast<size_t>(kBarCells - filled), '.');
    const uint64_t seconds =
        progress.rate_hz > 0 ? progress.frames / static_cast<uint64_t>(progress.rate_hz) : 0;
    // The return overwrites without erasing, so four blanks stand in for "tail" to keep the width.
    std::fprintf(stream, "\r[%s] order %3d/%-3d %3llu:%02llu %s", bar.c_str(), order,
                 progress.last_order, static_cast<unsigned long long>(seconds / kSecondsPerMinute),
                 static_cast<unsigned long long>(seconds % kSecondsPerMinute),
                 progress.tail ? "tail" : "    ");
    std::fflush(stream);
}

void EndProgress(std::FILE* stream) {
    std::fputs("\r\033[K", stream);
    std::fflush(stream);
}

void ProgressLine::Progress(const RenderProgress& progress) {
    const uint64_t now = now_ms_();
    if (shown_ && now - drawn_at_ms_ < kRedrawEveryMs) return;
    DrawProgress(stream_, progress);
    shown_ = true;
    drawn_at_ms_ = now;
}

void ProgressLine::End() {
    if (!shown_) return;
    EndProgress(stream_);
    shown_ = false;
}

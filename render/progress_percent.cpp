/*
 * Turns render reports into whole percentages and prints each change on its own line.
 */
#include "render/progress_percent.h"

#include <algorithm>

namespace {
constexpr int kLastBeforeComplete = 99;
constexpr uint64_t kPercent = 100;
}  // namespace

int PercentDone(const RenderProgress& progress) {
    if (progress.tail) return kLastBeforeComplete;
    if (progress.rows_total == 0) return 0;
    // Widened to 64 bits before multiplying. 79 of 80 rows give 98; 80 of 80 give 100, held at 99.
    const uint64_t percent = uint64_t{progress.rows_done} * kPercent / progress.rows_total;
    return static_cast<int>(std::min<uint64_t>(percent, kLastBeforeComplete));
}

void PercentLines::Show(int percent) {
    if (percent == shown_) return;
    shown_ = percent;
    std::fprintf(stream_, "%d\n", percent);
    std::fflush(stream_);
}

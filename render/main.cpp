// orvo669-render: renders a 669 module to a WAV or FLAC file with the composer's player and
// card. Exit codes: 0 written, 1 the module could not be loaded or played (nothing written),
// 2 bad usage.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "render/progress_bar.h"
#include "render/progress_percent.h"
#include "render/render_options.h"
#include "render/renderer.h"

namespace {
constexpr int kExitBadUsage = 2;
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParseResult parsed = ParseRenderOptions(arguments);
    if (parsed.outcome == ParseOutcome::kHelp) {
        std::fputs(kRenderUsage, stdout);
        return 0;
    }
    if (parsed.outcome == ParseOutcome::kBadUsage) {
        std::fprintf(stderr, "orvo669-render: %s\n%s", parsed.error.c_str(), kRenderUsage);
        return kExitBadUsage;
    }
    ProgressLine line(stderr, [] {
        const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
    });
    PercentLines percent(stdout);
    RenderObserver* observer = nullptr;
    if (parsed.options.progress) {
        observer = &percent;
    } else if (isatty(STDERR_FILENO) != 0) {
        observer = &line;
    }
    const RenderStatus status = RenderModule(parsed.options, observer);
    line.End();
    return static_cast<int>(status);
}

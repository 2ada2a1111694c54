// Benchmarks of orvo669-import.
//
// Size: a generated S3M of 16 channels, 100 patterns with a note and a command in every slot
// and 70 samples of 12000 bytes, imported with the real binary: wall and CPU time, peak memory.
//
// Timing and pitch: a generated MOD of one sine sample playing a scale at changing speeds is
// imported and rendered with orvo669-render, the original rendered with xmp; the onsets and
// pitches of the notes in both renderings are found and compared (a 669 row starts on a
// 10.56 ms tick; the speeds map onto the nearest 669 row length, whose drift adds up).
//
//   bench_import [OUT_FOLDER]   (default: a fresh folder under the temp folder, removed after)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "bench/wav_analysis.h"
#include "import/testing/module_writers.h"

namespace {

namespace fs = std::filesystem;
using module_testing::TestEvent;
using module_testing::TestModule;

TestModule LargeModule() {
    TestModule m;
    m.channels = 16;
    for (int s = 0; s < 70; ++s) {
        std::vector<uint8_t> bytes(12000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] =
                static_cast<uint8_t>(128 + 100 * std::sin(static_cast<double>(i) * (s + 1) / 40));
        m.samples.push_back({"s" + std::to_string(s + 1), bytes, 64, 2000, 8000});
    }
    const char commands[] = {'E', 'F', 'G', 'H', 'D', 'J'};
    for (int p = 0; p < 100; ++p) {
        std::vector<TestEvent> events;
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 16; ++c) {
                events.push_back({row, c, 36 + (row + c + p) % 36, 1 + (row * 16 + c + p) % 70,
                                  (row * 3 + c) % 65, commands[(row + c) % 6], 0x23});
            }
        }
        m.patterns.push_back(events);
        m.orders.push_back(p);
    }
    return m;
}

// One sine sample; a scale of 24 notes on channel 0, four rows apart, speed 6 at 125 BPM, then
// speed 3 (a change inside the pattern), then 150 BPM in the second pattern.
TestModule ScaleModule() {
    TestModule m;
    std::vector<uint8_t> sine(8000);
    for (size_t i = 0; i < sine.size(); ++i) {
        const double v = 100 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 32);
        sine[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(v)));
    }
    m.samples = {{"sine", sine, 64, 0, 8000}};
    m.patterns.resize(2);
    for (int n = 0; n < 16; ++n) {
        m.patterns[0].push_back({n * 4, 0, 6 + n, 1});
        m.patterns[0].push_back({n * 4 + 2, 0, -1, 0, -1, 0xC, 0});
    }
    m.patterns[0].push_back({32, 1, -1, 0, -1, 0xF, 3});
    m.patterns[1].push_back({0, 1, -1, 0, -1, 0xF, 150});
    for (int n = 0; n < 16; ++n) {
        m.patterns[1].push_back({n * 4, 0, 14 + n, 1});
        m.patterns[1].push_back({n * 4 + 2, 0, -1, 0, -1, 0xC, 0});
    }
    m.orders = {0, 1};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: bench_import [OUT_FOLDER]\n");
        return 2;
    }
    const fs::path folder =
        argc > 1 ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("orvo669-import-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string large = (folder / "large.s3m").string();
    if (!module_testing::WriteFile(large, WriteS3m(LargeModule()))) return 1;
    const TimedRun run = RunTimed({ORVO669_IMPORT, large, (folder / "large.669").string()}, true);
    if (!run.ok) {
        std::fprintf(stderr, "orvo669-import failed on %s\n", large.c_str());
        return 1;
    }
    std::printf("large (16 channels, 100 patterns, 70 samples of 12000 bytes, %.0f KB):\n",
                static_cast<double>(fs::file_size(large)) / 1024);
    std::printf("  wall %.3f s, cpu %.3f s, peak memory %.1f MB\n", run.wall_s, run.cpu_s,
                run.peak_mb);

    const std::string scale = (folder / "scale.mod").string();
    const std::string imported = (folder / "scale.669").string();
    const std::string ours = (folder / "scale-669.wav").string();
    const std::string theirs = (folder / "scale-xmp.wav").string();
    if (!module_testing::WriteFile(scale, WriteMod(ScaleModule())) ||
        !RunTimed({ORVO669_IMPORT, scale, imported}, true).ok ||
        !RunTimed({ORVO669_RENDER, imported, ours}, true).ok ||
        !RunTimed({"xmp", "-q", "-o", theirs, scale}, true).ok) {
        std::fprintf(stderr, "the scale could not be imported or rendered\n");
        return 1;
    }
    int our_rate = 0, their_rate = 0;
    const std::vector<double> our_frames = ReadWav(ours, our_rate);
    const std::vector<double> their_frames = ReadWav(theirs, their_rate);
    const std::vector<Onset> a = Onsets(our_frames, our_rate);
    const std::vector<Onset> b = Onsets(their_frames, their_rate);
    std::printf(
        "scale (32 notes, speed 6 and 3 at 125 BPM, then 150 BPM): %zu notes found in "
        "the 669's rendering, %zu in xmp's\n",
        a.size(), b.size());
    double worst_time = 0, worst_cents = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const double offset = (a[i].seconds - a[0].seconds) - (b[i].seconds - b[0].seconds);
        const double cents = a[i].hz > 0 && b[i].hz > 0 ? 1200 * std::log2(a[i].hz / b[i].hz) : 0;
        if (std::fabs(offset) > std::fabs(worst_time)) worst_time = offset;
        if (std::fabs(cents) > std::fabs(worst_cents)) worst_cents = cents;
        std::printf("  note %2zu: 669 %7.3f s %7.1f Hz   xmp %7.3f s %7.1f Hz\n", i,
                    a[i].seconds - a[0].seconds, a[i].hz, b[i].seconds - b[0].seconds, b[i].hz);
    }
    std::printf("  onsets drift to %+.1f ms by the end; pitch within %+.1f cents\n",
                worst_time * 1000, worst_cents);
    // The gaps of each stretch of one speed and BPM, against xmp's: their ratio is the row
    // length drift the import reports; what is left is the 669 tick's rounding.
    struct Stretch {
        const char* name;
        size_t first_gap, last_gap;
    };
    const Stretch stretches[] = {
        {"speed 6, 125 BPM", 1, 8}, {"speed 3, 125 BPM", 9, 16}, {"speed 3, 150 BPM", 17, 31}};
    for (const Stretch& stretch : stretches) {
        if (std::min(a.size(), b.size()) <= stretch.last_gap) break;
        double ours_s = 0, theirs_s = 0;
        for (size_t i = stretch.first_gap; i <= stretch.last_gap; ++i) {
            ours_s += a[i].seconds - a[i - 1].seconds;
            theirs_s += b[i].seconds - b[i - 1].seconds;
        }
        const double ratio = ours_s / theirs_s;
        double worst = 0;
        for (size_t i = stretch.first_gap; i <= stretch.last_gap; ++i) {
            const double off =
                (a[i].seconds - a[i - 1].seconds) - ratio * (b[i].seconds - b[i - 1].seconds);
            worst = std::max(worst, std::fabs(off));
        }
        std::printf("  %s: gaps %+.1f %% of xmp's, each within %.1f ms of that\n", stretch.name,
                    (ratio - 1) * 100, worst * 1000);
    }
    if (argc <= 1) fs::remove_all(folder);
    return 0;
}

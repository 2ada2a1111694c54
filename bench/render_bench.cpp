// Whole-program benchmark of orvo669-render: writes the generated modules of three shapes
// (bench_modules.h), renders each to WAV with the real binary and prints audio time / wall
// time, the renderer's peak memory (target: under 16 MB) and a digest of the WAV, which an
// optimisation that must keep the output bit-exact leaves unchanged. With --write it only writes
// the modules, for timing the renderer against another player from outside.
//
//   bench_render [--write] [OUT_FOLDER]   (default: a fresh folder under the temp folder)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_modules.h"
#include "bench/timed_run.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTargetPeakMb = 16;
constexpr int kWavHeaderBytes = 44;
constexpr int kBytesPerFrame = 4;
constexpr int kRateHz = 44100;

// 64-bit FNV-1a of the file's bytes.
uint64_t FileDigest(const std::string& path) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 16);
    uint64_t digest = kOffsetBasis;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        const auto n = static_cast<size_t>(in.gcount());
        for (size_t i = 0; i < n; ++i) digest = (digest ^ static_cast<uint8_t>(chunk[i])) * kPrime;
    }
    return digest;
}

}  // namespace

int main(int argc, char** argv) {
    const bool write_only = argc > 1 && std::string(argv[1]) == "--write";
    const int folder_arg = write_only ? 2 : 1;
    // One optional folder; an option it does not know is not taken for a folder name.
    if (argc > folder_arg + 1 || (argc > folder_arg && argv[folder_arg][0] == '-')) {
        std::fprintf(stderr, "usage: bench_render [--write] [OUT_FOLDER]\n");
        return 2;
    }
    const fs::path folder = argc > folder_arg ? fs::path(argv[folder_arg])
                                              : fs::temp_directory_path() /
                                                    ("orvo669-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    bool all_ok = true;
    for (const BenchShape& shape : BenchShapes()) {
        const std::string module_path = (folder / (shape.name + ".669")).string();
        const std::string output_path = (folder / (shape.name + ".wav")).string();
        if (!WriteTestModule(module_path, shape.module)) {
            std::fprintf(stderr, "cannot write %s\n", module_path.c_str());
            return 1;
        }
        if (write_only) {
            std::printf("%s: %s\n", module_path.c_str(), shape.description.c_str());
            continue;
        }
        const TimedRun run = RunTimed({ORVO669_RENDER, module_path, output_path}, false);
        if (!run.ok) {
            std::fprintf(stderr, "orvo669-render failed on %s\n", module_path.c_str());
            return 1;
        }
        const auto bytes = static_cast<double>(fs::file_size(output_path));
        const double audio_s = (bytes - kWavHeaderBytes) / kBytesPerFrame / kRateHz;
        const bool small = run.peak_mb < kTargetPeakMb;
        all_ok = all_ok && small;
        std::printf("%s (%s): %.1f s of audio\n", shape.name.c_str(), shape.description.c_str(),
                    audio_s);
        std::printf("  wall %.3f s, cpu %.3f s, audio time / wall time %.0fx\n", run.wall_s,
                    run.cpu_s, audio_s / run.wall_s);
        std::printf("  peak memory %.1f MB (target < %.0f MB) %s\n", run.peak_mb, kTargetPeakMb,
                    small ? "ok" : "ABOVE TARGET");
        std::printf("  output digest %016llx\n",
                    static_cast<unsigned long long>(FileDigest(output_path)));
    }
    if (argc <= folder_arg) fs::remove_all(folder);
    return all_ok ? 0 : 1;
}

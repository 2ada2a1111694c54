// Whole-program benchmark of orvo669-render: writes an 8-channel module of about five minutes,
// renders it to WAV with the real binary and prints audio time / wall time and the renderer's
// peak memory. Targets: at least 1500x real time on one core, under 32 MB peak.
//
//   bench_render [OUT_FOLDER]   (default: a fresh folder under the system's temp folder)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/test_module.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPatterns = 8;
// The f commands speed some rows up: about five minutes in all.
constexpr int kSequenceEntries = 72;
constexpr double kTargetRatio = 1500;
constexpr double kTargetPeakMb = 32;
constexpr int kWavHeaderBytes = 44;
constexpr int kBytesPerFrame = 4;
constexpr int kRateHz = 44100;

std::vector<uint8_t> DecayingNoise(int length, uint32_t seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int amplitude = 120 * (length - i) / length;
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(
            128 + static_cast<int>(seed >> 24) % (amplitude + 1) - amplitude / 2);
    }
    return bytes;
}

// Eight samples (looping sines of several periods and play-once noise), eight patterns with a
// note on every channel every other row, volume changes and every effect the player runs.
TestModule BenchModule() {
    TestModule module;
    for (int s = 0; s < 8; ++s) {
        TestSample sample;
        sample.name = "bench" + std::to_string(s);
        if (s % 4 == 3) {
            sample.bytes = DecayingNoise(6000 + 2000 * s, static_cast<uint32_t>(s + 1));
        } else {
            sample.bytes = SineSampleBytes(16 << (s % 4), 256 >> (s % 4), 90);
            sample.loop_end = static_cast<int32_t>(sample.bytes.size());
        }
        module.samples.push_back(sample);
    }
    for (int p = 0; p < kPatterns; ++p) {
        Pattern& pattern = module.AddPattern();
        module.tempo[static_cast<size_t>(p)] = 4;
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 8; ++c) {
                Slot& slot = pattern.At(row, c);
                const int k = row + 3 * c + 7 * p;
                if ((row + c) % 2 == 0) {
                    SetSlotNote(slot, static_cast<uint8_t>(12 + k % 36),
                                static_cast<uint8_t>((c + p) % 8),
                                static_cast<uint8_t>(6 + k % 10));
                } else if (k % 5 == 0) {
                    slot = Slot{kVolumeOnlySlot, static_cast<uint8_t>(0xF0 | (k % 16)), kNoCommand};
                }
                if (k % 3 == 0) {
                    SetSlotCommand(slot, static_cast<uint8_t>(k % 8),
                                   static_cast<uint8_t>(1 + k % 4));
                }
            }
        }
    }
    for (int e = 0; e < kSequenceEntries; ++e)
        module.sequence.push_back(static_cast<uint8_t>(e % kPatterns));
    return module;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder =
        argc > 1 ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("orvo669-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string module_path = (folder / "bench.669").string();
    const std::string output_path = (folder / "bench.wav").string();
    if (!WriteTestModule(module_path, BenchModule())) {
        std::fprintf(stderr, "cannot write %s\n", module_path.c_str());
        return 1;
    }

    std::vector<std::string> arguments = {ORVO669_RENDER, module_path, output_path};
    std::vector<char*> argv_spawn;
    for (std::string& argument : arguments) argv_spawn.push_back(argument.data());
    argv_spawn.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ORVO669_RENDER, nullptr, nullptr, argv_spawn.data(), environ) != 0) {
        std::perror("posix_spawn");
        return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "orvo669-render failed (status %d)\n", status);
        return 1;
    }
    const auto bytes = static_cast<double>(fs::file_size(output_path));
    const double audio_s = (bytes - kWavHeaderBytes) / kBytesPerFrame / kRateHz;
    const double cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024;
    const double ratio = audio_s / wall_s;
    std::printf("module: 8 channels, %d sequence entries, %.1f s of audio\n", kSequenceEntries,
                audio_s);
    std::printf("wall time %.3f s, cpu time %.3f s\n", wall_s, cpu_s);
    std::printf("audio time / wall time: %.0fx (target >= %.0fx) %s\n", ratio, kTargetRatio,
                ratio >= kTargetRatio ? "ok" : "BELOW TARGET");
    std::printf("peak memory: %.1f MB (target < %.0f MB) %s\n", peak_mb, kTargetPeakMb,
                peak_mb < kTargetPeakMb ? "ok" : "ABOVE TARGET");
    if (argc <= 1) fs::remove_all(folder);
    return 0;
}

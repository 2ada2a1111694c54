// Undo of a sample delete on a full 1 MB card, with the reorganisation that moved the samples
// after it down: the time Undo takes to write the Song model and card memory back
// ("undo_seconds" per undo) and the bytes the history keeps for the step. Two shapes: the
// largest sample the card holds deleted (a small one after it moves down), and a small sample
// deleted in front of that largest one, which moves it all. The redo runs untimed between the
// undos; "delete_seconds" is the one delete before them, the history's two card reads included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "gus/gus_memory.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "songfile/undo_history.h"

namespace {

constexpr int32_t kSmallSample = 1000;

// A sample file of `size` bytes, its contents chosen by `seed`.
std::string SampleFile(int32_t size, unsigned seed) {
    char path[] = "/tmp/orvo-undo-bench-XXXXXX.SND";
    const int fd = mkstemps(path, 4);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * seed + i / 251);
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(size);
    close(fd);
    return written ? path : "";
}

// state.range(0): the entry deleted, 1 for the largest sample, 0 for the small one before it.
void UndoOfSampleDelete(benchmark::State& state) {
    const GusLayers session;
    OfflineCard rig({.base_port = 0x220, .memory_kb = 1024});
    RecordingNotices notices;
    GusSizeMemory();
    SongChanges().Listen(&SongUndoHistory());
    const int32_t largest = CardMemorySize() - kEmptyUsedBytes - 2 * kSmallSample;
    const std::vector<std::string> files = {SampleFile(kSmallSample, 3), SampleFile(largest, 5),
                                            SampleFile(kSmallSample, 11)};
    bool loaded = true;
    for (uint8_t entry = 0; entry < 3; ++entry) {
        loaded = loaded && LoadSampleFile(entry, files[entry]);
    }
    for (const std::string& file : files) std::remove(file.c_str());
    if (!loaded || UsedBytes() != CardMemorySize()) {
        state.SkipWithError("the samples did not fill the card");
        return;
    }
    SongUndoHistory().Clear();
    const auto delete_start = std::chrono::steady_clock::now();
    DeleteSample(static_cast<uint8_t>(state.range(0)));
    const std::chrono::duration<double> delete_time =
        std::chrono::steady_clock::now() - delete_start;
    const size_t step_bytes = SongUndoHistory().Bytes();
    for (auto _ : state) {
        if (!SongUndoHistory().Undo()) state.SkipWithError("nothing to undo");
        state.PauseTiming();
        SongUndoHistory().Redo();
        state.ResumeTiming();
    }
    state.counters["undo_seconds"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["step_bytes"] = static_cast<double>(step_bytes);
    state.counters["sample_bytes"] = largest;
    state.counters["delete_seconds"] = delete_time.count();
    SongUndoHistory().Clear();
}

BENCHMARK(UndoOfSampleDelete)
    ->ArgName("deleted_entry")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

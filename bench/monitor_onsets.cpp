// Records the monitor of the sound server's default sink for SECONDS and then prints, one per
// line, when each sound that follows at least QUIET_MS of quiet arrived: wall-clock
// milliseconds since the epoch, as `date +%s%N` gives them in nanoseconds. Times, not the
// recording's frame count, place the sounds: the server's monitor can deliver more frames than
// real time passed (some ms at each start and stop of a stream). Once the recording runs it
// says "recording" on standard error.
//
//   monitor_onsets SECONDS QUIET_MS   (exit 0 recorded, 1 no monitor or no sound, 2 usage)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/monitor_recorder.h"

namespace {
constexpr int kRateHz = 44100;
constexpr int kMsPerSecond = 1000;
}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc == 3 ? std::atoi(argv[1]) : 0;
    const int quiet_ms = argc == 3 ? std::atoi(argv[2]) : 0;
    if (seconds <= 0 || quiet_ms <= 0) {
        std::fprintf(stderr, "usage: monitor_onsets SECONDS QUIET_MS\n");
        return 2;
    }
    MonitorRecorder recorder(kMonitorLoudThreshold);
    if (recorder.Open(kRateHz, kMonitorFragmentMs) != MonitorRecorder::Opened::kRecording) {
        std::fprintf(stderr, "no monitor to record: %s\n", recorder.Error().c_str());
        return 1;
    }
    using Steady = OnsetLog::Clock;
    // The server's first data can come a second or two after the stream opens.
    if (!recorder.Log().WaitForAudio(std::chrono::seconds(10))) {
        std::fprintf(stderr, "no data from the monitor\n");
        return 1;
    }
    std::fprintf(stderr, "recording\n");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto wall_offset =
        std::chrono::system_clock::now().time_since_epoch() - Steady::now().time_since_epoch();
    recorder.Close();
    const uint64_t quiet_frames = static_cast<uint64_t>(kRateHz) * quiet_ms / kMsPerSecond;
    for (const OnsetLog::Onset& onset : recorder.Log().Onsets(quiet_frames)) {
        const auto wall = onset.arrival.time_since_epoch() + wall_offset;
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(wall).count());
    }
    return 0;
}

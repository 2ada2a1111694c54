// Real-time benchmark of the composer's playing path: the virtual PC, the card and its clock
// thread, the audio sink the composer would open (ORVO_AUDIO, as the composer reads it) and the
// Player on the card's timer interrupt, without the terminal. It measures
//   - note latency: from a note sounded (PreviewNote, as a note key in the pattern editor does)
//     until the sink has taken the card frame where the note starts, both while earlier notes
//     still sound and after the card has been quiet long enough for the sink to be paused;
//   - through a sound server ("pulse"), the same note latency as heard: until a recorder on the
//     server's monitor receives the note's first loud frame, after a step out of silence;
//   - the CPU the process uses with the module loaded and nothing playing (target < 0.2 %);
//   - the CPU the process uses while the generated 8-channel module plays, and the sink's
//     underruns over the play, and the CPU of each of its threads.
//
//   bench_realtime [PLAY_SECONDS]   (default 300)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_modules.h"
#include "bench/cpu_seconds.h"
#include "bench/monitor_recorder.h"
#include "platform/audio/frame_fifo.h"
#include "platform/audio/open_output.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/pc/machine.h"
#include "player/card_session.h"
#include "player/play_control.h"
#include "player/player.h"
#include "player/player_parts.h"
#include "player/player_state.h"
#include "songfile/song_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLatencyTrials = 200;
constexpr int kIdleLatencyTrials = 40;
constexpr double kTargetCpuPercent = 2;
constexpr int kIdleSeconds = 10;
constexpr int kSettleMs = 300;
constexpr double kTargetIdleCpuPercent = 0.2;
// At the monitor: notes given up after 1 s; the silence before a note has reached the monitor
// once 2 ms of it have arrived.
constexpr auto kMonitorTimeout = std::chrono::seconds(1);
constexpr auto kMonitorStartTimeout = std::chrono::seconds(5);
constexpr int kQuietMs = 2;
constexpr int kMsPerSecond = 1000;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

// CPU seconds of each of the process's threads by thread id, with the thread's name.
struct ThreadCpu {
    std::string name;
    double seconds = 0;
};
std::map<int, ThreadCpu> ThreadCpuSeconds() {
    std::map<int, ThreadCpu> threads;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // After the name: state, then fields 4 to 13; utime and stime are fields 14 and 15.
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        for (int i = 3; i < 14 && rest >> field; ++i) {
        }
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        if (!(rest >> utime >> stime)) continue;
        threads[std::atoi(task.path().filename().c_str())] = {
            line.substr(open + 1, close - open - 1), static_cast<double>(utime + stime) / ticks};
    }
    return threads;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class BenchSession : public CardClockControl {
  public:
    BenchSession(pc::Machine& machine, gf1::Card& card, std::string module, int play_seconds)
        : card_(card),
          clock_(machine, card),
          module_(std::move(module)),
          play_seconds_(play_seconds) {
        clock_.set_handler_idle(PlayerInterruptIdle);
    }

    void StartClock() override {
        std::string line;
        const char* setting = std::getenv("ORVO_AUDIO");
        sink_ = audio::OpenOutput(setting, &line);
        if (!line.empty()) std::printf("%s\n", line.c_str());
        started_ = clock_.start(*sink_);
    }
    void StopClock() override {
        clock_.stop();
        sink_.reset();
    }
    void Run() {
        if (!started_) {
            std::fprintf(stderr, "the audio sink did not start\n");
            return;
        }
        if (!LoadSong(module_)) {
            std::fprintf(stderr, "cannot load %s\n", module_.c_str());
            return;
        }
        std::printf("sink: %s\n", sink_->name());
        // The recorder runs from before the latency trials (its first data can come a second or
        // two late) until after its own; the CPU figures are measured without it.
        std::unique_ptr<MonitorRecorder> recorder =
            std::strcmp(sink_->name(), "pulse") == 0 ? OpenRecorder() : nullptr;
        MeasureLatency();
        if (recorder) MeasureAtMonitor(recorder->Log(), recorder->FragmentFrames());
        recorder.reset();
        MeasureIdle();
        MeasurePlay();
        ok_ = true;
    }
    bool Ok() const { return ok_; }

  private:
    // The sink has taken every queued frame before this one (card frames of lazy time are
    // not queued).
    uint64_t FramesTaken() const {
        return card_.frames_elapsed() - card_.frames_discarded() - card_.output().size();
    }

    // Sounds a note and returns the milliseconds until the sink has taken the card frame in
    // which its voice started (the frame of its last voice register write).
    double TimeNote(int i) {
        card_.take_write_log();
        const Clock::time_point t0 = Clock::now();
        PreviewNote(0, 0, 15, static_cast<uint8_t>(24 + i % 24));
        uint64_t note_frame = 0;
        for (const gf1::RegisterWrite& write : card_.take_write_log()) {
            if (write.number < gf1::reg::kActiveVoices) note_frame = write.frame;
        }
        const uint64_t queued_frame = note_frame - card_.frames_discarded();
        while (FramesTaken() <= queued_frame) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return Ms(Clock::now() - t0);
    }

    static void Report(const char* what, std::vector<double> ms, const std::string& note = "") {
        if (ms.empty()) {
            std::printf("note latency %s: no note was heard%s\n", what, note.c_str());
            return;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("note latency %s over %zu notes: median %.1f ms, min %.1f ms, max %.1f ms%s\n",
                    what, ms.size(), ms[ms.size() / 2], ms.front(), ms.back(), note.c_str());
    }

    // Notes that follow each other while earlier ones still sound, and notes after the card
    // has been quiet long enough for the clock to pause the sink.
    void MeasureLatency() {
        card_.set_write_log(true);
        std::mt19937 random(669);
        std::uniform_int_distribution<int> pause_us(20000, 60000);
        std::vector<double> ms;
        for (int i = 0; i < kLatencyTrials; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
            ms.push_back(TimeNote(i));
        }
        Report("while sounding", ms);
        std::uniform_int_distribution<int> idle_ms(gf1::CardClock::kQuietBeforeLazyMs + 100,
                                                   gf1::CardClock::kQuietBeforeLazyMs + 400);
        ms.clear();
        for (int i = 0; i < kIdleLatencyTrials; ++i) {
            StopPlay();
            std::this_thread::sleep_for(std::chrono::milliseconds(idle_ms(random)));
            ms.push_back(TimeNote(i));
        }
        Report("after idle", ms);
        card_.set_write_log(false);
    }

    // A recorder on the server's monitor once it delivers audio, after a line on it; otherwise
    // nothing, after a line saying why the monitor lines are skipped.
    std::unique_ptr<MonitorRecorder> OpenRecorder() {
        auto recorder = std::make_unique<MonitorRecorder>(kMonitorLoudThreshold);
        switch (recorder->Open(card_.output_rate_hz(), kMonitorFragmentMs)) {
            case MonitorRecorder::Opened::kRecording:
                break;
            case MonitorRecorder::Opened::kNoMonitor:
                std::printf("note latency at the monitor: skipped, the server has no monitor\n");
                return nullptr;
            case MonitorRecorder::Opened::kFailed:
                std::printf("note latency at the monitor: skipped, %s\n",
                            recorder->Error().c_str());
                return nullptr;
        }
        if (!recorder->Log().WaitForAudio(kMonitorStartTimeout)) {
            std::printf("note latency at the monitor: skipped, no audio from %s\n",
                        recorder->Source().c_str());
            return nullptr;
        }
        double reported_ms = 0;
        if (recorder->ReportedLatency(&reported_ms)) {
            std::printf("monitor recorder on %s: fragment %.1f ms, reported latency %.1f ms\n",
                        recorder->Source().c_str(), FramesMs(recorder->FragmentFrames()),
                        reported_ms);
        }
        return recorder;
    }

    double FramesMs(uint64_t frames) const {
        return static_cast<double>(frames) * kMsPerSecond / card_.output_rate_hz();
    }

    // Sounds a note and returns the milliseconds from just before it until the arrival at the
    // monitor of the chunk holding its first loud frame; nothing when none arrives in time. The
    // silence before it must have reached the monitor.
    static std::optional<double> HearNote(const OnsetLog& heard, int i) {
        const Clock::time_point t0 = Clock::now();
        PreviewNote(0, 0, 15, static_cast<uint8_t>(24 + i % 24));
        for (;;) {
            const std::optional<OnsetLog::Onset> onset = heard.FirstLoudAfter(t0);
            if (onset) return Ms(onset->arrival - t0);
            if (Clock::now() - t0 > kMonitorTimeout) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Silences the card (as F8 does) and waits until the silence has reached the monitor, after
    // at least `wait`. False when it does not in time.
    bool Silence(const OnsetLog& heard, Clock::duration wait) {
        StopPlay();
        const Clock::time_point stopped = Clock::now();
        std::this_thread::sleep_for(wait);
        const uint64_t quiet_frames =
            static_cast<uint64_t>(card_.output_rate_hz()) * kQuietMs / kMsPerSecond;
        while (!heard.QuietSince(stopped, quiet_frames)) {
            if (Clock::now() - stopped > wait + kMonitorTimeout) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    // Note latency as heard at the server's monitor, each note a step out of silence: while the
    // stream plays (a note sounds 20-60 ms, then the card is silenced, well short of lazy time)
    // and after idle (the clock lazy and the stream corked).
    void MeasureAtMonitor(const OnsetLog& heard, uint32_t fragment_frames) {
        char note[128];
        std::snprintf(note, sizeof note,
                      " (to the arrival of the chunk holding the onset: up to one %.1f ms recorder "
                      "fragment included)",
                      FramesMs(fragment_frames));
        std::mt19937 random(669);
        std::uniform_int_distribution<int> sound_us(20000, 60000);
        std::vector<double> ms;
        int unheard = 0;
        const uint64_t discarded_before = card_.frames_discarded();
        for (int i = 0; i < kLatencyTrials; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(sound_us(random)));
            const std::optional<double> note_ms =
                Silence(heard, Clock::duration::zero()) ? HearNote(heard, i) : std::nullopt;
            if (note_ms) ms.push_back(*note_ms);
            unheard += note_ms ? 0 : 1;
        }
        Report("at the monitor while playing", ms, note);
        if (card_.frames_discarded() != discarded_before) {
            std::printf("  (the clock went lazy during these notes)\n");
        }
        std::uniform_int_distribution<int> idle_ms(gf1::CardClock::kQuietBeforeLazyMs + 100,
                                                   gf1::CardClock::kQuietBeforeLazyMs + 400);
        ms.clear();
        int eager = 0;
        for (int i = 0; i < kIdleLatencyTrials; ++i) {
            const bool silent = Silence(heard, std::chrono::milliseconds(idle_ms(random)));
            eager += card_.lazy() ? 0 : 1;
            const std::optional<double> note_ms = silent ? HearNote(heard, i) : std::nullopt;
            if (note_ms) ms.push_back(*note_ms);
            unheard += note_ms ? 0 : 1;
        }
        Report("at the monitor after idle", ms, note);
        if (eager > 0)
            std::printf("  (%d of these notes came before the clock went lazy)\n", eager);
        if (unheard > 0) std::printf("  (%d notes not heard within 1 s)\n", unheard);
    }

    void MeasureIdle() {
        // The notes of the latency trials go on sounding until the card is reset; idle starts
        // once the clock has found the card quiet.
        StopPlay();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(gf1::CardClock::kQuietBeforeLazyMs + kSettleMs));
        const double cpu_before = ProcessCpuSeconds();
        const Clock::time_point t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf(
            "idle %.0f s with the module loaded: cpu %.2f %% of one core (target < %.1f %%)\n",
            wall, 100 * (ProcessCpuSeconds() - cpu_before) / wall, kTargetIdleCpuPercent);
    }

    void MeasurePlay() {
        const uint64_t underruns_before = sink_->underruns();
        const uint64_t dropped_before = card_.output().dropped();
        const double cpu_before = ProcessCpuSeconds();
        const std::map<int, ThreadCpu> threads_before = ThreadCpuSeconds();
        const Clock::time_point t0 = Clock::now();
        if (!PlaySequence(true, 0)) {
            std::fprintf(stderr, "the module did not play\n");
            return;
        }
        while (Clock::now() - t0 < std::chrono::seconds(play_seconds_) &&
               Player().stopped.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = ProcessCpuSeconds() - cpu_before;
        const std::map<int, ThreadCpu> threads_after = ThreadCpuSeconds();
        StopPlay();
        const double percent = 100 * cpu / wall;
        std::printf(
            "playing %.0f s of the 8-channel module: cpu %.2f %% of one core (target < %.0f "
            "%%), %llu underruns, %llu frames dropped\n",
            wall, percent, kTargetCpuPercent,
            static_cast<unsigned long long>(sink_->underruns() - underruns_before),
            static_cast<unsigned long long>(card_.output().dropped() - dropped_before));
        // Threads that started during the play count from zero.
        for (const auto& [id, thread] : threads_after) {
            const auto before = threads_before.find(id);
            const double used =
                thread.seconds - (before != threads_before.end() ? before->second.seconds : 0);
            std::printf("  thread %d (%s): cpu %.2f %% of one core\n", id, thread.name.c_str(),
                        100 * used / wall);
        }
    }

    gf1::Card& card_;
    gf1::CardClock clock_;
    std::unique_ptr<audio::Sink> sink_;
    std::string module_;
    int play_seconds_;
    bool started_ = false;
    bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int play_seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    if (argc > 2 || play_seconds <= 0) {
        std::fprintf(stderr, "usage: bench_realtime [PLAY_SECONDS]\n");
        return 2;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("orvo669-realtime-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string module = (folder / "eight_channels.669").string();
    bool written = false;
    for (const BenchShape& shape : BenchShapes()) {
        if (shape.name == "eight_channels") written = WriteTestModule(module, shape.module);
    }
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", module.c_str());
        return 1;
    }
    pc::HostDos dos;
    pc::Machine machine(dos);
    pc::UseMachine(&machine);
    audio::FrameFifo fifo(gf1::kLiveFifoFrames);
    gf1::Card card(machine, gf1::CardSetting{gf1::kDefaultBasePort, 1024}, fifo);
    const PlayerLayers state;
    BenchSession session(machine, card, module, play_seconds);
    bool has_card = false;
    {
        const CardSession card_session(gf1::kDefaultBasePort, gf1::kDefaultIrq,
                                       {PlayerInterrupt, nullptr}, session);
        has_card = card_session.HasCard();
        if (has_card) session.Run();
    }
    fs::remove_all(folder);
    return has_card && session.Ok() ? 0 : 1;
}

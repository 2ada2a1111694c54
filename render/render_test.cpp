// orvo669-render end to end: generated modules rendered by the real binary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/player_tables.h"
#include "render/test_module.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTickSeconds = 0.01056;
constexpr int kRateHz = 44100;
constexpr double kTailSeconds = 2.0;
constexpr uint8_t kC3 = 24;

struct RunResult {
    int exit_code = -1;
    std::string err;
};

struct Wav {
    int channels = 0;
    int rate_hz = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

uint32_t Le(const std::string& bytes, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// A 16-bit PCM WAV, read chunk by chunk.
bool ReadWav(const fs::path& path, Wav* wav) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (Le(bytes, body, 2) != 1 || Le(bytes, body + 14, 2) != 16) return false;
            wav->channels = static_cast<int>(Le(bytes, body + 2, 2));
            wav->rate_hz = static_cast<int>(Le(bytes, body + 4, 4));
        } else if (id == "data") {
            const size_t n = std::min(size, bytes.size() - body) / 2;
            wav->samples.resize(n);
            for (size_t i = 0; i < n; ++i) {
                wav->samples[i] = static_cast<int16_t>(Le(bytes, body + 2 * i, 2));
            }
            return wav->channels > 0;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Upward zero crossings per second of the left channel over [from_s, to_s).
double LeftFrequencyHz(const Wav& wav, double from_s, double to_s) {
    const auto first = static_cast<size_t>(from_s * wav.rate_hz);
    const auto last = static_cast<size_t>(to_s * wav.rate_hz);
    int crossings = 0;
    size_t first_crossing = 0;
    size_t last_crossing = 0;
    for (size_t f = first + 1; f < last && f < wav.Frames(); ++f) {
        const int16_t before = wav.samples[(f - 1) * 2];
        const int16_t now = wav.samples[f * 2];
        if (before < 0 && now >= 0) {
            if (crossings == 0) first_crossing = f;
            last_crossing = f;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * static_cast<double>(wav.rate_hz) /
           static_cast<double>(last_crossing - first_crossing);
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvo669-render-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    RunResult Run(const std::string& arguments) {
        const fs::path err = dir_ / "stderr.txt";
        const std::string command =
            std::string(ORVO669_RENDER) + " " + arguments + " 2> " + err.string() + " > /dev/null";
        const int status = std::system(command.c_str());
        RunResult result;
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return result;
    }

    // One looping sine of a 64-byte period in sample 0; pattern p holds a C-3 on channel 0
    // at row 0 with the given tempo and break row.
    static TestModule SineModule(std::vector<uint8_t> sequence, uint8_t tempo, uint8_t break_row) {
        TestModule module;
        TestSample sine{"sine", SineSampleBytes(64, 64)};
        sine.loop_start = 0;
        sine.loop_end = static_cast<int32_t>(sine.bytes.size());
        module.samples.push_back(sine);
        module.sequence = std::move(sequence);
        uint8_t patterns = 0;
        for (uint8_t p : module.sequence) patterns = std::max<uint8_t>(patterns, p + 1);
        for (uint8_t p = 0; p < patterns; ++p) {
            SetSlotNote(module.AddPattern().At(0, 0), kC3, 0, 15);
            module.tempo[p] = tempo;
            module.break_row[p] = break_row;
        }
        return module;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Files in the test folder apart from the given ones.
    std::vector<std::string> OtherFiles(std::initializer_list<std::string> known) const {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
        }
        return others;
    }

    fs::path dir_;
};

TEST_F(RenderTest, LengthFollowsTheTickArithmeticAndPitchTheNoteTable) {
    struct Case {
        std::string from;
        int patterns_played;
    };
    // Two 16-row patterns at tempo 4 (12 ticks a row); entry 5 lies beyond the last: entry 0.
    for (const Case& c : {Case{"", 2}, Case{"--from 1", 1}, Case{"--from 5", 2}}) {
        ASSERT_TRUE(WriteTestModule(Path("sine.669"), SineModule({0, 1}, 4, 15)));
        const RunResult run = Run(c.from + " " + Path("sine.669") + " " + Path("out.wav"));
        ASSERT_EQ(run.exit_code, 0) << run.err;
        Wav wav;
        ASSERT_TRUE(ReadWav(Path("out.wav"), &wav));
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate_hz, kRateHz);
        // The first row comes one tick after the timer starts; the looping voice never falls
        // silent, so the tail runs its full two seconds.
        const int ticks = c.patterns_played * 16 * 12 + 1;
        const double expected_s = ticks * kTickSeconds + kTailSeconds;
        EXPECT_NEAR(static_cast<double>(wav.Frames()) / kRateHz, expected_s, kTickSeconds)
            << c.from;
        // C-3 plays a 64-byte period at (8663 / 46) / 1024 x 44100 = 8096.5 bytes a second.
        const double expected_hz = (NotePitch[kC3] / 46) * 44100.0 / 1024 / 64;
        EXPECT_NEAR(LeftFrequencyHz(wav, 0.2, 1.9), expected_hz, 0.5) << c.from;
        EXPECT_TRUE(OtherFiles({"sine.669", "out.wav", "stderr.txt"}).empty());
    }
}

TEST_F(RenderTest, PlayOnceSampleEndsTheTailEarlyAndFlacIsWritten) {
    TestModule module = SineModule({0}, 0, 0);
    module.samples[0].loop_end = 0xFFFFF;  // plays once: 4096 bytes, about half a second
    ASSERT_TRUE(WriteTestModule(Path("once.669"), module));
    RunResult run = Run(Path("once.669") + " " + Path("once.wav"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Wav wav;
    ASSERT_TRUE(ReadWav(Path("once.wav"), &wav));
    const double seconds = static_cast<double>(wav.Frames()) / kRateHz;
    EXPECT_NEAR(seconds, 4096 / 8096.5, 0.02);

    run = Run(Path("once.669") + " " + Path("once.FLAC"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::ifstream in(Path("once.FLAC"), std::ios::binary);
    std::string magic(4, '\0');
    in.read(magic.data(), 4);
    EXPECT_EQ(magic, "fLaC");
}

TEST_F(RenderTest, ModulesThatCannotBeLoadedOrPlayedWriteNothing) {
    std::ofstream(Path("junk.669")) << "this is not a module at all, just some text";
    std::ofstream(Path("one.669")) << "i";
    TestModule empty = SineModule({}, 4, 63);
    ASSERT_TRUE(WriteTestModule(Path("empty.669"), empty));
    TestModule absent = SineModule({0}, 4, 63);
    SetSlotNote(absent.patterns[0].At(3, 2), kC3, 7, 15);  // sample 7 is free
    ASSERT_TRUE(WriteTestModule(Path("absent.669"), absent));
    TestModule big = SineModule({0}, 4, 63);
    big.samples.push_back({"big", std::vector<uint8_t>(300000, 128)});
    ASSERT_TRUE(WriteTestModule(Path("big.669"), big));
    std::ofstream(Path("out.wav")) << "kept";

    struct Case {
        std::string arguments;
        std::string message;
    };
    for (const Case& c : {
             Case{Path("missing.669"),
                  "error: Cannot open " + Path("missing.669") + ": No such file or directory\n"},
             Case{Path("junk.669"), "error: File is not a 669 module.\n"},
             Case{Path("one.669"), "error: File is not a 669 module.\n"},
             Case{"/proc/self/mem", "error: Error reading 669 file.\n"},
             Case{Path("empty.669"), "error: You have nothing in the sequence list.\n"},
             Case{"--no-sanity " + Path("empty.669"),
                  "error: You have nothing in the sequence list.\n"},
             Case{Path("absent.669"),
                  "warning: You`ve got some samples in your rippp that do not exist.\n"},
             Case{"--memory 256 " + Path("big.669"),
                  "error: You don`t have enough GUS memory to fully edit this rippp.\n"},
         }) {
        const RunResult run = Run(c.arguments + " " + Path("out.wav"));
        EXPECT_EQ(run.exit_code, 1) << c.arguments;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.arguments;
        std::ifstream in(Path("out.wav"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept") << c.arguments;
        EXPECT_TRUE(OtherFiles({"junk.669", "one.669", "empty.669", "absent.669", "big.669",
                                "out.wav", "stderr.txt"})
                        .empty())
            << c.arguments;
    }
    // Without the checks the absent sample's note starts nothing and the rest plays.
    EXPECT_EQ(Run("--no-sanity " + Path("absent.669") + " " + Path("out.wav")).exit_code, 0);
    EXPECT_EQ(Run("--memory 512 " + Path("big.669") + " " + Path("out.wav")).exit_code, 0);
}

// The largest magnitude of the left channel over frames [from, to).
int PeakLeft(const Wav& wav, size_t from, size_t to) {
    int peak = 0;
    for (size_t f = from; f < to; ++f) peak = std::max(peak, std::abs(int{wav.samples[f * 2]}));
    return peak;
}

// A voice cut at the tail limit and one that stopped on a non-zero byte (which the card keeps
// sounding) both end the file in silence over its last 20 ms (882 frames).
TEST_F(RenderTest, TheFileFadesToSilenceOverItsLast20Ms) {
    TestModule held = SineModule({0}, 0, 0);
    held.samples[0] = {"dc", std::vector<uint8_t>(4000, 200)};  // plays once, ends on 200
    ASSERT_TRUE(WriteTestModule(Path("held.669"), held));
    ASSERT_TRUE(WriteTestModule(Path("loop.669"), SineModule({0}, 0, 0)));
    for (const std::string name : {"held", "loop"}) {
        const RunResult run = Run(Path(name + ".669") + " " + Path(name + ".wav"));
        ASSERT_EQ(run.exit_code, 0) << run.err;
        Wav wav;
        ASSERT_TRUE(ReadWav(Path(name + ".wav"), &wav));
        const size_t end = wav.Frames();
        ASSERT_GT(end, 5000u) << name;
        const int before = PeakLeft(wav, end - 2000, end - 900);
        EXPECT_GT(before, 1000) << name << ": full level before the fade";
        EXPECT_EQ(wav.samples[(end - 1) * 2], 0) << name;
        EXPECT_EQ(wav.samples[(end - 1) * 2 + 1], 0) << name;
        EXPECT_LT(PeakLeft(wav, end - 88, end), before / 8) << name << ": last 2 ms";
        if (name != "held") continue;
        // The held level shows the fade's shape: full before it, half way at its middle.
        EXPECT_EQ(PeakLeft(wav, end - 1000, end - 882), before);
        const int middle = PeakLeft(wav, end - 441, end - 440);
        EXPECT_NEAR(middle, before / 2, before / 20);
    }
}

// At tempo 0 with a note on all eight channels of every row, a row's ramp waits take more card
// time than a tick: the ticks come late, and the file still holds every row. Channel 0 plays a
// constant level, which every note start fades and raises again; the other channels play
// silence.
TEST_F(RenderTest, RowsThatTakeLongerThanATickAreAllRendered) {
    constexpr int kRows = 4 * 64;
    TestModule module;
    module.samples.push_back({"level", std::vector<uint8_t>(4000, 200), 0, 4000});
    module.samples.push_back({"silence", std::vector<uint8_t>(4000, 128), 0, 4000});
    module.sequence = {0, 0, 0, 0};
    module.tempo[0] = 0;
    Pattern& pattern = module.AddPattern();
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < kChannelCount; ++channel)
            SetSlotNote(pattern.At(row, channel), kC3, channel == 0 ? 0 : 1, 15);
    ASSERT_TRUE(WriteTestModule(Path("busy.669"), module));
    const RunResult run = Run(Path("busy.669") + " " + Path("busy.wav"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Wav wav;
    ASSERT_TRUE(ReadWav(Path("busy.wav"), &wav));
    const int full = PeakLeft(wav, 0, wav.Frames());
    ASSERT_GT(full, 1000);
    int rises = 0;
    bool high = false;
    for (size_t f = 0; f < wav.Frames(); ++f) {
        const bool now = std::abs(int{wav.samples[f * 2]}) > full / 2;
        if (now && !high) ++rises;
        high = now;
    }
    EXPECT_EQ(rises, kRows);
    EXPECT_GT(static_cast<double>(wav.Frames()) / kRateHz, kRows * kTickSeconds + kTailSeconds);
}

std::string ContentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The output is replaced as the composer replaces a module: through a private temporary file
// with a short name, following a link, keeping the permission bits, refusing a read-only file.
TEST_F(RenderTest, TheOutputIsReplacedAsASavedModuleIs) {
    TestModule module = SineModule({0}, 0, 0);
    module.samples[0].loop_end = 0xFFFFF;
    ASSERT_TRUE(WriteTestModule(Path("once.669"), module));

    const std::string long_name = std::string(241, 'r') + ".wav";  // 245 characters
    RunResult run = Run(Path("once.669") + " " + Path(long_name));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    Wav wav;
    EXPECT_TRUE(ReadWav(Path(long_name), &wav));

    std::ofstream(Path("real.wav")) << "old";
    ASSERT_EQ(chmod(Path("real.wav").c_str(), 04640), 0);
    fs::create_symlink(Path("real.wav"), Path("link.wav"));
    run = Run(Path("once.669") + " " + Path("link.wav"));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
    EXPECT_TRUE(ReadWav(Path("real.wav"), &wav)) << "the link's target is replaced";
    struct stat info {};
    stat(Path("real.wav").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "permission bits kept, set-user-ID dropped";

    if (geteuid() != 0) {  // root may write any file
        std::ofstream(Path("locked.wav")) << "kept";
        chmod(Path("locked.wav").c_str(), 0444);
        run = Run(Path("once.669") + " " + Path("locked.wav"));
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "error: Cannot write " + Path("locked.wav") + ": Permission denied\n");
        EXPECT_EQ(ContentsOf(Path("locked.wav")), "kept");
    }
    EXPECT_TRUE(
        OtherFiles({"once.669", long_name, "real.wav", "link.wav", "locked.wav", "stderr.txt"})
            .empty());
}

// The name given decides the format, not a link's target; a name that is only an extension is
// bad usage.
TEST_F(RenderTest, TheOutputsOwnNameChoosesTheFormat) {
    ASSERT_TRUE(WriteTestModule(Path("song.669"), SineModule({0}, 0, 0)));
    std::ofstream(Path("p.txt")) << "old";
    fs::create_symlink("p.txt", Path("link.wav"));
    RunResult run = Run(Path("song.669") + " " + Path("link.wav"));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
    Wav wav;
    EXPECT_TRUE(ReadWav(Path("p.txt"), &wav)) << "a WAV file, written through the link";

    for (const std::string& output : {std::string(".wav"), Path(".FLAC")}) {
        run = Run(Path("song.669") + " " + output);
        EXPECT_EQ(run.exit_code, 2) << output;
        const std::string message =
            "orvo669-render: the output file needs a name before its extension: " + output + "\n";
        EXPECT_EQ(run.err.substr(0, message.size()), message) << output;
    }
    EXPECT_TRUE(OtherFiles({"song.669", "p.txt", "link.wav", "stderr.txt"}).empty());
}

// Starts orvo669-render with SIGHUP ignored (as nohup does) and sends it `signal_number` once
// the temporary output file exists; returns the wait status.
int RenderWithSignal(const std::string& input, const std::string& output, const fs::path& folder,
                     int signal_number) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGTERM, SIG_DFL);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(ORVO669_RENDER, ORVO669_RENDER, input.c_str(), output.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The temporary file beside the output shows that the render is under way.
    bool started = false;
    for (int i = 0; i < 5000 && !started; ++i) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(".orvo-", 0) == 0) started = true;
        }
        if (!started) usleep(1000);
    }
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    return started ? status : -1;
}

TEST_F(RenderTest, HangUpIsIgnoredUnderNohupAndTerminationLeavesNoTemporaryFile) {
    // Sixteen entries of a 64-row pattern at tempo 15: over eight minutes of audio.
    ASSERT_TRUE(WriteTestModule(Path("long.669"), SineModule(std::vector<uint8_t>(16, 0), 15, 63)));
    std::ofstream(Path("out.wav")) << "kept";

    int status = RenderWithSignal(Path("long.669"), Path("out.wav"), dir_, SIGTERM);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ContentsOf(Path("out.wav")), "kept");
    EXPECT_TRUE(OtherFiles({"long.669", "out.wav", "stderr.txt"}).empty());

    status = RenderWithSignal(Path("long.669"), Path("out.wav"), dir_, SIGHUP);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Wav wav;
    EXPECT_TRUE(ReadWav(Path("out.wav"), &wav));
    EXPECT_TRUE(OtherFiles({"long.669", "out.wav", "stderr.txt"}).empty());
}

TEST_F(RenderTest, ProgressPrintsEachNewPercentageAndAHundredOnceTheFileIsWritten) {
    // Two entries of 64 rows at tempo 4: over five seconds of audio, many reports.
    ASSERT_TRUE(WriteTestModule(Path("two.669"), SineModule({0, 1}, 4, 63)));
    ASSERT_EQ(Run(Path("two.669") + " " + Path("plain.wav")).exit_code, 0);
    const std::string command = std::string(ORVO669_RENDER) + " --progress " + Path("two.669") +
                                " " + Path("out.wav") + " > " + Path("progress.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(Path("progress.txt"));
    std::vector<int> percentages;
    for (std::string line; std::getline(in, line);) percentages.push_back(std::stoi(line));
    ASSERT_GE(percentages.size(), 50u) << "a line for most percentages";
    EXPECT_EQ(percentages.front(), 0);
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_EQ(percentages[percentages.size() - 2], 99) << "the tail stays below 100";
    for (size_t i = 1; i < percentages.size(); ++i) {
        EXPECT_GT(percentages[i], percentages[i - 1]) << "line " << i;
    }
    EXPECT_EQ(ContentsOf(Path("out.wav")), ContentsOf(Path("plain.wav")));

    const std::string help = std::string(ORVO669_RENDER) + " --help > " + Path("help.txt");
    ASSERT_EQ(std::system(help.c_str()), 0);
    EXPECT_NE(ContentsOf(Path("help.txt")).find("[--progress]"), std::string::npos);
    EXPECT_NE(ContentsOf(Path("help.txt")).find("  --progress "), std::string::npos);
}

TEST_F(RenderTest, BadUsageExitsWithTwoAndTheUsage) {
    for (const std::string arguments :
         {"", "a.669", "a.669 b.wav c.wav", "a.669 b.mp3", "--memory 300 a.669 b.wav",
          "--from 128 a.669 b.wav", "--from x a.669 b.wav", "--from", "--loud a.669 b.wav"}) {
        const RunResult run = Run(arguments);
        EXPECT_EQ(run.exit_code, 2) << arguments;
        EXPECT_NE(run.err.find("usage: orvo669-render"), std::string::npos) << arguments;
    }
}

}  // namespace

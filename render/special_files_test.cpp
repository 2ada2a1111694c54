// Every reader and every save target refuses what is not a regular file, at once: a FIFO
// without a writer (which would hold an open for good), a folder and a device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/config.h"
#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/settings.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "gus/testing/offline_card.h"
#include "player/player_parts.h"
#include "render/renderer.h"
#include "render/test_module.h"
#include "song/song.h"
#include "songfile/song_file.h"

namespace {

// A Song session on an offline card, as the composer has it, with its notices recorded.
struct Session {
    Session() { GusSizeMemory(); }
    PlayerLayers session;
    OfflineCard rig{{.base_port = 0x220, .memory_kb = 256}};
    RecordingNotices notices;
};

// Regular files the attempts need besides the special one.
struct Regular {
    std::string module;  // a module that loads and plays
    std::string sample;  // a raw sample file
};

// What a reader or writer showed given path: its boxes, or its message on stderr.
using Attempt = std::function<std::string(const std::string& path, const Regular& regular)>;

std::string BoxesText(const std::vector<Notice>& boxes) {
    std::string text;
    for (const Notice& n : boxes) text += n.text + "\n";
    return text;
}

std::string LoadModule(const std::string& path, const Regular&) {
    Session session;
    EXPECT_EQ(LoadSong(path).kind, FileError::kCannotOpen) << path;
    return BoxesText(session.notices.Boxes());
}

std::string LoadSample(const std::string& path, const Regular&) {
    Session session;
    EXPECT_FALSE(LoadSampleFile(0, path)) << path;
    EXPECT_EQ(UsedBytes(), 160) << path;
    return BoxesText(session.notices.Boxes());
}

std::string ReadConfiguration(const std::string& path, const Regular&) {
    const BaseLayers session;
    Settings().song_path = "/kept/";
    const bool read = static_cast<bool>(ReadConfig(path));
    const bool kept = Settings().song_path == "/kept/" && Settings().loop_rippp == 1 &&
                      Settings().sanity_checking == 1 && Settings().hex_display == 0;
    return !read && kept ? "refused, settings kept\n" : "read\n";
}

std::string Render(const std::string& input, const std::string& output) {
    RenderOptions options;
    options.input = input;
    options.output = output;
    ::testing::internal::CaptureStderr();
    const RenderStatus status = RenderModule(options, nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, RenderStatus::kFailed) << input << " -> " << output;
    return err;
}

std::string RenderFrom(const std::string& path, const Regular&) {
    return Render(path, path + ".wav");
}

std::string RenderTo(const std::string& path, const Regular& regular) {
    return Render(regular.module, path);
}

std::string SaveModule(const std::string& path, const Regular& regular) {
    Session session;
    EXPECT_EQ(LoadSong(regular.module).kind, FileError::kNone);
    session.notices.log.clear();
    EXPECT_FALSE(SaveSong(path)) << path;
    return BoxesText(session.notices.Boxes());
}

std::string SaveSample(const std::string& path, const Regular& regular) {
    Session session;
    EXPECT_TRUE(LoadSampleFile(0, regular.sample));
    session.notices.log.clear();
    EXPECT_FALSE(SaveSampleFile(0, path)) << path;
    return BoxesText(session.notices.Boxes());
}

// Should a reader wait in open() on the FIFO, a writer comes by after a while and leaves at
// once: the reader then reads an empty file, and the test fails instead of hanging.
class FifoVisitor {
  public:
    explicit FifoVisitor(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { Visit(); }) {}
    ~FifoVisitor() {
        stop_ = true;
        thread_.join();
    }
    bool Visited() const { return visited_; }

  private:
    void Visit() {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) continue;
            // Read and write ends at once: an open waiting for either end completes.
            const int fd = open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
            visited_ = true;
        }
    }

    std::string fifo_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> visited_{false};
    std::thread thread_;
};

struct Reader {
    const char* name;
    const char* extension;  // the special file's name ends in it
    Attempt attempt;
    // What is shown for a special file; NAME stands for its path, WHY for the reason.
    std::string refusal;
};

void PrintTo(const Reader& reader, std::ostream* out) {
    *out << reader.name;
}

class SpecialFileTest : public ::testing::TestWithParam<Reader> {
  protected:
    SpecialFileTest() {
        regular_.module = folder_.File("song.669");
        regular_.sample = folder_.File("TONE.SND");
        TestModule module;
        module.samples.push_back({"sine", SineSampleBytes(64, 8)});
        module.sequence = {0};
        SetSlotNote(module.AddPattern().At(0, 0), 24, 0, 15);
        module.break_row[0] = 3;
        EXPECT_TRUE(WriteTestModule(regular_.module, module));
        std::FILE* sample = std::fopen(regular_.sample.c_str(), "wb");
        EXPECT_NE(sample, nullptr);
        if (sample == nullptr) return;
        for (int i = 0; i < 200; ++i) std::fputc(0x90, sample);
        std::fclose(sample);
    }

    ScratchFolder folder_;
    Regular regular_;
};

TEST_P(SpecialFileTest, IsRefusedWithoutWaiting) {
    const Reader& reader = GetParam();
    const std::string fifo = folder_.File(std::string("fifo") + reader.extension);
    const std::string folder = folder_.File(std::string("folder") + reader.extension);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const FifoVisitor visitor(fifo);
    for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
        std::string expected = reader.refusal;
        if (const size_t at = expected.find("NAME"); at != std::string::npos) {
            expected.replace(at, 4, path);
        }
        if (const size_t at = expected.find("WHY"); at != std::string::npos) {
            expected.replace(at, 3, path == folder ? "Is a directory" : "Not a regular file");
        }
        EXPECT_EQ(reader.attempt(path, regular_), expected) << reader.name << ": " << path;
    }
    EXPECT_FALSE(visitor.Visited()) << reader.name << " waited in open() on the FIFO";
}

INSTANTIATE_TEST_SUITE_P(
    ReadersAndTargets, SpecialFileTest,
    ::testing::Values(Reader{"ModuleLoader", ".669", LoadModule, "Error opening 669 file.\n"},
                      Reader{"RawSampleLoader", ".SND", LoadSample, "Error opening sample file.\n"},
                      Reader{"ConvertedSampleLoader", ".wav", LoadSample,
                             "Error opening sample file.\n"},
                      Reader{"ConfigReader", ".CFG", ReadConfiguration, "refused, settings kept\n"},
                      Reader{"RendererInput", ".669", RenderFrom, "error: Cannot open NAME: WHY\n"},
                      Reader{"SaveTarget", ".669", SaveModule, "Error saving 669 module.\n"},
                      Reader{"FlogTarget", ".SND", SaveSample, "Error writing sample file.\n"},
                      Reader{"RenderTarget", ".wav", RenderTo, "error: Cannot write NAME: WHY\n"}),
    [](const ::testing::TestParamInfo<Reader>& param) { return param.param.name; });

}  // namespace

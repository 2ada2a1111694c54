/*
 * Checks how often the progress line is redrawn and that it is gone before an error message
 * appears. The first test drives ProgressLine with a clock it sets by hand and counts control
 * sequences in a memory stream. The second lets a real render run into a file size limit while
 * stderr goes to a file, then checks the order of the bytes written there.
 */
#include "render/progress_bar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/file_faults_testing.h"
#include "render/test_module.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A render of 0.2 s of audio reports about 1,450 times within a few milliseconds.
TEST(ProgressLine, RedrawsAtMostTenTimesASecond) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    uint64_t now_ms = 5000;
    ProgressLine line(stream, [&] { return now_ms; });
    const RenderProgress progress{0, 3, 0, 44100, false};
    for (int i = 0; i < 1450; ++i) line.Progress(progress);
    // open_memstream brings text and size up to date only on a flush or close, so each look at
    // text needs one first.
    std::fflush(stream);
    EXPECT_EQ(Count(text, "\r["), 1u) << "the first at once, then nothing within 100 ms";
    // Drawings fall at 5100, 5200 and so on to 6000, ten in all. The second call in each
    // millisecond finds no time passed and draws nothing.
    for (int ms = 1; ms <= 1000; ++ms) {
        now_ms = 5000 + static_cast<uint64_t>(ms);
        line.Progress(progress);
        line.Progress(progress);
    }
    std::fflush(stream);
    EXPECT_EQ(Count(text, "\r["), 11u) << "one second later: ten more";
    line.End();
    line.End();
    std::fflush(stream);
    EXPECT_EQ(Count(text, "\r\033[K"), 1u) << "the line is cleared once";
    std::fclose(stream);
    std::free(text);
}

// stderr goes to a file for the lifetime of the object.
class CapturedStderr {
  public:
    explicit CapturedStderr(const std::string& path) : path_(path), saved_(dup(STDERR_FILENO)) {
        // Text still buffered belongs to the old stderr and must leave before the descriptor is
        // switched.
        std::fflush(stderr);
        std::FILE* file = std::fopen(path.c_str(), "w");
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~CapturedStderr() { Restore(); }
    std::string Text() {
        Restore();
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    void Restore() {
        // -1 marks stderr as restored, so the destructor does nothing after Text has run.
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_;
};

TEST(ProgressLine, IsEndedBeforeAnErrorIsPrinted) {
    ScratchFolder folder;
    TestModule module;
    TestSample sine{"sine", SineSampleBytes(64, 64)};
    sine.loop_end = static_cast<int32_t>(sine.bytes.size());
    module.samples.push_back(sine);
    module.sequence = {0};
    SetSlotNote(module.AddPattern().At(0, 0), 24, 0, 15);
    ASSERT_TRUE(WriteTestModule(folder.File("in.669"), module));
    RenderOptions options;
    options.input = folder.File("in.669");
    options.output = folder.File("out.wav");

    std::string text;
    {
        CapturedStderr captured(folder.File("stderr.txt"));
        uint64_t now_ms = 0;
        // Each reading is 200 ms after the one before, so no report is dropped and a line is on
        // screen when the write fails.
        ProgressLine line(stderr, [&] { return now_ms += 200; });
        const ScopedFileSizeLimit full(100'000);  // about half a second of audio
        EXPECT_EQ(RenderModule(options, &line), RenderStatus::kFailed);
        text = captured.Text();
    }
    const size_t error = text.find("error: Cannot write " + options.output);
    ASSERT_NE(error, std::string::npos) << text;
    ASSERT_GE(error, 4u) << text;
    EXPECT_EQ(text.substr(error - 4, 4), "\r\033[K") << "the line is cleared first: " << text;
    EXPECT_LT(text.rfind("\r["), error) << "nothing drawn after it: " << text;
}

}  // namespace

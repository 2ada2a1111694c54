/*
 * Checks the percentage arithmetic, the lines printed from it, and the reports a real render sends
 * to its observer. The first two tests feed hand-made RenderProgress values. The later ones render
 * a module of three short patterns and look at the output file at the moment Written is called,
 * once in this process and once in a forked child that sends itself a SIGTERM there.
 */
#include "render/progress_percent.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "render/test_module.h"

namespace {

TEST(PercentDone, TheShareOfRowsReadBelowAHundredUntilTheFileIsComplete) {
    struct Case {
        uint32_t rows_done;
        uint32_t rows_total;
        bool tail;
        int percent;
    };
    // The division rounds down: 1 of 80 is 1.25 and gives 1, 79 of 80 is 98.75 and gives 98. The
    // last case has no rows at all and must not divide by zero.
    for (const Case& c : std::vector<Case>{{0, 80, false, 0},
                                           {1, 80, false, 1},
                                           {40, 80, false, 50},
                                           {79, 80, false, 98},
                                           {80, 80, false, 99},
                                           {48, 48, true, 99},
                                           {0, 0, false, 0}}) {
        RenderProgress progress;
        progress.rows_done = c.rows_done;
        progress.rows_total = c.rows_total;
        progress.tail = c.tail;
        EXPECT_EQ(PercentDone(progress), c.percent) << c.rows_done << "/" << c.rows_total;
    }
}

TEST(PercentLines, OneLineForEachChangeAndAHundredOnceWritten) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    {
        PercentLines lines(stream);
        RenderProgress progress;
        progress.rows_total = 64;
        // 1 of 64 rows gives 1, 32 give 50 and 64 give 99. The repeated counts print nothing, nor
        // does the tail, which is 99 again.
        for (uint32_t rows : {0u, 0u, 1u, 32u, 32u, 64u}) {
            progress.rows_done = rows;
            lines.Progress(progress);
        }
        progress.tail = true;
        lines.Progress(progress);
        lines.Written();
    }
    // Closing the stream sets the final text and size; the buffer stays allocated until the free
    // below.
    std::fclose(stream);
    EXPECT_EQ(std::string(text, size), "0\n1\n50\n99\n100\n");
    std::free(text);
}

// Three patterns of 64, 32 and 16 rows in sequence, one note in each.
TestModule ThreeLengths() {
    TestModule module;
    module.samples.push_back({"sine", SineSampleBytes(64, 8)});
    module.sequence = {0, 1, 2};
    for (uint8_t p = 0; p < 3; ++p) {
        SetSlotNote(module.AddPattern().At(0, 0), 24, 0, 15);
        module.tempo[p] = 1;
    }
    // The break row is the last row played, counted from 0, so 63 stands for 64 rows.
    module.break_row[0] = 63;
    module.break_row[1] = 31;
    module.break_row[2] = 15;
    return module;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RecordedProgress : public RenderObserver {
  public:
    explicit RecordedProgress(std::string output) : output_(std::move(output)) {}
    void Progress(const RenderProgress& progress) override { reports.push_back(progress); }
    void BeforeMessage() override {}
    // The file is read during the call itself, so the test sees what stood under the output name
    // when the observer was told.
    void Written() override { written.push_back(Contents(output_).substr(0, 4)); }

    std::vector<RenderProgress> reports;
    std::vector<std::string> written;  // the output's first bytes when told

  private:
    std::string output_;
};

TEST(RenderModule, ReportsTheRowsFromTheFirstEntryPlayedAndTellsOnceTheFileIsWritten) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteTestModule(folder.File("three.669"), ThreeLengths()));
    // Older content under the output name: a call to Written before the replacement would record
    // "kept" instead of "RIFF".
    std::ofstream(folder.File("out.wav")) << "kept";
    // -1 leaves from_order unset and plays 64 + 32 + 16 = 112 rows; starting at entry 1 leaves 32
    // + 16 = 48.
    for (const auto& [from, total] : std::vector<std::pair<int, uint32_t>>{{-1, 112}, {1, 48}}) {
        RenderOptions options;
        if (from >= 0) options.from_order = static_cast<uint8_t>(from);
        options.input = folder.File("three.669");
        options.output = folder.File("out.wav");
        RecordedProgress observer(options.output);
        ASSERT_EQ(RenderModule(options, &observer), RenderStatus::kWritten);
        ASSERT_FALSE(observer.reports.empty());
        uint32_t last_done = 0;
        for (const RenderProgress& report : observer.reports) {
            EXPECT_EQ(report.rows_total, total) << "from " << from;
            EXPECT_GE(report.rows_done, last_done) << "from " << from;
            EXPECT_LE(report.rows_done, total) << "from " << from;
            last_done = report.rows_done;
        }
        // For 112 rows the first report must be below 14 and the last above 84, so the reports
        // span the render and not just one end of it.
        EXPECT_LT(observer.reports.front().rows_done, total / 8) << "from " << from;
        EXPECT_GT(observer.reports.back().rows_done, total * 3 / 4) << "from " << from;
        EXPECT_EQ(observer.written, std::vector<std::string>{"RIFF"}) << "from " << from;
    }
}

// Tells the parent through a pipe that Written was called, after a SIGTERM sent to itself.
class TerminatedAtWritten : public RenderObserver {
  public:
    explicit TerminatedAtWritten(int pipe) : pipe_(pipe) {}
    void Progress(const RenderProgress&) override {}
    void BeforeMessage() override {}
    void Written() override {
        // Without the signal being held back, its default action would end the process here and
        // the write below would not happen.
        kill(getpid(), SIGTERM);
        const ssize_t sent = write(pipe_, "told", 4);
        (void)sent;
    }

  private:
    int pipe_;
};

// A termination that comes while the file is committed waits until the observer has been
// told: a render that a signal ends either left no file or said it wrote one.
TEST(RenderModule, ATerminationDuringTheCommitWaitsUntilTheFileIsReported) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteTestModule(folder.File("three.669"), ThreeLengths()));
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        // An inherited "ignore" would survive the fork, and the child would then never die of the
        // signal.
        signal(SIGTERM, SIG_DFL);
        RenderOptions options;
        options.input = folder.File("three.669");
        options.output = folder.File("out.wav");
        TerminatedAtWritten observer(pipe_ends[1]);
        RenderModule(options, &observer);
        // Reached only if the signal did not end the child; the parent then sees a normal exit and
        // fails. _exit keeps the child from flushing stdio buffers copied from the parent.
        _exit(0);
    }
    // With this copy of the write end open, the read below would wait forever if the child died
    // without writing.
    close(pipe_ends[1]);
    char told[8] = {};
    const ssize_t got = read(pipe_ends[0], told, sizeof told);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(std::string(told, got > 0 ? static_cast<size_t>(got) : 0), "told");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(Contents(folder.File("out.wav")).substr(0, 4), "RIFF");
}

}  // namespace

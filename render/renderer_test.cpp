// The renderer in-process: a folder that takes no new file (the test thread without the
// capabilities that would override that), a full disk and a failed close.
#include "render/renderer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "render/test_module.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TestModule OneNote() {
    TestModule module;
    module.samples.push_back({"sine", SineSampleBytes(64, 8)});
    module.sequence = {0};
    SetSlotNote(module.AddPattern().At(0, 0), 24, 0, 15);
    module.break_row[0] = 3;
    return module;
}

size_t FilesIn(const std::string& folder) {
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    return files;
}

// Counts the folder's files when a message is about to be printed.
class FilesAtMessage : public RenderObserver {
  public:
    explicit FilesAtMessage(std::string folder) : folder_(std::move(folder)) {}
    void Progress(const RenderProgress&) override {}
    void BeforeMessage() override { files.push_back(FilesIn(folder_)); }
    std::vector<size_t> files;

  private:
    std::string folder_;
};

struct RenderFixture {
    RenderFixture() {
        WriteTestModule(folder.File("note.669"), OneNote());
        std::ofstream(folder.File("out.wav")) << "kept";
        options.input = folder.File("note.669");
        options.output = folder.File("out.wav");
    }
    ScratchFolder folder;
    RenderOptions options;
    FilesAtMessage observer{folder.Path()};
};

// The render's size is known only at its end: it is never written in place, so a file
// already there survives any failure.
TEST(RenderModule, AFolderThatTakesNoNewFileRefusesTheRender) {
    RenderFixture render;
    testing::internal::CaptureStderr();
    {
        const ScopedReadOnlyFolder read_only(render.folder.Path());
        EXPECT_EQ(RenderModule(render.options, &render.observer), RenderStatus::kFailed);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: Cannot write " + render.options.output + ": The folder takes no new file.\n");
    EXPECT_EQ(Contents(render.options.output), "kept");
    EXPECT_EQ(FilesIn(render.folder.Path()), 2u);
}

// A failed close is a failed render; its temporary file is gone before the message.
TEST(RenderModule, AFailedCloseKeepsTheOldFileAndLeavesNoTemporaryFile) {
    RenderFixture render;
    testing::internal::CaptureStderr();
    {
        const ScopedReplacingFileFaults faults({.close_fails = true});
        EXPECT_EQ(RenderModule(render.options, &render.observer), RenderStatus::kFailed);
        EXPECT_TRUE(faults.Spent());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: Cannot write " + render.options.output + ": Input/output error\n");
    EXPECT_EQ(render.observer.files, std::vector<size_t>{2});
    EXPECT_EQ(Contents(render.options.output), "kept");
    EXPECT_EQ(FilesIn(render.folder.Path()), 2u);
}

TEST(RenderModule, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
    RenderFixture render;
    testing::internal::CaptureStderr();
    {
        const ScopedFileSizeLimit full(1000);
        EXPECT_EQ(RenderModule(render.options, &render.observer), RenderStatus::kFailed);
    }
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.rfind("error: Cannot write " + render.options.output + ": ", 0), 0u)
        << message;
    EXPECT_EQ(render.observer.files, std::vector<size_t>{2});
    EXPECT_EQ(Contents(render.options.output), "kept");
    EXPECT_EQ(FilesIn(render.folder.Path()), 2u);
}

TEST(RenderModule, AnotherUsersLinkInASharedFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "makes a link of another user";
    RenderFixture render;
    const std::string shared = render.folder.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string link = shared + "/out.wav";
    ASSERT_EQ(symlink(render.options.output.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 12345, 12345), 0);
    render.options.output = link;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RenderModule(render.options, nullptr), RenderStatus::kFailed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: Cannot write " + link +
                  ": A link that another user made in a shared folder is not followed.\n");
    EXPECT_EQ(Contents(render.folder.File("out.wav")), "kept");
}

// The temporary output is named from the output's folder, whose own absolute name here leaves
// room for little more than the output's.
TEST(RenderModule, ARelativeOutputInAFolderNearTheLongestPathIsWritten) {
    ScratchFolder folder;
    const ScopedDeepCurrentFolder deep(folder.Path(), 4080);
    ASSERT_TRUE(deep.Ok());
    ASSERT_TRUE(WriteTestModule("note.669", OneNote()));
    std::ofstream("out.wav") << "old";
    RenderOptions options;
    options.input = "note.669";
    options.output = "out.wav";
    EXPECT_EQ(RenderModule(options, nullptr), RenderStatus::kWritten);
    EXPECT_EQ(Contents("out.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(FilesIn("."), 2u);
}

}  // namespace

// The renderer in-process: a folder that takes no new file (the test thread without the
// capabilities that would override that).
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

TEST(RenderModule, AReadOnlyFolderIsWrittenInPlaceButOnlyOnceThePlayStarts) {
    ScratchFolder folder;
    TestModule absent = OneNote();
    SetSlotNote(absent.patterns[0].At(1, 1), 24, 5, 15);  // sample 5 is free: play refused
    ASSERT_TRUE(WriteTestModule(folder.File("absent.669"), absent));
    ASSERT_TRUE(WriteTestModule(folder.File("note.669"), OneNote()));
    std::ofstream(folder.File("out.wav")) << "kept";
    RenderOptions options;
    options.output = folder.File("out.wav");
    {
        const ScopedReadOnlyFolder read_only(folder.path());
        options.input = folder.File("absent.669");
        EXPECT_EQ(RenderModule(options, nullptr), RenderStatus::kFailed);
        EXPECT_EQ(Contents(options.output), "kept");
        options.input = folder.File("note.669");
        EXPECT_EQ(RenderModule(options, nullptr), RenderStatus::kWritten);
    }
    EXPECT_EQ(Contents(options.output).substr(0, 4), "RIFF");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 3u) << "no temporary file";
}

}  // namespace

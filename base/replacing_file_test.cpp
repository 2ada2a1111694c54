#include "base/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/file_faults_testing.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

size_t EntriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

bool Write(ReplacingFile& file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file.stream()) == text.size();
}

TEST(ReplacingFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    chmod(target.c_str(), 0640);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    EXPECT_EQ(Contents(target), "old");
    ASSERT_TRUE(Write(file, "new contents"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(target), "new contents");
    struct stat info {};
    stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplacingFileTest, CreatesAFileThatWasNotThere) {
    ScratchFolder folder;
    ReplacingFile file;
    ASSERT_TRUE(file.Open(folder.File("new.669")));
    ASSERT_TRUE(Write(file, "x"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(folder.File("new.669")), "x");
}

TEST(ReplacingFileTest, AFileNotCommittedLeavesNoTrace) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(Write(file, "half"));
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplacingFileTest, AFullDiskFailsTheCommitAndKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    {
        const ScopedFileSizeLimit limit(1000);
        Write(file, std::string(5000, 'x'));  // buffered: the failure may show only at Commit
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplacingFileTest, AReadOnlyFolderRefusesTheFile) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    {
        const ScopedReadOnlyFolder read_only(folder.path());
        ReplacingFile file;
        EXPECT_FALSE(file.Open(target));
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplacingFileTest, NoFolderOrAFolderAsTargetIsRefused) {
    ScratchFolder folder;
    ReplacingFile file;
    EXPECT_FALSE(file.Open(folder.File("missing/song.669")));
    EXPECT_FALSE(file.Open(folder.path()));
    EXPECT_EQ(EntriesIn(folder.path()), 0u);
}

TEST(ReplacingFileTest, ALinkIsFollowedNotReplaced) {
    ScratchFolder folder;
    const std::string real = folder.File("real.669");
    const std::string link = folder.File("link.669");
    Put(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(link));
    ASSERT_TRUE(Write(file, "new"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(real), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace

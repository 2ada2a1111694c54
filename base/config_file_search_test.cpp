/*
 * Runs the search and the saving against real files in a scratch folder. The fixture makes that
 * folder the current one, because the search looks there first, and the tests set the two
 * environment variables that decide the rest. Results are checked as path strings and as the modes
 * and sizes of what was created.
 */
#include "base/config_file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/base_parts.h"
#include "base/file_faults_testing.h"
#include "base/testing/session_test.h"

namespace {

class ConfigFileSearchTest : public SessionTest<BaseLayers> {
  protected:
    ConfigFileSearchTest() {
        char previous[PATH_MAX];
        if (getcwd(previous, sizeof previous) != nullptr) previous_ = previous;
        EXPECT_EQ(chdir(folder_.Path().c_str()), 0);
    }
    // Leaves the scratch folder before folder_ is destroyed, since members go only after this body
    // has run.
    ~ConfigFileSearchTest() override { EXPECT_EQ(chdir(previous_.c_str()), 0); }

    // Keeps the permission bits and drops the file type; 0 means the path could not be read.
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    static off_t SizeOf(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
    }

    ScratchFolder folder_;
    std::string previous_;
};

TEST_F(ConfigFileSearchTest, TheCurrentFolderComesFirstThenTheXdgFolderThenHome) {
    struct Case {
        const char* name;
        bool in_current_folder;
        const char* xdg_config_home;
        const char* home;
        std::string expected;
    };
    for (const Case& c : {
             Case{"current folder", true, "/xdg", "/home/u", "ORVO669.CFG"},
             Case{"XDG_CONFIG_HOME", false, "/xdg", "/home/u", "/xdg/orvo669/ORVO669.CFG"},
             Case{"HOME", false, nullptr, "/home/u", "/home/u/.config/orvo669/ORVO669.CFG"},
             Case{"relative XDG", false, "xdg", "/home/u", "/home/u/.config/orvo669/ORVO669.CFG"},
             Case{"empty XDG", false, "", "/home/u", "/home/u/.config/orvo669/ORVO669.CFG"},
             Case{"neither", false, nullptr, nullptr, "ORVO669.CFG"},
             Case{"relative HOME", false, nullptr, "home", "ORVO669.CFG"},
         }) {
        // The cases share one folder, so the file of an earlier case must go first.
        std::remove("ORVO669.CFG");
        if (c.in_current_folder) std::ofstream("ORVO669.CFG") << "x";
        // A null value leaves the variable unset, unlike the empty string of the "empty XDG" case.
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg_config_home);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(FindConfigFile(), c.expected) << c.name;
    }
}

// A FIFO or a folder of that name is still the file: the read refuses it, nothing else is read.
TEST_F(ConfigFileSearchTest, AnythingOfTheNameInTheCurrentFolderCounts) {
    ScopedVariable xdg("XDG_CONFIG_HOME", "/xdg");
    ASSERT_EQ(mkfifo("ORVO669.CFG", 0600), 0);
    EXPECT_EQ(FindConfigFile(), "ORVO669.CFG");
}

TEST_F(ConfigFileSearchTest, SavingCreatesTheMissingFoldersPrivate) {
    const std::string kept = folder_.File("kept");
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    // mkdir's mode is cut by the umask, so it is set again to make the later comparison with 0755
    // exact.
    ASSERT_EQ(chmod(kept.c_str(), 0755), 0);
    const std::string file = kept + "/config/orvo669/ORVO669.CFG";
    ASSERT_TRUE(SaveConfig(file));
    EXPECT_EQ(SizeOf(file), 196);
    // A folder that was already there keeps its mode; only the two new ones below it get 0700.
    EXPECT_EQ(ModeOf(kept), 0755u);
    EXPECT_EQ(ModeOf(kept + "/config"), 0700u);
    EXPECT_EQ(ModeOf(kept + "/config/orvo669"), 0700u);
    // Saved again into folders that are there.
    EXPECT_TRUE(SaveConfig(file));
    EXPECT_EQ(SizeOf(file), 196);
}

TEST_F(ConfigFileSearchTest, SavingFailsWhenAFileStandsWhereAFolderMustBe) {
    // A plain file takes the name of the first folder needed, so the folders cannot be made. It
    // must keep its one byte.
    std::ofstream(folder_.File("config")) << "x";
    const FileResult saved = SaveConfig(folder_.File("config/orvo669/ORVO669.CFG"));
    EXPECT_EQ(saved.kind, FileError::kCannotOpen);
    EXPECT_NE(saved.system_error, 0);
    EXPECT_EQ(SizeOf(folder_.File("config")), 1);
}

}  // namespace

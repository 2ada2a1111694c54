// Every file of the configuration reader's fuzz corpus reads with the settings stated for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/base_parts.h"
#include "base/config.h"
#include "base/settings.h"
#include "base/testing/session_test.h"

namespace {

// The settings expected after one file has been read.
struct Read {
    uint8_t loop_rippp;
    uint16_t screen_mode;
    std::string song_path;
    std::string sample_path;
};

using ConfigFuzzCorpus = SessionTest<BaseLayers>;

TEST_F(ConfigFuzzCorpus, EveryFileReadsWithItsSettings) {
    // Paths that no file contains: where they are still there after the read, the file ended
    // before giving that path. The file cut short in its song path keeps both, the one cut in its
    // sample path only the second.
    const std::string songs = "/old/songs/";
    const std::string samples = "/old/samples/";
    // A new corpus file needs its line here.
    const std::map<std::string, Read> expected = {
        {"full.cfg", {0, 0x0103, "/songs/", "/samples/"}},
        {"header_only.cfg", {1, 0x0003, songs, samples}},
        {"length_above_79.cfg", {0, 0x0103, "/s/" + std::string(76, '\0'), std::string(79, 'x')}},
        {"longer_file.cfg", {0, 0x0103, "/songs/", "/samples/"}},
        {"short_in_sample_path.cfg", {0, 0x0103, "/songs/", samples}},
        {"short_in_song_path.cfg", {0, 0x0103, songs, samples}},
        {"zero_bytes.cfg", {1, 0x0003, songs, samples}},
    };
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVO_CONFIG_FUZZ_CORPUS)) {
        const std::string name = entry.path().filename().string();
        ++files;
        const auto listed = expected.find(name);
        ASSERT_NE(listed, expected.end()) << name << " has no expected result";
        // Each file starts from the defaults, so a value left by the previous file cannot pass for
        // one that was read.
        Settings() = SettingValues{};
        Settings().song_path = songs;
        Settings().sample_path = samples;
        EXPECT_TRUE(ReadConfig(entry.path().string())) << name;
        EXPECT_EQ(Settings().loop_rippp, listed->second.loop_rippp) << name;
        EXPECT_EQ(Settings().screen_mode, listed->second.screen_mode) << name;
        EXPECT_EQ(Settings().song_path, listed->second.song_path) << name;
        EXPECT_EQ(Settings().sample_path, listed->second.sample_path) << name;
    }
    // The lookup above catches a file without an entry; the count catches an entry without a file.
    EXPECT_EQ(files, expected.size()) << "a listed file is missing";
}

}  // namespace

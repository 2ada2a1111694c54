// Every file of the fuzz corpora of the module and the sample loads is read without a crash,
// with the result stated for it, and leaves the Song in a state the player and the writer can
// use.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_memory.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "songfile/song_file.h"
#include "songfile/song_layout_testing.h"

namespace {

// A new corpus file needs its line here.
const std::map<std::string, FileError> kExpected = {
    {"bad_loop.669", FileError::kNone},        {"comment_and_short.669", FileError::kNone},
    {"empty_song.669", FileError::kNone},      {"extended.669", FileError::kNone},
    {"huge_claim.669", FileError::kTooLarge},  {"looping.669", FileError::kNone},
    {"one_byte.669", FileError::kBadFormat},   {"one_shot.669", FileError::kNone},
    {"text.669", FileError::kBadFormat},       {"truncated.669", FileError::kNone},
    {"zero_bytes.669", FileError::kBadFormat},
};

// The card and the Song as the fuzzers run them.
class FuzzCorpus : public SessionTest<GusLayers> {
  protected:
    FuzzCorpus() : card_({.base_port = 0x220, .memory_kb = 256}) { GusSizeMemory(); }

    OfflineCard card_;
    const RecordingNotices notices;
};

TEST_F(FuzzCorpus, EveryFileLoadsWithItsResultAndKeepsTheLayout) {
    size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(ORVO_FUZZ_CORPUS)) {
        const std::string name = file.path().filename().string();
        ++files;
        ClearSong();
        const FileError result = LoadSong(file.path().string()).kind;
        const auto expected = kExpected.find(name);
        ASSERT_NE(expected, kExpected.end()) << name << " has no expected result";
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(expected->second)) << name;
        EXPECT_EQ(SongLayoutFault(), "") << name;
        EXPECT_EQ(notices.CurrentWaitText(), "") << name;
    }
    EXPECT_EQ(files, kExpected.size()) << "a listed file is missing";
}

// Every file of the sample decoder's corpus, audio or raw, loads as a sample or is refused as
// stated for it, and leaves the layout.
TEST_F(FuzzCorpus, EverySampleFileLoadsOrIsRefusedAndKeepsTheLayout) {
    // Loaded, or refused as shorter than 64 bytes once converted. A new file needs its line here.
    const std::map<std::string, bool> loads = {
        {"float.au", true},        {"huge_claim.wav", true}, {"long_at_low_rate.wav", true},
        {"mono16.flac", true},     {"mono8.aiff", true},     {"raw.smp", true},
        {"riff_only.wav", false},  {"stereo16.wav", true},   {"truncated.wav", false},
        {"zero_bytes.smp", false},
    };
    size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(ORVO_SAMPLE_FUZZ_CORPUS)) {
        const std::string name = file.path().filename().string();
        ++files;
        ClearSong();
        const auto expected = loads.find(name);
        ASSERT_NE(expected, loads.end()) << name << " has no expected result";
        EXPECT_EQ(LoadSampleFile(0, file.path().string()), expected->second) << name;
        EXPECT_EQ(Song().samples[0].HoldsSample(), expected->second) << name;
        EXPECT_EQ(SongLayoutFault(), "") << name;
        EXPECT_EQ(notices.CurrentWaitText(), "") << name;
    }
    EXPECT_EQ(files, loads.size()) << "a listed file is missing";
}

}  // namespace

// Every file of the fuzz corpus loads without a crash, with the result stated for it, and
// leaves the Song in a state the player and the writer can use.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "songfile/song_file.h"
#include "songfile/song_layout_testing.h"

namespace {

// A new corpus file needs its line here.
const std::map<std::string, LoadResult> kExpected = {
    {"bad_loop.669", LoadResult::kLoaded},
    {"comment_and_short.669", LoadResult::kLoaded},
    {"empty_song.669", LoadResult::kLoaded},
    {"extended.669", LoadResult::kLoaded},
    {"huge_claim.669", LoadResult::kBeyondCardMemory},
    {"looping.669", LoadResult::kLoaded},
    {"one_byte.669", LoadResult::kNotA669},
    {"one_shot.669", LoadResult::kLoaded},
    {"text.669", LoadResult::kNotA669},
    {"truncated.669", LoadResult::kLoaded},
    {"zero_bytes.669", LoadResult::kNotA669},
};

TEST(FuzzCorpus, EveryFileLoadsWithItsResultAndKeepsTheLayout) {
    OfflineCard rig({.base_port = 0x220, .memory_kb = 256});  // as the fuzzer runs
    const RecordingNotices notices;
    GusSizeMemory();
    SetStartupDefaults();
    AllocatePatterns();
    AllocateTransferBuffer();
    size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(ORVO_FUZZ_CORPUS)) {
        const std::string name = file.path().filename().string();
        ++files;
        ClearSong();
        const LoadResult result = LoadSong(file.path().string());
        const auto expected = kExpected.find(name);
        ASSERT_NE(expected, kExpected.end()) << name << " has no expected result";
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(expected->second)) << name;
        EXPECT_EQ(SongLayoutFault(), "") << name;
        EXPECT_EQ(notices.CurrentWaitText(), "") << name;
    }
    EXPECT_EQ(files, kExpected.size()) << "a listed file is missing";
    FreeTransferBuffer();
    FreePatterns();
    SetStartupDefaults();
}

}  // namespace

/*
 * Checks the extension list against the linked libsndfile: common names present, raw absent, the
 * whole sorted and without repeats.
 */
#include "platform/audio/audio_file_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(AudioFileNamesTest, TheReadFormatsAndTheirOtherNamesWithoutRaw) {
    const std::vector<std::string> extensions = audio::AudioFileExtensions();
    const auto has = [&](const char* name) {
        return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
    };
    for (const char* name : {"wav", "aiff", "aif", "flac", "au", "voc", "caf"}) {
        EXPECT_TRUE(has(name)) << name;
    }
    EXPECT_FALSE(has("raw"));
    EXPECT_FALSE(has("snd"));
    EXPECT_TRUE(std::is_sorted(extensions.begin(), extensions.end()));
    // In a sorted list equal entries are neighbours, so this finds any repeat.
    EXPECT_EQ(std::adjacent_find(extensions.begin(), extensions.end()), extensions.end())
        << "each once (libsndfile names wav three times)";
}

}  // namespace

/*
 * Moves every setting away from its default, resets them, and checks that only the screen mode
 * survives.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include "base/base_parts.h"
#include "base/testing/session_test.h"

namespace {

using SettingsTest = SessionTest<BaseLayers>;

TEST_F(SettingsTest, StartupDefaultsKeepTheScreenMode) {
    // Each option gets the opposite of its start-up value, so a field the reset skipped would
    // show.
    Settings().loop_rippp = 0;
    Settings().sanity_checking = 0;
    Settings().dynamic_adjustment = 1;
    Settings().hex_display = 1;
    Settings().extended_commands = 1;
    // This is 0x0103, not the default 0x0003, so a reset that lost the mode would fail.
    Settings().screen_mode = kColourTextMode | kFont8x8Flag;
    Settings().song_path = "/songs/";
    Settings().sample_path = "/samples/";
    SetStartupDefaults();
    EXPECT_EQ(Settings().loop_rippp, 1);
    EXPECT_EQ(Settings().sanity_checking, 1);
    EXPECT_EQ(Settings().dynamic_adjustment, 0);
    EXPECT_EQ(Settings().hex_display, 0);
    EXPECT_EQ(Settings().extended_commands, 0);
    EXPECT_EQ(Settings().screen_mode, kColourTextMode | kFont8x8Flag);
    EXPECT_EQ(Settings().song_path, "");
    EXPECT_EQ(Settings().sample_path, "");
}

}  // namespace

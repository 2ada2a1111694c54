#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/help_file_search.h"
#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "platform/tv/keys.h"
#include "ui/commands.h"

namespace {

// Topic 0 of the built help file.
constexpr const char* kContentsLine = "ORVO 669 Composer: help contents";
constexpr const char* kNoHelpFile = "Could not open help file.";

class HelpAccessTest : public ComposerAppFixture {
  protected:
    HelpAccessTest() { NewApp(false); }
    void HelpBesideTheProgram() { card.dos.program = std::string(ORVO_HELP_DIR) + "/orvo669"; }
    void NoHelpAnywhere() { card.dos.program = Scratch("bin/orvo669"); }
};

TEST_F(HelpAccessTest, TheHelpFileIsLookedForInTheCurrentFolderThenBesideTheProgram) {
    NoHelpAnywhere();
    EXPECT_EQ(FindHelpFile(), "");
    HelpBesideTheProgram();
    EXPECT_EQ(FindHelpFile(), std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP");
    std::filesystem::copy_file(std::string(ORVO_HELP_DIR) + "/ORVOHELP.HLP",
                               Scratch("ORVOHELP.HLP"));
    EXPECT_EQ(FindHelpFile(), "ORVOHELP.HLP");
}

TEST_F(HelpAccessTest, F1AndTheHelpCommandOpenTheContentsOnce) {
    HelpBesideTheProgram();
    Run({[&] { screen().PushKey(tv::kbF1); },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << screen().Dump();
             EXPECT_TRUE(app().HelpActive());
             // Asking again inside the help window opens no second one.
             screen().PushText("?");
             screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_FALSE(Shows(kContentsLine)) << screen().Dump();
             EXPECT_FALSE(app().HelpActive());
             screen().PushCommand(tv::cmHelp);
         },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << screen().Dump();
             screen().PushKey(tv::kbEsc);
         }});
}

TEST_F(HelpAccessTest, AQuestionMarkInAnInputLineOpensHelpAndNeverReachesTheLine) {
    HelpBesideTheProgram();
    Settings.song_path = "/a/";
    Run({[&] { screen().PushCommand(cmSetPaths); },
         [&] {
             screen().PushKey(tv::kbEnd);
             screen().PushText("?");
         },
         [&] {
             EXPECT_TRUE(Shows(kContentsLine)) << screen().Dump();
             screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_TRUE(Shows("Set Paths")) << screen().Dump();
             EXPECT_FALSE(Shows("/a/?"));
             screen().PushKey(tv::kbEnter);
         }});
    EXPECT_EQ(Settings.song_path, "/a/");
}

TEST_F(HelpAccessTest, WithoutAHelpFileTheErrorShowsAndTheQuestionMarkReachesTheLine) {
    NoHelpAnywhere();
    Settings.song_path.clear();
    Run({[&] { screen().PushCommand(cmSetPaths); }, [&] { screen().PushText("?"); },
         [&] {
             EXPECT_TRUE(Shows(kNoHelpFile)) << screen().Dump();
             screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_FALSE(Shows(kNoHelpFile));
             EXPECT_FALSE(app().HelpActive());
             screen().PushKey(tv::kbEnd);
             screen().PushText("b");
             screen().PushKey(tv::kbEnter);
         }});
    EXPECT_EQ(Settings.song_path, "?b");
}

}  // namespace

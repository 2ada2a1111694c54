/*
 * Follows one wait text line from showing through replacement to removal, comparing the bottom
 * screen line with the status line saved at the start.
 */
#include "ui/wait_text.h"

#include <gtest/gtest.h>

#include "platform/tv/test_support.h"

namespace {

TEST(WaitTextLineTest, CoversTheStatusLineAtOnceAndUncoversItWhenRemoved) {
    // Wider than the wait text, so the last 20 columns can show that the status line stays visible
    // there.
    tv::HeadlessScreen screen(100, 25);
    tv::testing::RecordingApp app(screen);
    app.UpdateScreen();
    const std::string status = screen.Line(24);
    ASSERT_NE(status.find("Alt-X"), std::string::npos) << screen.Dump();

    WaitTextLine wait(app);
    wait.Show("Saving 669...");
    // Shown without any event being read.
    EXPECT_EQ(screen.Text(0, 24, 80), "Saving 669..." + std::string(67, ' ')) << screen.Dump();
    EXPECT_EQ(screen.Text(80, 24, 20), status.substr(80, 20)) << "only 80 columns are covered";

    // Replaces the first text without a Remove in between.
    wait.Show("Loading 669...");
    app.UpdateScreen();
    EXPECT_EQ(screen.Text(0, 24, 15), "Loading 669... ");

    wait.Remove();
    app.UpdateScreen();
    EXPECT_EQ(screen.Line(24), status);
    EXPECT_FALSE(wait.Shown());
}

}  // namespace

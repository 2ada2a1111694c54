/*
 * Checks labels and static text by running dialogs on a HeadlessScreen and reading its cells. The
 * checks sit in OnQueueEmpty hooks, which run once the queued input has been handled.
 */
#include "platform/tv/label.h"

#include <gtest/gtest.h>

#include "platform/tv/dialog.h"
#include "platform/tv/input_line.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

TEST(LabelTest, HotKeyAndClickFocusTheLinkedControlAndTheLabelLightsUp) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 40, 8), "Set Paths");
    auto* song = dialog.Insert(std::make_unique<InputLine>(Rect(14, 1, 38, 2), 81));
    dialog.Insert(std::make_unique<Label>(Rect(2, 1, 14, 2), "~S~ong Path:", song));
    auto* sample = dialog.Insert(std::make_unique<InputLine>(Rect(14, 2, 38, 3), 81));
    dialog.Insert(std::make_unique<Label>(Rect(2, 2, 14, 3), "S~a~mple Path:", sample));
    std::vector<bool> sample_focused;
    screen.PushKey(kbAltA, kbAltShift);
    screen.PushText("x");
    // Runs after Alt+A and "x"; it queues the click and installs a second hook, which sees the
    // state after that click. Hence one focus entry from each.
    screen.OnQueueEmpty([&] {
        sample_focused.push_back(sample->GetState(sfFocused));
        // Label "Sample Path:" lit (dialog entry 8), "Song Path:" plain (entry 7).
        EXPECT_EQ(screen.AttrAt(5, 3), StandardAppPalette(apColor)[31 + 8]) << screen.Dump();
        EXPECT_EQ(screen.AttrAt(4, 2), StandardAppPalette(apColor)[31 + 7]);
        screen.PushClick({5, 2});  // on the song label
        screen.OnQueueEmpty([&] {
            sample_focused.push_back(sample->GetState(sfFocused));
            EXPECT_TRUE(song->GetState(sfFocused));
            screen.OnQueueEmpty(nullptr);
        });
    });
    app.ExecuteDialog(dialog);
    EXPECT_EQ(sample_focused, (std::vector<bool>{true, false}));
    EXPECT_EQ(sample->GetText(), "x");
}

TEST(LabelTest, StaticTextBreaksCentresAndWraps) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 24, 8), "T");
    dialog.Insert(std::make_unique<StaticText>(Rect(1, 1, 21, 6),
                                               "left\n\x03mid\nwrapped words go on the next line"));
    screen.OnQueueEmpty([&] {
        // The \x03 centres its line: (20 - 3) / 2 = 8 blanks before "mid". "wrapped words go on"
        // takes 19 of 20 cells, so "the" moves to the next line.
        EXPECT_EQ(screen.Text(1, 2, 20), "left                ") << screen.Dump();
        EXPECT_EQ(screen.Text(1, 3, 20), "        mid         ");
        EXPECT_EQ(screen.Text(1, 4, 20), "wrapped words go on ");
        EXPECT_EQ(screen.Text(1, 5, 20), "the next line       ");
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(dialog);
}

}  // namespace
}  // namespace tv

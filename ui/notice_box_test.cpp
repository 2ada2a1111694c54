#include "ui/notice_box.h"

#include <gtest/gtest.h>

#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"
#include "ui/application_surface.h"

namespace {

// Where a line of `width` cells centred in [left, right) starts.
int CentredStart(int left, int right, int width) {
    return left + (right - left - width) / 2;
}

TEST(NoticeBoxTest, ShowsItsLinesCentredInABoxCentredOnTheDesktopUntilOK) {
    tv::HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    const ApplicationSurface surface(app);
    const std::vector<std::string> lines = NoticeLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "ORVO669 Composer 1.10");
    EXPECT_EQ(lines[2], "\"A 669 composer for the GUS card\"");
    EXPECT_NE(lines[3].find("virtual GF1 player"), std::string::npos);
    EXPECT_NE(lines[5].find("2026 the ORVO 669 team"), std::string::npos);
    EXPECT_EQ(lines[8], "see man orvo669 and README.md");
    for (int i : {1, 4, 6}) EXPECT_EQ(lines[i], "") << i;

    bool checked = false;
    screen.OnQueueEmpty([&] {
        if (checked) return;
        checked = true;
        // The widest line (the playback credit, 37 cells) and two columns each side: 41 wide;
        // 9 lines, the button and the frame: 14 high; centred on the desktop (lines 1 to 23).
        const int left = (80 - 41) / 2;
        const int top = 1 + (23 - 14) / 2;
        const std::string& widest = lines[3];
        EXPECT_EQ(screen.Text(left + 2, top + 4, static_cast<int>(widest.size())), widest)
            << screen.Dump();
        const std::string& title = lines[0];
        EXPECT_EQ(screen.Text(CentredStart(left + 2, left + 39, 21), top + 1, 21), title)
            << screen.Dump();
        EXPECT_NE(screen.Line(top + 11).find("OK"), std::string::npos) << screen.Dump();
        screen.PushKey(tv::kbEnter);
    });
    ShowNoticeBox();
    EXPECT_TRUE(checked);
    // The box is gone.
    app.UpdateScreen();
    EXPECT_EQ(screen.Dump().find("ORVO669 Composer"), std::string::npos);
}

}  // namespace

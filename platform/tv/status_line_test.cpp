#include "platform/tv/status_line.h"

#include <gtest/gtest.h>

#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

constexpr uint16_t cmEditorHelp = 400;

class ContextApp : public testing::RecordingApp {
  public:
    // Passing false delays Initialise to this constructor, because a virtual call made while the
    // base is being constructed would not reach the InitStatusLine below.
    explicit ContextApp(HeadlessScreen& screen) : RecordingApp(screen, false) { Initialise(); }
    std::unique_ptr<StatusLine> InitStatusLine(const Rect& r) override {
        std::vector<StatusDef> defs;
        // Both ranges contain 0x1234; the test expects this narrower one, listed first, to win.
        defs.push_back({0x1000, 0x1FFF, {{"~F2~ Editor", kbF2, cmEditorHelp}}});
        defs.push_back(
            {0, 0xFFFF, {{"~F1~ Help", kbF1, cmHelp}, {"~Alt-X~ Exit", kbAltX, cmQuit}}});
        return std::make_unique<StatusLine>(r, std::move(defs));
    }
};

TEST(StatusLineTest, DefinitionFollowsTheFocusedHelpContext) {
    HeadlessScreen screen;
    ContextApp app(screen);
    screen.PushIdle();
    std::vector<std::string> lines;
    Window* editor = nullptr;
    int step = 0;
    screen.OnQueueEmpty([&] {
        lines.push_back(screen.Line(24).substr(0, 20));
        if (step++ == 0) {
            editor = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 8), "Ed", 1));
            editor->SetHelpCtx(0x1234);
            screen.PushIdle();
            screen.PushKey(kbF2);  // the editor's item now
            screen.PushKey(kbF1);  // not shown: no command
            screen.PushIdle();
        } else {
            // Removing the callback lets the input run out, which ends the run.
            screen.OnQueueEmpty(nullptr);
        }
    });
    app.Run();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " F1 Help  Alt-X Exit");
    EXPECT_EQ(lines[1], " F2 Editor          ");
    // No cmHelp, since F1 was not on the line; no test key asks for cmQuit, it is recorded as the
    // run ends.
    EXPECT_EQ(app.commands, (std::vector<uint16_t>{cmEditorHelp, cmQuit}));
}

TEST(StatusLineTest, ClickGivesTheItemUnderTheReleaseOnly) {
    HeadlessScreen screen;
    ContextApp app(screen);
    screen.PushMouse(evMouseDown, {2, 24});  // on "F1 Help"
    screen.PushMouse(evMouseMove, {40, 24});
    screen.PushMouse(evMouseUp, {40, 24});                  // released on nothing
    screen.PushMouse(evMouseDown, {2, 24}, mbRightButton);  // only the left button counts
    screen.PushMouse(evMouseUp, {2, 24}, mbRightButton);
    screen.PushClick({2, 24});
    app.Run();
    EXPECT_EQ(app.commands, (std::vector<uint16_t>{cmHelp, cmQuit}));
}

}  // namespace
}  // namespace tv

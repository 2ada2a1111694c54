#include "platform/tv/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// Draws colour 6 of its owner's palette (the scroller text of a window).
class TextView : public View {
  public:
    explicit TextView(const Rect& r) : View(r) {}
    void Draw() override { WriteStr(0, 0, "text", 6); }
};

TEST(WindowTest, PaletteLooksUpThroughTheWindowToTheApplication) {
    struct Case {
        int palette;
        int app_index;
    };
    for (const Case& c : {Case{wpBlueWindow, 13}, Case{wpCyanWindow, 21}, Case{wpGrayWindow, 29}}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        auto window = std::make_unique<Window>(Rect(0, 0, 20, 6), "P", wnNoNumber);
        window->SetPalette(c.palette);
        auto* text = window->Insert(std::make_unique<TextView>(Rect(1, 1, 5, 2)));
        app.InsertWindow(std::move(window));
        EXPECT_EQ(text->MapColor(6), StandardAppPalette(apColor)[c.app_index]) << c.palette;
        app.UpdateScreen();
        EXPECT_EQ(screen.AttrAt(1, 2), StandardAppPalette(apColor)[c.app_index]) << c.palette;
    }
}

TEST(WindowTest, DraggedByItsTitleAndResizedByItsCorner) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<Window>(Rect(5, 3, 35, 13), "Drag", 1));
    // Title line at screen y = 1 + 3; drag it 10 right and 4 down.
    screen.PushDrag({15, 4}, {25, 8});
    // The resize corner is the bottom-right cell; shrink by 6 x 2.
    screen.PushDrag({15 + 10 + 19, 8 + 9}, {15 + 10 + 13, 8 + 7});
    app.Run();
    EXPECT_EQ(w->GetBounds(), Rect(15, 7, 39, 15)) << screen.Dump();
    // The frame follows: the top-left corner is drawn at the new place.
    EXPECT_EQ(screen.CharAt(15, 8), 0xC9) << screen.Dump();
}

TEST(WindowTest, ResizeStopsAtTheMinimumSizeAndMoveKeepsBelowTheMenuBar) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<Window>(Rect(5, 3, 35, 13), "Drag", 1));
    screen.PushDrag({34, 13}, {6, 5});  // far past the minimum size
    screen.PushDrag({10, 4}, {10, 0});  // above the desktop's top
    app.Run();
    EXPECT_EQ(w->Size(), (Point{16, 6}));
    EXPECT_EQ(w->Origin().y, 0);
}

TEST(WindowTest, CloseIconClosesAndZoomIconZooms) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* keep = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "Keep", 1));
    app.InsertWindow(std::make_unique<Window>(Rect(5, 3, 35, 13), "Gone", 2));
    screen.PushClick({7 + 1, 4});   // close icon at x 2..4 of the window
    screen.PushClick({30 - 4, 1});  // zoom icon of the remaining window
    app.Run();
    ASSERT_EQ(app.GetDesktop()->Children().size(), 2u);  // background and Keep
    EXPECT_EQ(app.GetDesktop()->Current(), keep);
    EXPECT_EQ(keep->GetBounds(), Rect(0, 0, 80, 23));
    EXPECT_TRUE(keep->IsZoomed());
}

TEST(WindowTest, ClickBringsAWindowToTheFrontAndNextCyclesThem) {
    // Records the front window at every idle poll.
    class FrontApp : public testing::RecordingApp {
      public:
        explicit FrontApp(HeadlessScreen& s) : RecordingApp(s) {}
        void Idle() override {
            RecordingApp::Idle();
            View* front = GetDesktop()->Children().back();
            fronts.push_back(front == GetDesktop()->Current() && front->GetState(sfActive)
                                 ? static_cast<Window*>(front)->Title()
                                 : "?");
        }
        std::vector<std::string> fronts;
    };
    HeadlessScreen screen;
    FrontApp app(screen);
    app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "A", 1));
    app.InsertWindow(std::make_unique<Window>(Rect(10, 2, 40, 12), "B", 2));
    app.InsertWindow(std::make_unique<Window>(Rect(20, 4, 50, 14), "C", 3));
    screen.PushIdle();
    screen.PushClick({3, 3});  // a part of A that B and C leave visible
    screen.PushIdle();
    screen.PushCommand(cmNext);  // A goes to the back
    screen.PushIdle();
    screen.PushCommand(cmNext);
    screen.PushIdle();
    app.Run();
    EXPECT_EQ(app.fronts, (std::vector<std::string>{"C", "A", "C", "B"}));
}

TEST(WindowTest, TitleComesFromGetTitleAndWindowNumberSelects) {
    class Titled : public Window {
      public:
        Titled() : Window(Rect(0, 0, 30, 8), "", 3) {}
        std::string GetTitle(int max_length) override {
            return std::string("Pattern: 005").substr(0, static_cast<size_t>(max_length));
        }
    };
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* titled = app.InsertWindow(std::make_unique<Titled>());
    app.InsertWindow(std::make_unique<Window>(Rect(40, 0, 70, 8), "Other", 4));
    screen.PushKey(AltCodeForChar('3'), kbAltShift);
    app.Run();
    EXPECT_EQ(app.GetDesktop()->Current(), titled);
    EXPECT_NE(screen.Line(1).find(" Pattern: 005 "), std::string::npos) << screen.Dump();
}

// A window that writes its own line over the bottom of its frame in Draw, as the pattern
// editor does: a change of activation redraws the whole window, so the line stays.
TEST(WindowTest, ActivationChangeRedrawsTheWindowsOwnFrameLine) {
    class StatusWindow : public Window {
      public:
        StatusWindow() : Window(Rect(0, 0, 30, 8), "S", 1) {}
        void Draw() override {
            Window::Draw();
            WriteStr(2, Size().y - 1, "Oct:02", 2);
        }
    };
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    app.InsertWindow(std::make_unique<StatusWindow>());
    app.InsertWindow(std::make_unique<Window>(Rect(40, 0, 70, 8), "Other", 2));
    std::vector<std::string> seen;
    auto look = [&] {
        seen.push_back(std::to_string(screen.CharAt(0, 1)) + " " + screen.Text(2, 8, 6));
    };
    screen.PushIdle();
    int step = 0;
    screen.OnQueueEmpty([&] {
        look();
        if (step++ == 0) {
            screen.PushClick({5, 4});  // activates the status window
        } else if (step == 2) {
            screen.PushClick({50, 4});  // and deactivates it again
        } else {
            screen.OnQueueEmpty(nullptr);
        }
    });
    app.Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"218 Oct:02", "201 Oct:02", "218 Oct:02"}))
        << screen.Dump();
}

TEST(WindowTest, TheWheelOverAWindowScrollsItsVerticalScrollBar) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "Wheel", 1));
    ScrollBar* bar = StandardScrollBar(*w, true);
    bar->SetParams(0, 0, 20, 5, 1);
    struct Step {
        Point where;
        int notches;
        int value;
    };
    const Step steps[] = {
        {{5, 5}, 1, 3},                    // over the window's interior: three lines a notch
        {{5, 5}, 1, 6},  {{29, 4}, 1, 9},  // over the bar itself
        {{5, 5}, -1, 6}, {{50, 5}, 1, 6},  // beside the window: nothing
        {{5, 5}, -1, 3}, {{5, 5}, -1, 0}, {{5, 5}, -1, 0},  // at the top
    };
    std::vector<std::function<void()>> script;
    for (size_t i = 0; i < std::size(steps); ++i) {
        script.push_back([&, i] { screen.Push(Event::Wheel(steps[i].where, steps[i].notches)); });
        script.push_back([&, i] { EXPECT_EQ(bar->Value(), steps[i].value) << "step " << i; });
    }
    EXPECT_TRUE(testing::RunSteps(app, screen, script));
}

}  // namespace
}  // namespace tv

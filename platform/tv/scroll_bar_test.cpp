#include "platform/tv/scroll_bar.h"

#include <gtest/gtest.h>

#include "platform/tv/test_support.h"
#include "platform/tv/window.h"

namespace tv {
namespace {

// A window that logs the values its scroll bar announces.
class ScrollWindow : public Window {
  public:
    ScrollWindow() : Window(Rect(0, 0, 30, 12), "Scroll", wnNoNumber) {
        bar = StandardScrollBar(*this, true);
        bar->SetParams(0, 0, 63, 10, 1);
    }
    void HandleEvent(Event& event) override {
        Window::HandleEvent(event);
        if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
            event.message.info_ptr == bar) {
            seen.push_back(bar->Value());
            ClearEvent(event);
        }
    }
    ScrollBar* bar;
    std::vector<int> seen;
};

struct ScrollCase {
    const char* name;
    int start;
    void (*script)(HeadlessScreen&);
    int value;
    std::vector<int> seen;
};

// The bar sits in column 29 of the window, lines 1..10: screen column 29, lines 2..11
// (arrows on 2 and 11, track 3..10).
TEST(ScrollBarTest, ArrowsPagesAndThumbByMouseBroadcastTheChange) {
    const ScrollCase cases[] = {
        {"down arrow",
         0,
         [](HeadlessScreen& s) {
             s.PushClick({29, 11});
         },
         1,
         {1}},
        {"up arrow at the minimum does nothing",
         0,
         [](HeadlessScreen& s) {
             s.PushClick({29, 2});
         },
         0,
         {}},
        {"page down area",
         0,
         [](HeadlessScreen& s) {
             s.PushClick({29, 8});
         },
         10,
         {10}},
        {"page up area",
         30,
         [](HeadlessScreen& s) {
             s.PushClick({29, 3});
         },
         20,
         {20}},
        {"thumb dragged to the end",
         0,
         [](HeadlessScreen& s) {
             s.PushDrag({29, 3}, {29, 10});
         },
         63,
         {63}},
        {"two arrow clicks",
         62,
         [](HeadlessScreen& s) {
             s.PushClick({29, 11});
             s.PushClick({29, 11});
         },
         63,
         {63}},
    };
    for (const ScrollCase& c : cases) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        auto* w = app.InsertWindow(std::make_unique<ScrollWindow>());
        w->bar->SetValueWithoutNotify(c.start);
        c.script(screen);
        app.Run();
        EXPECT_EQ(w->bar->Value(), c.value) << c.name << "\n" << screen.Dump();
        EXPECT_EQ(w->seen, c.seen) << c.name;
    }
}

TEST(ScrollBarTest, SilentSetClampsAndRedrawsWithoutBroadcast) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<ScrollWindow>());
    w->bar->SetValueWithoutNotify(100);
    EXPECT_EQ(w->bar->Value(), 63);
    EXPECT_TRUE(w->seen.empty());
    w->bar->SetValue(5);
    EXPECT_EQ(w->seen, (std::vector<int>{5}));
    w->bar->SetValue(5);  // no change, no broadcast
    EXPECT_EQ(w->seen.size(), 1u);
    w->bar->SetValueWithoutNotify(63);
    app.UpdateScreen();
    EXPECT_EQ(screen.CharAt(29, 10), 0xFE) << screen.Dump();  // thumb at the bottom
    EXPECT_EQ(screen.CharAt(29, 2), 0x1E);
    EXPECT_EQ(screen.CharAt(29, 11), 0x1F);
}

// A short horizontal bar of 0..127, as the song window's loop pane has: arrows step, the
// page areas step a page, and the owner hears of every change.
TEST(ScrollBarTest, HorizontalBarByMouse) {
    class HorizontalWindow : public Window {
      public:
        HorizontalWindow() : Window(Rect(0, 0, 20, 6), "H", wnNoNumber) {
            bar = Insert(std::make_unique<ScrollBar>(Rect(2, 2, 7, 3)));
            bar->SetParams(0, 0, 127, 10, 1);
        }
        void HandleEvent(Event& event) override {
            Window::HandleEvent(event);
            if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
                event.message.info_ptr == bar) {
                seen.push_back(bar->Value());
            }
        }
        ScrollBar* bar;
        std::vector<int> seen;
    };
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<HorizontalWindow>());
    // The window is at (0, 1) on the screen: the bar covers columns 2..6 of line 3.
    screen.PushClick({6, 3});  // right arrow
    screen.PushClick({6, 3});
    screen.PushClick({5, 3});  // page area right of the thumb
    screen.PushClick({2, 3});  // left arrow
    app.Run();
    EXPECT_EQ(w->seen, (std::vector<int>{1, 2, 12, 11})) << screen.Dump();
    EXPECT_EQ(screen.CharAt(2, 3), 0x11);
    EXPECT_EQ(screen.CharAt(6, 3), 0x10);
    EXPECT_EQ(screen.CharAt(3, 3), 0xFE) << screen.Dump();  // thumb near the left end
}

}  // namespace
}  // namespace tv

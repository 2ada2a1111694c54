#include "platform/tv/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tv/desktop.h"
#include "platform/tv/draw_buffer.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_bar.h"
#include "platform/tv/status_line.h"
#include "platform/tv/test_support.h"
#include "platform/tv/window.h"

namespace tv {
namespace {

// Counts its draws, to see that a mode switch redraws every view.
class CountingWindow : public Window {
  public:
    explicit CountingWindow(const Rect& r) : Window(r, "Count", wnNoNumber) {}
    void Draw() override {
        Window::Draw();
        ++draws;
    }
    int draws = 0;
};

TEST(ApplicationTest, ScreenModeSwitchResizesAndRedraws) {
    struct Case {
        Point device;
        uint16_t mode;
        int lines, columns;
    };
    const Case cases[] = {
        {{80, 60}, smCO80 | smFont8x8, 50, 80},
        {{100, 40}, smCO80 | smFont8x8, 40, 100},  // never more lines than the terminal has
        {{80, 60}, smCO80, 25, 80},
        {{70, 20}, smCO80, 25, 80},                      // at least 80 x 25
        {{300, 60}, smCO80, 25, DrawBuffer::kMaxWidth},  // no wider than a draw buffer
    };
    for (const Case& c : cases) {
        HeadlessScreen screen(c.device.x, c.device.y);
        testing::RecordingApp app(screen);
        auto* window = app.InsertWindow(std::make_unique<CountingWindow>(Rect(0, 0, 30, 8)));
        int before = window->draws;
        app.SetScreenMode(c.mode);
        EXPECT_EQ(app.ScreenMode(), c.mode);
        EXPECT_EQ(app.Size(), (Point{c.columns, c.lines})) << c.device.y;
        EXPECT_EQ(app.GetStatusLine()->GetBounds(), Rect(0, c.lines - 1, c.columns, c.lines));
        EXPECT_EQ(app.GetMenuBar()->GetBounds(), Rect(0, 0, c.columns, 1));
        EXPECT_EQ(app.GetDesktop()->Size(), (Point{c.columns, c.lines - 2}));
        EXPECT_GT(window->draws, before);
        if (c.device.x >= 80 && c.device.y >= 25) {
            app.UpdateScreen();
            EXPECT_EQ(screen.Line(c.lines - 1).substr(0, 11), " Alt-X Exit") << screen.Dump();
        }
    }
}

// A terminal smaller than 80 x 25 says how large it must be, holds keys and clicks back, and
// shows the program again once it has grown.
TEST(ApplicationTest, TooSmallTerminalSaysHowLargeItMustBe) {
    struct Case {
        Point device;
        const char* size_line;
    };
    for (const Case& c : {Case{{70, 30}, "This terminal is 70 x 30."},
                          Case{{100, 24}, "This terminal is 100 x 24."},
                          Case{{30, 5}, "This terminal is 30 x 5."}}) {
        HeadlessScreen screen(c.device.x, c.device.y);
        testing::RecordingApp app(screen);
        screen.PushKey(kbF10);  // unseen, so the menu does not open
        bool grown = false;
        screen.OnQueueEmpty([&] {
            EXPECT_EQ(screen.Screen().Size(), c.device);
            std::string all = screen.Dump();
            EXPECT_NE(all.find(c.size_line), std::string::npos) << all;
            EXPECT_NE(all.find("It must be at least 80 x 25."), std::string::npos) << all;
            EXPECT_EQ(all.find("Alt-X"), std::string::npos) << all;
            EXPECT_FALSE(screen.CursorVisible());
            screen.Resize(80, 25);
            screen.PushIdle();
            screen.OnQueueEmpty([&] {
                EXPECT_EQ(screen.Screen().Size(), (Point{80, 25}));
                EXPECT_EQ(screen.Line(24).substr(0, 11), " Alt-X Exit") << screen.Dump();
                grown = true;
                screen.OnQueueEmpty(nullptr);
            });
        });
        app.Run();
        EXPECT_TRUE(grown);
    }
}

// Windows that the 50-line desktop held below line 23 stay reachable after the switch back.
TEST(ApplicationTest, WindowsMoveUpIntoAShrunkenDesktop) {
    HeadlessScreen screen(80, 60);
    testing::RecordingApp app(screen);
    app.SetScreenMode(smCO80 | smFont8x8);
    auto* low = app.InsertWindow(std::make_unique<Window>(Rect(10, 30, 50, 40), "Low", 1));
    auto* tall = app.InsertWindow(std::make_unique<Window>(Rect(0, 14, 80, 48), "Tall", 2));
    auto* top = app.InsertWindow(std::make_unique<Window>(Rect(5, 2, 25, 10), "Top", 3));
    app.SetScreenMode(smCO80);
    EXPECT_EQ(low->GetBounds(), Rect(10, 13, 50, 23));
    EXPECT_EQ(tall->GetBounds(), Rect(0, 0, 80, 23));  // the height is clamped first
    EXPECT_EQ(top->GetBounds(), Rect(5, 2, 25, 10));   // a window that fits stays
    app.UpdateScreen();
    EXPECT_NE(screen.Line(1).find(" Tall "), std::string::npos) << screen.Dump();
}

TEST(ApplicationTest, TerminalResizeKeepsTheMode) {
    HeadlessScreen screen(80, 60);
    testing::RecordingApp app(screen);
    app.SetScreenMode(smCO80 | smFont8x8);
    screen.Resize(90, 30);
    screen.PushIdle();
    app.Run();
    EXPECT_EQ(app.Size(), (Point{90, 30}));
    EXPECT_EQ(screen.Screen().Height(), 30);
}

TEST(ApplicationTest, PaletteChoiceFollowsModeAndDisplay) {
    HeadlessScreen colour;
    testing::RecordingApp app(colour);
    EXPECT_EQ(app.AppPalette(), apColor);
    app.SetScreenMode(smBW80);
    EXPECT_EQ(app.AppPalette(), apBlackWhite);
    app.SetScreenMode(smMono);
    EXPECT_EQ(app.AppPalette(), apMonochrome);

    HeadlessScreen mono(80, 25, false);
    testing::RecordingApp mono_app(mono);
    EXPECT_EQ(mono_app.ScreenMode(), smMono);
    EXPECT_EQ(mono_app.AppPalette(), apMonochrome);
    EXPECT_EQ(mono_app.MapColor(1), StandardAppPalette(apMonochrome)[1]);
}

TEST(ApplicationTest, IdleRunsWhenNoEventWaitsAndClosedInputQuits) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    screen.PushIdle(3);
    screen.PushKey(kbEnter);
    screen.PushIdle(2);
    app.Run();
    EXPECT_EQ(app.idle_calls, 5);
    EXPECT_EQ(app.commands, (std::vector<uint16_t>{cmQuit}));
}

// A one-line entry run modally by its own loop, as programs build them.
class EntryView : public View {
  public:
    explicit EntryView(const Rect& r) : View(r) {}
    uint16_t Execute() override {
        ShowCursor();
        while (true) {
            Event e;
            GetEvent(e);
            if (e.what == evKeyDown) {
                if (e.key_down.key_code == kbEnter) break;
                text += static_cast<char>(e.key_down.CharCode());
                WriteStr(0, 0, text, 1);
                SetCursor(static_cast<int>(text.size()), 0);
            }
            ClearEvent(e);
        }
        HideCursor();
        return cmOK;
    }
    std::string text;
};

// Takes "?" away from every view, as a program that opens help there does.
class FilteringApp : public testing::RecordingApp {
  public:
    explicit FilteringApp(HeadlessScreen& s) : RecordingApp(s) {}
    void GetEvent(Event& event) override {
        RecordingApp::GetEvent(event);
        if (event.what == evKeyDown && event.key_down.CharCode() == '?') {
            ++questions;
            event = Event{};
        }
    }
    int questions = 0;
};

TEST(ApplicationTest, ViewsRunningTheirOwnLoopReadThroughTheApplicationsGetEvent) {
    HeadlessScreen screen;
    FilteringApp app(screen);
    auto* window = app.InsertWindow(std::make_unique<Window>(Rect(10, 5, 40, 12), "W", 1));
    EntryView entry(Rect(5, 2, 10, 3));
    screen.PushText("a?b");
    screen.OnQueueEmpty([&] {
        // The cursor follows the focus into the entry: window (10, 5) on the desktop, entry at
        // (5, 2), two characters typed.
        EXPECT_TRUE(screen.CursorVisible());
        EXPECT_EQ(screen.CursorPos(), (Point{10 + 5 + 2, 1 + 5 + 2}));
        screen.PushKey(kbEnter);
        screen.OnQueueEmpty(nullptr);
    });
    EXPECT_EQ(window->ExecView(entry), cmOK);
    EXPECT_EQ(entry.text, "ab");
    EXPECT_EQ(app.questions, 1);
    EXPECT_EQ(entry.Owner(), nullptr);
}

TEST(ApplicationTest, InsertWindowChecksValidity) {
    class Refusing : public Window {
      public:
        Refusing() : Window(Rect(0, 0, 20, 6), "No", wnNoNumber) {}
        bool Valid(uint16_t command) override { return command != cmValid; }
    };
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    EXPECT_EQ(app.InsertWindow(std::make_unique<Refusing>()), nullptr);
    EXPECT_EQ(app.GetDesktop()->Children().size(), 1u);
    EXPECT_NE(app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 20, 6), "Yes", 1)), nullptr);
}

// The headless screen's input, with the wait of every poll written down.
class WaitRecordingInput : public InputSource {
  public:
    explicit WaitRecordingInput(HeadlessScreen& screen) : screen_(screen) {}
    bool Poll(Event& event, int wait_ms) override {
        waits.push_back(wait_ms);
        return screen_.Poll(event, wait_ms);
    }
    bool Closed() const override { return screen_.Closed(); }
    std::vector<int> waits;

  private:
    HeadlessScreen& screen_;
};

// Shows a digit that an idle call may change.
class DigitView : public View {
  public:
    DigitView() : View(Rect(0, 0, 1, 1)) {}
    void Draw() override {
        DrawBuffer b;
        b.MoveChar(0, static_cast<char>('0' + digit), 0x07, 1);
        WriteLine(0, 0, 1, 1, b);
    }
    int digit = 0;
};

// Input is awaited in short waits after an event and while idle calls change the screen, in
// long ones once the screen has stood still for a hundred waits.
TEST(ApplicationTest, InputWaitsAreShortWhileTheScreenChangesAndLongWhenItRests) {
    struct ChangingApp : Application {
        explicit ChangingApp(HeadlessScreen& screen, InputSource& input)
            : Application(screen, input) {
            Initialise();
            auto view = std::make_unique<DigitView>();
            digit = view.get();
            GetDesktop()->Insert(std::move(view));
        }
        void Idle() override {
            if (++idle_calls == change_at) {
                digit->digit = 7;
                digit->DrawView();
            }
        }
        DigitView* digit = nullptr;
        int idle_calls = 0;
        int change_at = 0;
    };
    HeadlessScreen screen(80, 25);
    WaitRecordingInput input(screen);
    ChangingApp app(screen, input);
    app.change_at = 130;
    screen.PushKey('a');
    screen.PushIdle(130);
    screen.PushIdle(5);
    app.Run();
    ASSERT_EQ(app.idle_calls, 135);
    // The key, 135 idle polls, and the poll that finds the input closed.
    ASSERT_EQ(input.waits.size(), 137u);
    for (size_t i = 0; i <= 100; ++i) EXPECT_EQ(input.waits[i], 10) << i;
    for (size_t i = 101; i <= 130; ++i) EXPECT_EQ(input.waits[i], 100) << i;
    for (size_t i = 131; i < input.waits.size(); ++i) EXPECT_EQ(input.waits[i], 10) << i;
    EXPECT_EQ(screen.Line(1).substr(0, 1), "7");
}

}  // namespace
}  // namespace tv

/*
 * Drives the menu bar, its boxes and the status line through a headless screen and compares the
 * commands the application records. Most tests queue their input first and then call Run; the
 * drawing tests use a callback that runs when the queue is empty, so that each step looks at the
 * screen left by the one before. TestMenu gives the fixed tree whose positions, hot letters and
 * key codes the expectations rely on, so a change there can shift mouse coordinates and results
 * throughout.
 */
#include "platform/tv/menu_bar.h"

#include <gtest/gtest.h>

#include "platform/tv/keys.h"
#include "platform/tv/status_line.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

constexpr uint16_t cmPlayAll = 295;
constexpr uint16_t cmStopPlay = 280;
constexpr uint16_t cmLoop = 270;
constexpr uint16_t cmAbout = 271;

Menu TestMenu() {
    // The boxes are filled before they are moved into their titles. Two items here have key codes
    // and the separator lies at index 1, between them.
    Menu system;
    system.Add(MenuItem::Command("~P~lay All", "F5", kbF5, cmPlayAll))
        .Add(MenuItem::Separator())
        .Add(MenuItem::Command("~S~top Play", "F8", kbF8, cmStopPlay));
    Menu file;
    file.Add(MenuItem::Command("~N~ew", "", 0, cmNew, 0xFF01))
        .Add(MenuItem::Command("~O~pen", "F3", kbF3, cmOpen, 0xFF02));
    Menu options;
    options.Add(MenuItem::Command("~L~oop Rippp         ", "", 0, cmLoop));
    Menu help;
    help.Add(MenuItem::Command("~A~bout...", "", 0, cmAbout));
    Menu bar;
    bar.Add(MenuItem::Sub("~\xF0~", 0, std::move(system)))
        .Add(MenuItem::Sub("~F~ile", 0, std::move(file)))
        .Add(MenuItem::Sub("Op~t~ions", 0, std::move(options)))
        .Add(MenuItem::Sub("~H~elp", 0, std::move(help)));
    return bar;
}

// The composer's kind of menu bar: its own Draw adds a readout and ticks an option.
class TickingBar : public MenuBar {
  public:
    TickingBar(const Rect& r, bool& flag) : MenuBar(r, TestMenu()), flag_(flag) {}
    void Draw() override {
        MenuBar::Draw();
        // The readout is 15 characters long, so from column 65 it ends exactly at the edge of an
        // 80-column screen.
        WriteStr(65, 0, "Used:   0k/000%", 1);
        MenuItem* item = GetMenu().FindCommand(cmLoop);
        // The text changes after the bar is drawn, so the tick shows in a box built later, not in
        // one already open. The lookup must succeed, as the pointer is used unchecked.
        item->text = std::string("~L~oop Rippp         ") + (flag_ ? "\xFB" : "");
    }

  private:
    bool& flag_;
};

class MenuApp : public testing::RecordingApp {
  public:
    // Initialise runs in this constructor's body, when the overrides below are in force and
    // loop_flag is set; called while the base was being built, it could not reach them.
    explicit MenuApp(HeadlessScreen& screen) : RecordingApp(screen, false) { Initialise(); }
    std::unique_ptr<MenuBar> InitMenuBar(const Rect& r) override {
        // The bar keeps a reference to loop_flag, so a test can change the flag and see it at the
        // next Draw.
        return std::make_unique<TickingBar>(r, loop_flag);
    }
    std::unique_ptr<StatusLine> InitStatusLine(const Rect& r) override {
        return std::make_unique<StatusLine>(
            r, std::vector<StatusDef>{{0, 0xFFFF, {{"~F4~ Save", kbF4, cmSave}}}});
    }
    bool loop_flag = false;
};

struct MenuCase {
    const char* name;
    void (*script)(HeadlessScreen&);
    // The commands in the order they are recorded, without cmQuit; an empty list means that the
    // menus closed without a choice.
    std::vector<uint16_t> expected;
};

TEST(MenuBarTest, MenusGiveTheirCommands) {
    const MenuCase cases[] = {
        {"F10, Enter, Enter",
         [](HeadlessScreen& s) {
             // F10 makes the first title current without a box. The first Enter opens its box,
             // which starts on item 0, and the second chooses Play All.
             s.PushKey(kbF10);
             s.PushKey(kbEnter);
             s.PushKey(kbEnter);
         },
         {cmPlayAll}},
        {"F10, Down, Up skips the separator, Enter",
         [](HeadlessScreen& s) {
             s.PushKey(kbF10);
             // Down opens the box on item 0; Up then wraps from 0 to index 2, Stop Play.
             s.PushKey(kbDown);
             s.PushKey(kbUp);
             s.PushKey(kbEnter);
         },
         {cmStopPlay}},
        {"F10, Right, Down, Down, Enter",
         [](HeadlessScreen& s) {
             s.PushKey(kbF10);
             s.PushKey(kbRight);
             // The first Down only opens the File box, on New; the second moves to Open.
             s.PushKey(kbDown);
             s.PushKey(kbDown);
             s.PushKey(kbEnter);
         },
         {cmOpen}},
        {"Alt+F, letter",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             // The typed letter is upper-cased before it is compared, so "o" finds the hot letter
             // of Open.
             s.PushText("o");
         },
         {cmOpen}},
        {"Alt+H, Left moves to the bar's previous menu",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltH, kbAltShift);
             // The Help box ends with kLeft and the bar steps from title 3 to 2. Its open flag
             // stays set, so the Options box follows at once and Enter finds Loop.
             s.PushKey(kbLeft);
             s.PushKey(kbEnter);
         },
         {cmLoop}},
        {"Esc closes without a command",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             // The first Esc closes the box, the second ends the bar's own loop.
             s.PushKey(kbEsc);
             s.PushKey(kbEsc);
         },
         {}},
        {"Esc from a menu leaves the bar active: an item key code still works",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             s.PushKey(kbEsc);
             // Only the bar's loop is running now; it searches the whole tree, so F3 works
             // although the File box is closed.
             s.PushKey(kbF3);
         },
         {cmOpen}},
        {"a status line key in a menu closes the menus and gives its command",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             // F4 is no menu key: it comes back as a command event, which the box and then the bar
             // put back while closing. The Enter after it must not choose an item.
             s.PushKey(kbF4);
             s.PushKey(kbEnter);
         },
         {cmSave}},
        {"a status line key in the bar after Esc from a menu",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             s.PushKey(kbEsc);
             // The same path as above, but with the bar's loop alone to close.
             s.PushKey(kbF4);
         },
         {cmSave}},
        {"item key code from anywhere", [](HeadlessScreen& s) { s.PushKey(kbF8); }, {cmStopPlay}},
        {"Alt+Space opens the first menu, titled 0xF0",
         [](HeadlessScreen& s) {
             // The first title's only character is its hot key, so this goes through the same
             // comparison as Alt+letter.
             s.PushKey(kbAltSpace, kbAltShift);
             s.PushText("s");
         },
         {cmStopPlay}},
        {"Alt+Space while another menu is open",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltF, kbAltShift);
             // The File box passes the key up to the bar, which closes that box and opens the
             // first one, where Enter takes Play All.
             s.PushKey(kbAltSpace, kbAltShift);
             s.PushKey(kbEnter);
         },
         {cmPlayAll}},
        {"item key code while a menu is open",
         [](HeadlessScreen& s) {
             s.PushKey(kbAltH, kbAltShift);
             // The key belongs to another box than the open Help box; the search starts at the
             // root menu, so it is still found.
             s.PushKey(kbF5);
         },
         {cmPlayAll}},
        {"click the bar, click the item",
         [](HeadlessScreen& s) {
             s.PushClick({5, 0});  // "File"
             // The File title starts at column 4, so its box has its corner at (4, 1): the frame
             // is in row 1, New in row 2 and Open in row 3.
             s.PushClick({6, 3});  // second item of its box
         },
         {cmOpen}},
        {"press on the bar, release on the item",
         [](HeadlessScreen& s) {
             s.PushMouse(evMouseDown, {5, 0});
             s.PushMouse(evMouseMove, {6, 2});
             // The release makes the choice; row 2 is the first item of the box.
             s.PushMouse(evMouseUp, {6, 2});
         },
         {cmNew}},
        {"click outside closes",
         [](HeadlessScreen& s) {
             s.PushClick({5, 0});
             // The press is in neither the box nor the bar, so both loops end and no command is
             // given.
             s.PushClick({60, 15});
         },
         {}},
    };
    for (const MenuCase& c : cases) {
        // A new screen and application for each case keep open menus and unread input from
        // reaching the next one.
        HeadlessScreen screen;
        MenuApp app(screen);
        c.script(screen);
        app.Run();
        std::vector<uint16_t> got = app.commands;
        // Quitting is no menu choice of these cases, so it is taken out before the comparison.
        std::erase(got, cmQuit);
        EXPECT_EQ(got, c.expected) << c.name << "\n" << screen.Dump();
    }
}

// A focused window that takes every key it sees, as the pattern editor takes its keys: the
// item key codes and the submenu keys still reach the bar first.
TEST(MenuBarTest, ItemKeysAndSubmenuKeysWorkOverAWindowThatTakesEveryKey) {
    class GreedyWindow : public Window {
      public:
        GreedyWindow() : Window(Rect(0, 0, 40, 10), "Greedy", 1) {}
        void HandleEvent(Event& event) override {
            // The base class goes first; a key it leaves unhandled is recorded and cleared, so
            // nothing after this window sees it.
            Window::HandleEvent(event);
            if (event.what == evKeyDown) {
                keys.push_back(event.key_down.key_code);
                ClearEvent(event);
            }
        }
        std::vector<uint16_t> keys;
    };
    HeadlessScreen screen;
    MenuApp app(screen);
    auto* w = app.InsertWindow(std::make_unique<GreedyWindow>());
    // Without the focus the window would not compete for the keys and the test would prove
    // nothing.
    ASSERT_TRUE(w->GetState(sfFocused));
    screen.PushKey(kbF8);
    screen.PushText("a");
    screen.PushKey(kbAltF, kbAltShift);
    // The File box is open by now, so this letter chooses New and must not reach the window.
    screen.PushText("n");
    app.Run();
    std::vector<uint16_t> got = app.commands;
    std::erase(got, cmQuit);
    EXPECT_EQ(got, (std::vector<uint16_t>{cmStopPlay, cmNew})) << screen.Dump();
    // Only the "a" typed while no menu was open arrives; its character code 0x61 is the low byte.
    EXPECT_EQ(w->keys, (std::vector<uint16_t>{0x1E61}));
}

TEST(MenuBarTest, OpeningRedrawsTheBarSoChangedItemTextsShow) {
    HeadlessScreen screen;
    MenuApp app(screen);
    screen.PushIdle();
    int step = 0;
    screen.OnQueueEmpty([&] {
        if (step == 0) {
            EXPECT_EQ(screen.Text(65, 0, 15), "Used:   0k/000%") << screen.Dump();
            // The bar on the screen was drawn with the old flag. Opening a menu has to draw it
            // again before the box is built, or the box would list the text without the tick.
            app.loop_flag = true;
            screen.PushKey(kbAltT, kbAltShift);
        } else if (step == 1) {
            // The box lists the ticked text: 21 characters and the tick.
            std::string line = screen.Line(2);
            // Row 2 is the box's first item, below the bar in row 0 and the frame in row 1.
            EXPECT_NE(line.find("Loop Rippp         \xFB"), std::string::npos) << screen.Dump();
            screen.PushKey(kbEsc);
            // The callback is removed so that the checks do not run again when the queue is next
            // empty.
            screen.OnQueueEmpty(nullptr);
        }
        ++step;
    });
    app.Run();
}

// On a monochrome terminal the hot letters of the bar, of a menu's items (the selected one
// too) and of the status line stand out: bright, which such a terminal shows as bold.
TEST(MenuBarTest, HotLettersStandOutInMonochrome) {
    HeadlessScreen screen(80, 25, false);
    MenuApp app(screen);
    ASSERT_EQ(app.AppPalette(), apMonochrome);
    // The hot letter at (x, y) against a plain letter `plain_after` columns on.
    auto expect_hot = [&](int x, int y, const char* what, int plain_after = 1) {
        // In a text attribute bit 0x08 is the brightness of the character and bits 0x70 are the
        // background, so the two masks below test them apart.
        const uint8_t hot = screen.AttrAt(x, y);
        const uint8_t plain = screen.AttrAt(x + plain_after, y);
        EXPECT_NE(hot, plain) << what << "\n" << screen.Dump();
        EXPECT_EQ(hot & 0x08, 0x08) << what;
        EXPECT_EQ(hot & 0x70, plain & 0x70) << what << ": on the same background";
    };
    screen.PushIdle();
    int step = 0;
    screen.OnQueueEmpty([&] {
        if (step == 0) {
            const int file = static_cast<int>(screen.Line(0).find("File"));
            expect_hot(file, 0, "bar");
            // Both characters of "F4" are hot and a blank follows, so the plain letter to compare
            // with, the "S" of "Save", is three columns on.
            expect_hot(static_cast<int>(screen.Line(24).find("F4")), 24, "status line", 3);
            screen.PushKey(kbAltF, kbAltShift);
        } else if (step == 1) {
            const int file = static_cast<int>(screen.Line(0).find("File"));
            expect_hot(file, 0, "selected title");
            // A box starts on its first item, so New has the selected colours and Open the normal
            // ones.
            expect_hot(static_cast<int>(screen.Line(2).find("New")), 2, "selected item");
            expect_hot(static_cast<int>(screen.Line(3).find("Open")), 3, "item");
            screen.PushKey(kbEsc);
            screen.OnQueueEmpty(nullptr);
        }
        ++step;
    });
    app.Run();
    // The checks sit in a callback; this makes sure that both steps were reached.
    EXPECT_EQ(step, 2);
}

TEST(MenuBarTest, StatusLineItemsByKeyAndByClick) {
    class StatusApp : public testing::RecordingApp {
      public:
        explicit StatusApp(HeadlessScreen& s) : RecordingApp(s) {}
    };
    HeadlessScreen screen;
    StatusApp app(screen);
    // The default status line: "~Alt-X~ Exit".
    screen.PushClick({3, 24});
    app.Run();
    EXPECT_EQ(app.commands, (std::vector<uint16_t>{cmQuit}));

    HeadlessScreen screen2;
    testing::RecordingApp app2(screen2);
    screen2.PushKey(kbAltX, kbAltShift);
    // This lies in the queue behind Alt+X; the record must still hold a single cmQuit.
    screen2.PushText("never read");
    app2.Run();
    EXPECT_EQ(app2.commands, (std::vector<uint16_t>{cmQuit}));
    EXPECT_EQ(screen2.Line(24).substr(0, 9), " Alt-X Ex");
}

}  // namespace
}  // namespace tv

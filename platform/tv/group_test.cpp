/*
 * Tests how a group routes events, moves the focus, clips drawing and runs views modally. The
 * first two tests use a bare group of Probe views that append their names to one string, so the
 * order of delivery can be compared as text. The others put windows into a RecordingApp over a
 * HeadlessScreen and check the current view, the state flags or the cells on the screen. ExecView
 * blocks until its loop ends, so whatever must happen in the middle of a modal run sits in a
 * queue-empty callback that is installed beforehand.
 */
#include "platform/tv/group.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tv/input_line.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// A view that logs what reaches it and optionally takes it.
class Probe : public View {
  public:
    Probe(const Rect& r, std::string name, std::string& log, bool take, uint16_t options = 0)
        : View(r), name_(std::move(name)), log_(log), take_(take) {
        SetOptions(options, true);
    }
    void HandleEvent(Event& event) override {
        // The base class sees the event first. If it clears the event, nothing is logged, so the
        // log holds what was still live after it.
        View::HandleEvent(event);
        if (event.what == evNothing) return;
        log_ += name_ + ";";
        if (take_) ClearEvent(event);
    }

  private:
    std::string name_;
    // Held by reference, so the probes of one test write into the same string and their relative
    // order shows.
    std::string& log_;
    bool take_;
};

// The probes are inserted as focused, other, pre, post, so the expected order cannot come from
// z-order; it follows from their options. "other" is selectable but not current, because the first
// selectable subview took that place, so its name must not appear in the log.
TEST(GroupTest, KeysGoPreProcessFocusedPostProcessAndStopWhenTaken) {
    struct Case {
        bool pre_takes, focused_takes;
        const char* expected;
    };
    // In the second case pre logs the key and leaves it, focused logs and clears it, and post gets
    // nothing, which gives "pre;focused;".
    for (const Case& c : {Case{false, false, "pre;focused;post;"},
                          Case{false, true, "pre;focused;"}, Case{true, false, "pre;"}}) {
        std::string log;
        Group group(Rect(0, 0, 20, 5));
        group.Insert(std::make_unique<Probe>(Rect(0, 0, 5, 1), "focused", log, c.focused_takes,
                                             ofSelectable));
        group.Insert(std::make_unique<Probe>(Rect(0, 1, 5, 2), "other", log, false, ofSelectable));
        group.Insert(
            std::make_unique<Probe>(Rect(0, 2, 5, 3), "pre", log, c.pre_takes, ofPreProcess));
        group.Insert(std::make_unique<Probe>(Rect(0, 3, 5, 4), "post", log, false, ofPostProcess));
        Event e = Event::Key(kbEnter);
        group.HandleEvent(e);
        EXPECT_EQ(log, c.expected)
            << "pre takes " << c.pre_takes << ", focused takes " << c.focused_takes;
        // A key that a probe took comes back to the caller as evNothing; one that nobody took
        // keeps its type.
        bool taken = c.pre_takes || c.focused_takes;
        EXPECT_EQ(e.what == evNothing, taken);
    }
}

// The right edge of a Rect is exclusive, so back covers columns 0 to 9 and front columns 5 to 14.
// Column 7 lies in both and goes to front alone, although front does not take the click; column 2
// lies in back only.
TEST(GroupTest, MouseGoesToTopmostViewUnderPointerAndBroadcastsToAll) {
    std::string log;
    Group group(Rect(0, 0, 20, 5));
    group.Insert(std::make_unique<Probe>(Rect(0, 0, 10, 5), "back", log, false));
    group.Insert(std::make_unique<Probe>(Rect(5, 0, 15, 5), "front", log, false));
    Event click = Event::Mouse(evMouseDown, {7, 2});
    group.HandleEvent(click);
    EXPECT_EQ(log, "front;");
    log.clear();
    Event left = Event::Mouse(evMouseDown, {2, 2});
    group.HandleEvent(left);
    EXPECT_EQ(log, "back;");
    log.clear();
    // A broadcast has no position and visits the subviews from back to front. Neither probe takes
    // it, so both names are logged.
    Event broadcast = Event::Broadcast(cmScrollBarChanged);
    group.HandleEvent(broadcast);
    EXPECT_EQ(log, "back;front;");
}

TEST(GroupTest, TabOrderIsInsertionOrderAndSkipsUnselectableViews) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    std::string log;
    auto* window = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "W", 1));
    View* a =
        window->Insert(std::make_unique<Probe>(Rect(1, 1, 5, 2), "a", log, false, ofSelectable));
    window->Insert(std::make_unique<Probe>(Rect(1, 2, 5, 3), "label", log, false));
    View* b =
        window->Insert(std::make_unique<Probe>(Rect(1, 3, 5, 4), "b", log, false, ofSelectable));
    View* c =
        window->Insert(std::make_unique<Probe>(Rect(1, 4, 5, 5), "c", log, false, ofSelectable));
    EXPECT_EQ(window->Current(), a);
    EXPECT_TRUE(a->GetState(sfFocused));
    std::vector<View*> seen;
    // Starting from a, four Tabs give b, c, a, b: the third wraps around the end, and the label
    // between a and b is passed over. The probes log the key without clearing it, so it stays live
    // for the selection step.
    for (int i = 0; i < 4; ++i) {
        Event tab = Event::Key(kbTab);
        app.HandleEvent(tab);
        seen.push_back(window->Current());
    }
    EXPECT_EQ(seen, (std::vector<View*>{b, c, a, b}));
    Event back = Event::Key(kbShiftTab, kbLeftShift);
    app.HandleEvent(back);
    EXPECT_EQ(window->Current(), a);
    EXPECT_TRUE(a->GetState(sfFocused));
    EXPECT_FALSE(b->GetState(sfFocused));
}

TEST(GroupTest, WritesAreClippedByViewsInFront) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* back = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "Back", 1));
    app.InsertWindow(std::make_unique<Window>(Rect(10, 2, 40, 12), "Front", 2));
    back->WriteStr(1, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1);
    app.UpdateScreen();
    // Desktop line 4 is screen line 5; the front window covers columns 10..39.
    EXPECT_EQ(screen.Text(1, 5, 9), "ABCDEFGHI") << screen.Dump();
    EXPECT_NE(screen.Text(10, 5, 1), "J") << screen.Dump();
}

// An entry field run modally: it reads keys until Enter (cmOK) or Esc (cmCancel).
class ModalEntry : public InputLine {
  public:
    using InputLine::InputLine;
    // Enter and Esc are caught before HandleEvent, so they end the loop and the input line itself
    // does not process them.
    uint16_t Execute() override {
        for (;;) {
            Event event;
            GetEvent(event);
            if (event.what == evKeyDown && event.key_down.key_code == kbEnter) return cmOK;
            if (event.what == evKeyDown && event.key_down.key_code == kbEsc) return cmCancel;
            HandleEvent(event);
        }
    }
};

TEST(GroupTest, ModalViewInAGroupThatIsNotCurrentGetsTheFocusAndTheCursor) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* window = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 60, 12), "W", 1));
    auto pane = std::make_unique<Group>(Rect(1, 1, 30, 11));
    pane->SetOptions(ofSelectable, true);
    auto* left = window->Insert(std::move(pane));
    View* left_item = left->Insert(
        std::make_unique<InputLine>(Rect(0, 0, 10, 1), 8));  // the view that has the focus
    // Without ofSelectable the right pane does not become current, so the left one keeps the focus
    // until the modal run starts.
    auto* right = window->Insert(std::make_unique<Group>(Rect(30, 1, 59, 11)));
    ASSERT_EQ(window->Current(), left);
    ASSERT_TRUE(left_item->GetState(sfFocused));

    ModalEntry entry(Rect(3, 4, 15, 5), 10);
    screen.PushText("ab");
    bool focused = false;
    Point cursor{-1, -1};
    // Runs when "ab" has been read and ExecView is still looping, so it samples the focus and the
    // cursor during the modal run. It uninstalls itself before pushing Enter; otherwise it would
    // fire again on the next empty queue.
    screen.OnQueueEmpty([&] {
        focused = entry.GetState(sfFocused);
        if (screen.CursorVisible()) cursor = screen.CursorPos();
        screen.OnQueueEmpty(nullptr);
        screen.PushKey(kbEnter);
    });
    // The entry has no owner, so the group inserts it just for this run. It is a local of the
    // test, which is why its text and state can still be read afterwards.
    EXPECT_EQ(right->ExecView(entry), cmOK);
    EXPECT_EQ(entry.GetText(), "ab");
    EXPECT_TRUE(focused);
    // Window at (0, 0) of the desktop (screen line 1); the right pane at (30, 1) in it; the
    // entry at (3, 4) in the pane; after two characters the cursor is in its column 3.
    EXPECT_EQ(cursor, (Point{30 + 3 + 3, 1 + 1 + 4}));
    // The modal view ran in the sibling pane, yet the earlier current pane and the focused item
    // inside it must both be restored.
    EXPECT_EQ(window->Current(), left);
    EXPECT_TRUE(left_item->GetState(sfFocused));
    EXPECT_FALSE(entry.GetState(sfFocused));
}

TEST(GroupTest, ModalWindowTakenFromItsOwnerEndsItsLoop) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    // A window that gives up after many empty events, so a loop that spins ends the test.
    class Patient : public Window {
      public:
        using Window::Window;
        void HandleEvent(Event& event) override {
            // A loop that missed the loss of its window would reach this count and end with cmNo,
            // so the test fails on the result instead of hanging.
            if (event.what == evNothing && ++empty_events == 10000) EndModal(cmNo);
            Window::HandleEvent(event);
        }
        int empty_events = 0;
    };
    Desktop* desktop = app.GetDesktop();
    auto* window = desktop->Insert(std::make_unique<Patient>(Rect(0, 0, 30, 8), "W", 1));
    screen.OnQueueEmpty([&] {
        screen.OnQueueEmpty(nullptr);
        Destroy(window);  // closed under its own modal loop
    });
    screen.PushIdle();
    EXPECT_EQ(desktop->ExecView(*window), cmCancel);
    EXPECT_LT(window->empty_events, 10000);
}

// A group without a frame paints what no subview covers: a removed subview leaves no text.
TEST(GroupTest, GroupWithoutAFramePaintsItsBackground) {
    class Text : public View {
      public:
        using View::View;
        void Draw() override { WriteStr(0, 0, "STALE", 6); }
    };
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    auto* window = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 40, 10), "W", 1));
    auto* pane = window->Insert(std::make_unique<Group>(Rect(1, 1, 39, 9)));
    View* text = pane->Insert(std::make_unique<Text>(Rect(2, 2, 7, 3)));
    app.UpdateScreen();
    // The window at the desktop's top left: the text at screen (1 + 2, 1 + 1 + 2).
    ASSERT_EQ(screen.Text(3, 4, 5), "STALE") << screen.Dump();
    // Remove returns the ownership and the result is dropped, so the view is destroyed here and
    // `text` must not be used any more.
    pane->Remove(text);
    app.UpdateScreen();
    EXPECT_EQ(screen.Text(3, 4, 5), "     ") << screen.Dump();
    // In the window's own colour, as the frame's inside.
    EXPECT_EQ(screen.AttrAt(3, 4), screen.AttrAt(20, 8));
}

}  // namespace
}  // namespace tv

// The song window's keyboard: the Tab order through its controls, the list and loop keys, and
// Enter and Space on a focused button or box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tv/application.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songwin/list_pane.h"
#include "songwin/song_window.h"
#include "songwin/testing/song_window_fixture.h"

namespace {

using SongWindowKeysTest = SongWindowFixture;

// Dialog palette entries: the framework's list normal and focused and focused input line; the
// window's own cursor row and row colours.
constexpr uint8_t kFocusedRow = 26;
constexpr uint8_t kFocusedCursor = 27;
constexpr uint8_t kFocusedValue = 20;
constexpr uint8_t kCursorRow = 4;
constexpr uint8_t kRow = 8;

// The controls in Tab order from the sample list, by their bounds in the window.
const std::vector<tv::Rect> kTabOrderFromSampleList = {{1, 1, 19, 10},    // sample list
                                                       {19, 2, 25, 4},    // ~A~dd
                                                       {25, 2, 30, 4},    // ~I~
                                                       {19, 4, 30, 6},    // Dele~t~e
                                                       {19, 6, 25, 8},    // T~o~g
                                                       {25, 6, 30, 8},    // ~L~
                                                       {19, 8, 30, 10},   // ~R~ename
                                                       {31, 1, 39, 10},   // sequence list
                                                       {39, 2, 49, 4},    // A~d~d
                                                       {39, 4, 49, 6},    // D~e~lete
                                                       {40, 6, 45, 9},    // loop pane
                                                       {50, 1, 54, 10},   // pattern list
                                                       {45, 6, 50, 10},   // ~V~iew
                                                       {55, 2, 61, 10},   // channel switch boxes
                                                       {61, 2, 79, 4},    // ~P~lay Sample
                                                       {61, 4, 79, 6},    // ~F~log Sample
                                                       {61, 6, 79, 8},    // Edit Song ~M~ess
                                                       {61, 8, 79, 10}};  // Patter~n~ Edit

std::string Describe(const tv::Rect& r) {
    return "(" + std::to_string(r.a.x) + ", " + std::to_string(r.a.y) + ") - (" +
           std::to_string(r.b.x) + ", " + std::to_string(r.b.y) + ")";
}

TEST_F(SongWindowKeysTest, TabAndShiftTabWalkTheControlsInInsertionOrderFromTheSampleList) {
    SongWindow& w = Open();
    const size_t n = kTabOrderFromSampleList.size();
    std::vector<std::function<void()>> script;
    script.push_back([&] {
        EXPECT_EQ(w.Current()->GetBounds(), kTabOrderFromSampleList[0]) << "on opening";
        // The sample list's cursor row in the focused colour, the sequence list's in its own.
        EXPECT_EQ(AttrAt(1, 2), Colour(kFocusedCursor)) << Screen().Dump();
        EXPECT_EQ(AttrAt(31, 2), Colour(kCursorRow));
    });
    for (size_t i = 1; i <= n; ++i) {
        script.push_back([&] { Screen().PushKey(tv::kbTab); });
        script.push_back([&, i] {
            EXPECT_EQ(w.Current()->GetBounds(), kTabOrderFromSampleList[i % n])
                << "Tab " << i << ": expected " << Describe(kTabOrderFromSampleList[i % n]);
        });
    }
    for (size_t i = 1; i <= n; ++i) {
        script.push_back([&] { Screen().PushKey(tv::kbShiftTab, tv::kbLeftShift); });
        script.push_back([&, i] {
            EXPECT_EQ(w.Current()->GetBounds(), kTabOrderFromSampleList[(n - i) % n])
                << "Shift+Tab " << i;
        });
    }
    Run(script);
}

TEST_F(SongWindowKeysTest, TheFocusedListOrLoopPaneStandsOutInEveryPalette) {
    for (const uint16_t mode : {tv::smCO80, tv::smBW80, tv::smMono}) {
        SCOPED_TRACE(mode);
        NewApp();
        App().SetScreenMode(mode);
        Open();
        Run({[&] {
                 // The focused sample list in the framework's list colours, its cursor row
                 // apart from the others; the sequence list in the window's own colours.
                 EXPECT_EQ(AttrAt(1, 2), Colour(kFocusedCursor)) << Screen().Dump();
                 EXPECT_EQ(AttrAt(1, 3), Colour(kFocusedRow));
                 EXPECT_NE(Colour(kFocusedCursor), Colour(kFocusedRow));
                 EXPECT_NE(Colour(kFocusedRow), Colour(kRow));
                 EXPECT_EQ(AttrAt(31, 2), Colour(kCursorRow));
                 EXPECT_EQ(AttrAt(31, 3), Colour(kRow));
                 for (int i = 0; i < 7; ++i) Screen().PushKey(tv::kbTab);
             },
             [&] {
                 EXPECT_EQ(AttrAt(31, 2), Colour(kFocusedCursor)) << Screen().Dump();
                 EXPECT_EQ(AttrAt(1, 2), Colour(kCursorRow));
                 EXPECT_EQ(AttrAt(1, 3), Colour(kRow));
                 for (int i = 0; i < 3; ++i) Screen().PushKey(tv::kbTab);
             },
             [&] {
                 EXPECT_EQ(AttrAt(41, 7), Colour(kFocusedValue)) << Screen().Dump();
                 EXPECT_NE(Colour(kFocusedValue), Colour(kRow));
                 EXPECT_EQ(AttrAt(31, 2), Colour(kCursorRow));
                 Screen().PushKey(tv::kbTab);
             },
             [&] {
                 EXPECT_EQ(AttrAt(41, 7), Colour(kRow));
                 EXPECT_EQ(AttrAt(50, 2), Colour(kFocusedCursor)) << Screen().Dump();
             }});
    }
}

struct ListKeyCase {
    const char* name;
    int tabs;  // from the sample list to the list
    int rows_x;
    std::vector<uint16_t> keys;
    int selected;
    int top;
};

TEST_F(SongWindowKeysTest, ListKeysMoveTheSelectionAndKeepTheScrollBarAndRowsInStep) {
    const ListKeyCase cases[] = {
        {"sample Down", 0, 1, {tv::kbDown}, 1, 0},
        {"sample Up at the first entry", 0, 1, {tv::kbUp}, 0, 0},
        {"sample Down past the last row", 0, 1, std::vector<uint16_t>(8, tv::kbDown), 8, 2},
        {"sample PgDn", 0, 1, {tv::kbPgDn}, 7, 1},
        {"sample PgDn twice, PgUp", 0, 1, {tv::kbPgDn, tv::kbPgDn, tv::kbPgUp}, 7, 7},
        {"sample End", 0, 1, {tv::kbEnd}, 63, 57},
        {"sample End, Down", 0, 1, {tv::kbEnd, tv::kbDown}, 63, 57},
        {"sample End, PgDn", 0, 1, {tv::kbEnd, tv::kbPgDn}, 63, 57},
        {"sample End, Home", 0, 1, {tv::kbEnd, tv::kbHome}, 0, 0},
        {"sample End, Up", 0, 1, {tv::kbEnd, tv::kbUp}, 62, 57},
        {"sample PgUp near the start", 0, 1, {tv::kbDown, tv::kbDown, tv::kbPgUp}, 0, 0},
        {"sequence PgDn", 7, 31, {tv::kbPgDn}, 8, 1},
        {"sequence End", 7, 31, {tv::kbEnd}, 127, 120},
        {"pattern End, PgUp", 11, 50, {tv::kbEnd, tv::kbPgUp}, 119, 119},
    };
    for (const ListKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp();
        SongWindow& w = Open();
        ListPane& pane = c.rows_x == 1    ? w.SamplePane()
                         : c.rows_x == 31 ? w.SequencePane()
                                          : w.PatternPane();
        Run({[&] {
                 for (int i = 0; i < c.tabs; ++i) Screen().PushKey(tv::kbTab);
                 for (uint16_t key : c.keys) Screen().PushKey(key);
             },
             [&] {
                 EXPECT_EQ(pane.SelectedIndex(), c.selected);
                 EXPECT_EQ(pane.Bar().Value(), c.selected);
                 const std::string top = std::to_string(c.top);
                 EXPECT_EQ(Text(c.rows_x, 2, 3), std::string(3 - top.size(), '0') + top)
                     << Screen().Dump();
                 // The selected entry's row is the one in the focused colour.
                 const int line = 2 + c.selected - c.top;
                 EXPECT_EQ(AttrAt(c.rows_x, line), Colour(kFocusedCursor)) << Screen().Dump();
                 // A click on the first row then moves as far as the rows show.
                 Click(c.rows_x, 2);
             },
             [&] {
                 EXPECT_EQ(pane.SelectedIndex(), c.top);
                 EXPECT_EQ(pane.Bar().Value(), c.top);
             }});
    }
}

TEST_F(SongWindowKeysTest, ListAndLoopKeysAreRefusedWhileThePlayerPlays) {
    SongWindow& w = Open();
    Run({[&] {
             Player().stopped.store(0);
             Screen().PushKey(tv::kbDown);
             Screen().PushKey(tv::kbEnd);
             for (int i = 0; i < 10; ++i) Screen().PushKey(tv::kbTab);  // the loop pane
             Screen().PushKey(tv::kbRight);
         },
         [&] {
             EXPECT_EQ(w.SelectedSample(), 0);
             EXPECT_EQ(w.SamplePane().Bar().Value(), 0);
             EXPECT_EQ(Song().loop_order, 0);
             EXPECT_FALSE(SongModified());
             Player().stopped.store(1);
             Screen().PushKey(tv::kbRight);
         },
         [&] {
             EXPECT_EQ(Song().loop_order, 1);
             EXPECT_EQ(Text(40, 7, 5), " 001 ") << Screen().Dump();
             EXPECT_TRUE(SongModified());
         }});
}

TEST_F(SongWindowKeysTest, TheWheelOverAListMovesItsSelectionButNotWhilePlaying) {
    SongWindow& w = Open();
    auto wheel = [&](int notches) { Screen().Push(tv::Event::Wheel(At(33, 4), notches)); };
    Run({[&] { wheel(1); },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 3);
             EXPECT_EQ(w.SequencePane().Bar().Value(), 3);
             for (int i = 0; i < 3; ++i) wheel(1);
         },
         [&] {
             // Entry 12 on the last row: rows from 5 on.
             EXPECT_EQ(w.SelectedOrder(), 12);
             EXPECT_EQ(w.SequencePane().Bar().Value(), 12);
             EXPECT_EQ(Text(31, 2, 3), "005") << Screen().Dump();
             EXPECT_EQ(AttrAt(31, 9), Colour(kCursorRow));
             // The sample list keeps the focus.
             EXPECT_EQ(AttrAt(1, 2), Colour(kFocusedCursor));
             wheel(-1);
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 9);
             Player().stopped.store(0);
             wheel(-1);
             Screen().Push(tv::Event::Wheel(At(3, 4), 1));
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 9);
             EXPECT_EQ(w.SelectedSample(), 0);
             Player().stopped.store(1);
         }});
}

TEST_F(SongWindowKeysTest, LoopPaneKeysStepAndJumpTheLoopEntry) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        uint8_t loop_order;
    };
    const Case cases[] = {
        {"Right twice", {tv::kbRight, tv::kbRight}, 2},
        {"Left at the first entry", {tv::kbLeft}, 0},
        {"End", {tv::kbEnd}, 127},
        {"End, Right", {tv::kbEnd, tv::kbRight}, 127},
        {"End, Left", {tv::kbEnd, tv::kbLeft}, 126},
        {"End, Home", {tv::kbEnd, tv::kbHome}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp();
        Open();
        Run({[&] {
                 for (int i = 0; i < 10; ++i) Screen().PushKey(tv::kbTab);
                 for (uint16_t key : c.keys) Screen().PushKey(key);
             },
             [&] {
                 EXPECT_EQ(Song().loop_order, c.loop_order);
                 const std::string n = std::to_string(c.loop_order);
                 EXPECT_EQ(Text(40, 7, 5), " " + std::string(3 - n.size(), '0') + n + " ")
                     << Screen().Dump();
             }});
    }
}

TEST_F(SongWindowKeysTest, EnterAndSpacePressTheFocusedButtonOrToggleTheFocusedBox) {
    Open();
    Song().sequence[0] = 1;
    Run({[&] {
             Screen().PushKey(tv::kbEnter);  // the sample list: nothing
             // A digit still presses its channel box, which takes the focus.
             Screen().PushText("3");
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], 1);
             EXPECT_EQ(Player().channel_switches[2].load(), 0);
             EXPECT_EQ(Text(55, 4, 6), " [ ] 3") << Screen().Dump();
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(Player().channel_switches[2].load(), 1);
             EXPECT_EQ(Text(55, 4, 6), " [X] 3") << Screen().Dump();
             Screen().PushKey(tv::kbSpace);
         },
         [&] {
             EXPECT_EQ(Player().channel_switches[2].load(), 0);
             // Tab on to the sequence's A~d~d, which Space presses: pattern 0 goes in first.
             for (int i = 0; i < 13; ++i) Screen().PushKey(tv::kbTab);
             Screen().PushKey(tv::kbSpace);
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], 0);
             EXPECT_EQ(Song().sequence[1], 1);
         }});
}

}  // namespace

#include "songwin/list_pane.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tv/scroll_bar.h"
#include "songwin/testing/song_window_fixture.h"

namespace {

using ListPaneTest = SongWindowFixture;

// Screen columns of the sample pane's scroll bar and the sequence pane's rows and bar; the
// rows start on window line 2, the bars' arrows are on window lines 2 and 9.
constexpr int kSampleBar = 18;
constexpr int kSequenceRows = 31;
constexpr int kSequenceBar = 38;
// The dialog palette's list normal and focused entries: the clicked list has the focus.
constexpr uint8_t kFocusedRows = 26;
constexpr uint8_t kFocusedList = 27;

TEST_F(ListPaneTest, AClickOnARowSelectsItAndMovesTheScrollBarAsFar) {
    SongWindow& w = Open();
    Run({[&] { Click(kSequenceRows + 2, 4); },  // the third row
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 2);
             EXPECT_EQ(w.SequencePane().Bar().Value(), 2);
             EXPECT_EQ(AttrAt(kSequenceRows, 4), Colour(kFocusedList)) << Screen().Dump();
             EXPECT_EQ(AttrAt(kSequenceRows, 2), Colour(kFocusedRows));
             // Ten steps down: the cursor on the last row, rows 3 to 10 shown.
             for (int i = 0; i < 8; ++i) Click(kSequenceBar, 9);
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 10);
             EXPECT_EQ(Text(kSequenceRows, 2, 3), "003") << Screen().Dump();
             Click(kSequenceRows, 4);  // the third row again: entry 3 + 2
         },
         [&] {
             EXPECT_EQ(w.SelectedOrder(), 5);
             EXPECT_EQ(w.SequencePane().Bar().Value(), 5);
             EXPECT_EQ(Text(kSequenceRows, 2, 3), "003");
             EXPECT_EQ(AttrAt(kSequenceRows, 4), Colour(kFocusedList)) << Screen().Dump();
             Click(kSequenceRows + 8, 0);  // the heading: no row, nothing moves
             Click(kSequenceRows, 1);
         },
         [&] { EXPECT_EQ(w.SelectedOrder(), 5); }});
}

TEST_F(ListPaneTest, ClickBelowTheSampleRowsSelectsNothing) {
    SongWindow& w = Open();
    Run({[&] {
             Click(3, 9);   // the SL: line
             Click(3, 10);  // the line under it
         },
         [&] {
             EXPECT_EQ(w.SelectedSample(), 0);
             Click(3, 8);  // the last row
         },
         [&] {
             EXPECT_EQ(w.SelectedSample(), 6);
             EXPECT_EQ(w.SamplePane().Bar().Value(), 6);
         }});
}

TEST_F(ListPaneTest, OneJumpCarriesTheCursorToTheLastRowAndTopByTheWholeDistance) {
    SongWindow& w = Open();
    Run({[&] { w.SamplePane().Bar().SetValue(50); },
         [&] {
             for (int i = 0; i < 7; ++i) {
                 EXPECT_EQ(Text(1, 2 + i, 3), "0" + std::to_string(50 + i)) << Screen().Dump();
             }
             EXPECT_EQ(AttrAt(1, 8), Colour(kFocusedList));
             EXPECT_EQ(w.SelectedSample(), 56);
             w.SamplePane().Bar().SetValue(63);  // top stops at 63 - 6
         },
         [&] {
             EXPECT_EQ(Text(1, 2, 3), "057") << Screen().Dump();
             EXPECT_EQ(w.SelectedSample(), 63);
             w.SamplePane().Bar().SetValue(1);  // back by 62: top stops at 0
         },
         [&] {
             EXPECT_EQ(Text(1, 2, 3), "000") << Screen().Dump();
             EXPECT_EQ(w.SelectedSample(), 0);
             w.SamplePane().Bar().SetValue(0);
             w.SamplePane().Bar().SetValue(58);  // one past the highest top
         },
         [&] {
             EXPECT_EQ(Text(1, 2, 3), "057") << Screen().Dump();
             EXPECT_EQ(Text(1, 8, 3), "063");
             EXPECT_EQ(w.SelectedSample(), 63);
         }});
}

TEST_F(ListPaneTest, SingleStepsKeepTheSelectionEqualToTheScrollBarValue) {
    SongWindow& w = Open();
    struct Step {
        const char* name;
        int y;  // a window line of the sample pane's scroll bar
        int clicks;
    };
    const Step steps[] = {
        {"down arrow", 9, 12},
        {"page area below the thumb", 8, 20},
        {"up arrow", 2, 5},
        {"page area above the thumb", 3, 30},
        {"down arrow to the end", 9, 70},
        {"up arrow to the start", 2, 70},
    };
    std::vector<std::function<void()>> script;
    for (const Step& step : steps) {
        for (int i = 0; i < step.clicks; ++i) {
            script.push_back([&, step] { Click(kSampleBar, step.y); });
            script.push_back([&, step] {
                EXPECT_EQ(w.SelectedSample(), w.SamplePane().Bar().Value()) << step.name;
                const uint8_t top = w.SamplePane().Rows().Top();
                EXPECT_LE(top, 57) << step.name;
                EXPECT_EQ(Text(1, 2, 3), (top < 10 ? "00" : "0") + std::to_string(top))
                    << step.name;
            });
        }
    }
    Run(script);
    EXPECT_EQ(w.SelectedSample(), 0);
}

}  // namespace

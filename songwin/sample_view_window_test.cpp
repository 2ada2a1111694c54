// The sample view: the waveform of known samples written by the tests, the loop marks and the
// figures, following the sample list and the sample commands, opening and closing.
#include "songwin/sample_view_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/settings.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songwin/list_pane.h"
#include "songwin/testing/song_window_fixture.h"

namespace {

// CP437 blocks as the screen holds them.
constexpr char kUp = '\xDF';
constexpr char kDown = '\xDC';
constexpr char kFull = '\xDB';

constexpr int kColumns = 78;

class SampleViewTest : public SongWindowFixture {
  protected:
    // Writes the signed values as a raw sample file and loads it into the entry.
    void Load(uint8_t entry, const std::vector<int>& values, const std::string& name) {
        const std::string path = folder_.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (const int v : values) std::fputc(v + 128, file);
        std::fclose(file);
        ASSERT_TRUE(LoadSampleFile(entry, path));
    }

    // Line y of the view inside the window's frame; the window stands on desktop line 11.
    std::string Line(int y) const { return Text(1, 12 + y, kColumns); }
    // Column x of the eight waveform lines, top to bottom.
    std::string WaveColumn(int x) const {
        std::string cells;
        for (int y = 1; y <= 8; ++y) cells += Line(y)[static_cast<size_t>(x)];
        return cells;
    }
    std::string Wave(int y) const { return Line(1 + y); }
    static std::string Blank(int n) { return std::string(static_cast<size_t>(n), ' '); }
    static std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

    SampleViewWindow* View() const { return window->SampleView(); }
    void OpenView() {
        window->Select();
        Screen().PushKey(tv::kbAltV);
    }

    const std::string& Folder() const { return folder_.Path(); }

  private:
    ScratchFolder folder_;
};

std::vector<int> Constant(int value, int n) {
    return std::vector<int>(static_cast<size_t>(n), value);
}

// Each column spans the bands of its lowest and highest value: 16 bands of 16 values, two to a
// cell line, the highest band on top.
TEST_F(SampleViewTest, EachColumnFillsTheHalfBlocksFromItsLowestToItsHighestValue) {
    struct Case {
        int first;
        int second;
        std::string column;  // top to bottom
    };
    const Case cases[] = {
        {127, 127, std::string{kUp} + "       "},
        {112, 112, std::string{kUp} + "       "},
        {111, 111, std::string{kDown} + "       "},
        {0, 0, std::string("   ") + kDown + "    "},
        {-1, -1, std::string("    ") + kUp + "   "},
        {-128, -128, std::string("       ") + kDown},
        {15, -16, std::string("   ") + kDown + kUp + "   "},
        {40, -60, std::string("  ") + kDown + kFull + kFull + kFull + "  "},
        {127, -128, Repeat(kFull, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second);
        NewApp();
        Open();
        ClearSamples();
        // Two bytes a column.
        std::vector<int> values;
        for (int i = 0; i < kColumns; ++i) values.insert(values.end(), {c.first, c.second});
        Load(0, values, "PAIRS.SND");
        Run({[&] { OpenView(); },
             [&] {
                 for (int x = 0; x < kColumns; ++x) {
                     ASSERT_EQ(WaveColumn(x), c.column) << "column " << x << "\n"
                                                        << Screen().Dump();
                 }
             }});
    }
}

TEST_F(SampleViewTest, ColumnsShareTheStoredBytesInOrder) {
    Open();
    // A square wave over two bytes a column: the high half left, the low half right.
    std::vector<int> square = Constant(127, kColumns);
    const std::vector<int> low = Constant(-128, kColumns);
    square.insert(square.end(), low.begin(), low.end());
    Load(0, square, "SQUARE.SND");
    // Silence with one peak in column 3 of ten bytes a column; the smallest sample, 64 bytes,
    // still gives every column a byte.
    std::vector<int> peak = Constant(0, 10 * kColumns);
    peak[37] = 127;
    Load(1, peak, "PEAK.SND");
    Load(2, Constant(-128, 64), "SHORT.SND");
    Run({[&] { OpenView(); },
         [&] {
             EXPECT_EQ(Wave(0), Repeat(kUp, 39) + Blank(39)) << Screen().Dump();
             for (int y = 1; y < 7; ++y) EXPECT_EQ(Wave(y), Blank(kColumns)) << "line " << y;
             EXPECT_EQ(Wave(7), Blank(39) + Repeat(kDown, 39));
             Screen().PushKey(tv::kbDown);
         },
         [&] {
             for (int y = 0; y < 3; ++y) {
                 EXPECT_EQ(Wave(y), Blank(3) + kFull + Blank(74)) << "line " << y << "\n"
                                                                  << Screen().Dump();
             }
             EXPECT_EQ(Wave(3), Repeat(kDown, 3) + kFull + Repeat(kDown, 74));
             Screen().PushKey(tv::kbDown);
         },
         [&] { EXPECT_EQ(Wave(7), Repeat(kDown, kColumns)) << Screen().Dump(); }});
}

// A module larger than the card keeps the bytes past its memory off the card (the upload drops
// them): the view shows them as silence, not as what the wrapping address would reach.
TEST_F(SampleViewTest, BytesPastTheCardsMemoryShowAsSilence) {
    Open();
    Load(0, Constant(127, 2 * kColumns), "HIGH.SND");  // card bytes 128 to 283
    CardMemorySize() = 200;
    Run({[&] { OpenView(); },
         [&] {
             EXPECT_EQ(Wave(0), Repeat(kUp, 36) + Blank(42)) << Screen().Dump();
             EXPECT_EQ(Wave(3), Blank(36) + Repeat(kDown, 42));
         }});
}

TEST_F(SampleViewTest, MarksTheLoopAndShowsLengthLoopAndUsedFigures) {
    Open();
    // Ten bytes a column: the stored block begins 32 bytes before the sample's start.
    Load(0, Constant(0, 10 * kColumns), "LOOP.SND");
    Load(1, Constant(0, 10 * kColumns), "ONCE.SND");
    Load(2, Constant(0, 64), "SHORT.SND");
    Load(3, Constant(0, 100000), "BIG.SND");
    ToggleSampleLoop(0);
    SetSampleLoopStart(0, Song().samples[0].start + 200);
    ToggleSampleLoop(2);
    Run({[&] { OpenView(); },
         [&] {
             EXPECT_EQ(Line(0), "000 LOOP.SND       Length: 780  Loop: 200-780" + Blank(18) +
                                    "Used:  99k/009%")
                 << Screen().Dump();
             // Loop start at block byte 232, the end (its last played byte) at 748.
             EXPECT_EQ(Line(9), Blank(23) + "[" + Blank(50) + "]" + Blank(3));
             const uint8_t bar = View()->MapColor(7);
             const uint8_t plain = View()->MapColor(6);
             EXPECT_NE(bar, plain);
             EXPECT_EQ(AttrAt(1 + 22, 12 + 9), plain);
             for (int x = 23; x <= 74; ++x) EXPECT_EQ(AttrAt(1 + x, 12 + 9), bar) << x;
             EXPECT_EQ(AttrAt(1 + 75, 12 + 9), plain);
             // Hex Display, as its menu item switches it: the whole screen is drawn again.
             Settings().hex_display = 1;
             App().Redraw();
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 46), "000 LOOP.SND       Length: 30C  Loop: C8-30C  ")
                 << Screen().Dump();
             Screen().PushKey(tv::kbDown);
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 50),
                       "001 ONCE.SND       Length: 30C  Loop: none" + Blank(8))
                 << Screen().Dump();
             EXPECT_EQ(Line(9), Blank(kColumns)) << "no loop, no marks";
             Settings().hex_display = 0;
             Screen().PushKey(tv::kbDown);
         },
         [&] {
             // Start and end in one column: loop start 0 at block byte 32, end there too.
             EXPECT_EQ(Line(0).substr(0, 43), "002 SHORT.SND      Length: 64  Loop: 0-64  ")
                 << Screen().Dump();
             EXPECT_EQ(Line(9), Blank(39) + "|" + Blank(38));
         }});
}

TEST_F(SampleViewTest, AnEntryWithoutASampleSaysSo) {
    Open();
    SetSampleName(0, "COMMENT");
    Run({[&] { OpenView(); },
         [&] {
             EXPECT_EQ(Line(0), "000 COMMENT" + Blank(52) + "Used:   0k/000%") << Screen().Dump();
             EXPECT_EQ(Line(4), Blank(27) + "No sample in this entry" + Blank(28));
             for (int y : {1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(Line(y), Blank(kColumns)) << y;
         }});
}

// The view follows the list's cursor, with the focus left in the list, and shows the entry
// anew after every sample command.
TEST_F(SampleViewTest, FollowsTheListCursorAndEverySampleCommand) {
    Settings().sample_path = Folder() + "/";
    Open();
    Load(0, Constant(127, 200), "HIGH.SND");
    Load(2, Constant(-128, 200), "LOW.SND");
    Run({[&] { OpenView(); },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 12), "000 HIGH.SND") << Screen().Dump();
             EXPECT_EQ(Wave(0), Repeat(kUp, kColumns));
             Screen().PushKey(tv::kbDown);
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 4), "001 ") << Screen().Dump();
             EXPECT_EQ(Line(4).find("No sample in this entry"), 27u);
             Screen().PushKey(tv::kbDown);
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 12), "002 LOW.SND ") << Screen().Dump();
             EXPECT_EQ(Wave(7), Repeat(kDown, kColumns));
             Click(21, 6);  // T~o~g
         },
         [&] {
             EXPECT_NE(Line(9).find('['), std::string::npos) << Screen().Dump();
             EXPECT_NE(Line(0).find("Loop: 0-200"), std::string::npos);
             Click(26, 2);  // ~I~: entry 2 becomes free, LOW.SND moves to entry 3
         },
         [&] {
             EXPECT_EQ(Line(4).find("No sample in this entry"), 27u) << Screen().Dump();
             window->SamplePane().Bar().SetValue(0);
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 12), "000 HIGH.SND") << Screen().Dump();
             EXPECT_NE(Line(0).find("Used:   0k"), std::string::npos);
             Click(22, 4);  // Dele~t~e: entry 1, then free, comes down to 0
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 4), "000 ") << Screen().Dump();
             EXPECT_EQ(Line(4).find("No sample in this entry"), 27u);
             Click(21, 2);  // ~A~dd, from the sample path
         },
         [&] {
             Screen().PushText("HIGH.SND");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(Line(0).substr(0, 12), "000 HIGH.SND") << Screen().Dump();
             EXPECT_EQ(Wave(0), Repeat(kUp, kColumns));
         }});
}

TEST_F(SampleViewTest, AltVAndTheViewButtonOpenItBelowTheSongWindowOnce) {
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "Alt+V" : "button");
        NewApp();
        Open();
        Run({[&] {
                 EXPECT_EQ(Text(45, 7, 4), "View") << Screen().Dump();
                 if (by_key) {
                     Screen().PushKey(tv::kbAltV);
                 } else {
                     Click(47, 7);
                 }
             },
             [&] {
                 ASSERT_NE(View(), nullptr);
                 EXPECT_EQ(View()->GetBounds(), tv::Rect(0, 11, 80, 23));
                 EXPECT_EQ(View()->Title(), "Sample View");
                 EXPECT_EQ(View()->Number(), tv::wnNoNumber);
                 // The song window keeps the focus, so that the list's keys go on choosing
                 // the entry.
                 EXPECT_EQ(App().GetDesktop()->Current(), window);
                 if (by_key) {
                     EXPECT_EQ(window->Current(), static_cast<tv::View*>(&window->SamplePane()));
                 }
                 Screen().PushKey(tv::kbAltV);
             },
             [&] {
                 int views = 0;
                 for (tv::View* v : App().GetDesktop()->Children()) {
                     views += dynamic_cast<SampleViewWindow*>(v) != nullptr;
                 }
                 EXPECT_EQ(views, 1);
             }});
    }
}

TEST_F(SampleViewTest, RefusedWhilePlaying) {
    Open();
    Run({[&] {
        Player().stopped.store(0);
        Screen().PushKey(tv::kbAltV);
    }});
    Player().stopped.store(1);
    EXPECT_EQ(View(), nullptr);
}

TEST_F(SampleViewTest, TheCloseIconEscAndClosingTheSongWindowCloseIt) {
    enum class How { kCloseIcon, kEsc, kSongWindow };
    for (const How how : {How::kCloseIcon, How::kEsc, How::kSongWindow}) {
        SCOPED_TRACE(static_cast<int>(how));
        NewApp();
        Open();
        Run({[&] { OpenView(); },
             [&] {
                 ASSERT_NE(View(), nullptr);
                 if (how == How::kSongWindow) {
                     Screen().PushCommand(tv::cmClose);
                     return;
                 }
                 View()->Select();
                 if (how == How::kEsc) {
                     Screen().PushKey(tv::kbEsc);
                 } else {
                     Click(3, 11);  // the close icon
                 }
             },
             [&] {
                 for (tv::View* v : App().GetDesktop()->Children()) {
                     EXPECT_EQ(dynamic_cast<SampleViewWindow*>(v), nullptr) << Screen().Dump();
                 }
                 if (how == How::kSongWindow) return;
                 EXPECT_EQ(View(), nullptr);
                 // It opens again.
                 OpenView();
             },
             [&] {
                 if (how != How::kSongWindow) {
                     EXPECT_NE(View(), nullptr);
                 }
             }});
    }
}

}  // namespace

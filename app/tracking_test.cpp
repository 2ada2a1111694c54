// Tracked plays on the headless screen with the offline card: the play-row highlight, the
// tracking editors of a sequence play, the VoxScope window and the status lines.
#include "app/tracking.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/composer_session.h"
#include "base/testing/session_test.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"
#include "platform/tv/desktop.h"
#include "platform/tv/test_support.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "player/player_test_machine.h"
#include "songwin/song_window.h"
#include "songwin/vox_scope_window.h"
#include "ui/application_surface.h"

namespace {

// The application's idle processing as the composer runs it.
class TrackingApp : public tv::testing::RecordingApp {
  public:
    using RecordingApp::RecordingApp;
    // The play position is followed here and not in the Player's tick, so editors, highlight and
    // VoxScope change only when a test runs an idle cycle.
    void Idle() override {
        RecordingApp::Idle();
        TrackPlayPosition();
    }
};

// Joins a composer session to a machine whose Player moves only by Tick(). A test takes turns:
// UntilThePlayerMoves advances the play, IdleCycle then lets the windows catch up and be drawn,
// and the helpers below read the result back from the screen cells.
class TrackingTest : public SessionTest<ComposerSession>, public PlayerMachine {
  protected:
    TrackingTest() {
        InstallWindowTracking();
        song_window_ = app_.InsertWindow(std::make_unique<SongWindow>(kNewSongName));
        // The song window starts an empty Song: give it the fixture's sample back.
        Song().samples[0].name[0] = 's';
        // The loop starts at the sample's own start, so the whole sample between the two 32-byte
        // margins is repeated.
        Song().samples[0].start = kSampleBlock + 32;
        Song().samples[0].loop_start = Song().samples[0].start;
        Song().samples[0].end = kSampleBlock + kSampleBytes - 32;
        Song().samples[0].no_loop = 0;
        Song().tempo.fill(0);  // a row on every tick
        Player().tick_counter = 0;
    }
    // Play stops while the tracking is still installed, and the flush comes last so that windows
    // closed by either step are destroyed before the members go.
    ~TrackingTest() override {
        StopPlay();
        RemoveWindowTracking();
        tv::FlushDestroyed();
    }

    // Windows that Idle closes are destroyed before the screen is drawn, so the cells a test reads
    // afterwards show only what is left.
    void IdleCycle() {
        app_.Idle();
        tv::FlushDestroyed();
        app_.UpdateScreen();
    }

    // Runs ticks until the Player's row or order changes.
    void UntilThePlayerMoves() {
        // Both values are watched because either may stay the same: from a one-row pattern to the
        // next entry the row stays 0 and only the order changes. After 100 ticks without a change
        // the loop ends quietly, and the caller's next expectation has to notice. A failed ASSERT
        // leaves this helper only, not the test.
        const uint8_t row = Player().row.load();
        const uint8_t order = Player().order.load();
        for (int i = 0; i < 100 && Player().row.load() == row && Player().order.load() == order;
             ++i) {
            ASSERT_TRUE(Tick());
        }
    }

    // Null when that table entry has no editor, so tests check it before they use the window.
    PatternEditorWindow* Editor(uint8_t index) { return PatternEditorTable()[index]; }

    int OpenEditors() const {
        int n = 0;
        for (const PatternEditorWindow* window : PatternEditorTable()) n += window != nullptr;
        return n;
    }

    // The pattern rows drawn highlighted in an editor: rows whose last slot (the cursor stays
    // on channel 0) is drawn in another colour than most rows.
    std::vector<int> HighlightedRows(const PatternEditorWindow& window) const {
        // The 1s step over the window's left and top frame lines.
        const tv::Point origin =
            window.MakeGlobal({1 + SlotColumn(7), 1});  // the grid fills the interior
        const int rows = window.VisibleRows();
        std::map<uint8_t, int> counts;
        for (int v = 0; v < rows; ++v) ++counts[screen_.AttrAt(origin.x, origin.y + v)];
        // The commonest colour counts as the normal one: with 18 visible rows and one highlighted
        // it wins 17 to 1. This needs fewer highlighted than normal rows. On a tie the lower
        // attribute wins, since the map runs upwards and only a greater count replaces the best so
        // far.
        uint8_t normal = 0;
        int most = 0;
        for (const auto& [attr, count] : counts) {
            if (count > most) normal = attr, most = count;
        }
        std::vector<int> highlighted;
        for (int v = 0; v < rows; ++v) {
            if (screen_.AttrAt(origin.x, origin.y + v) != normal) {
                highlighted.push_back(window.TopRow() + v);
            }
        }
        return highlighted;
    }

    // The status fields are drawn over the window's bottom frame line, so the text read here
    // includes frame characters.
    std::string StatusLine(const PatternEditorWindow& window) const {
        const tv::Point origin = window.MakeGlobal({0, window.Size().y - 1});
        return screen_.Text(origin.x, origin.y, window.Size().x);
    }

    // Both halves are needed: the pointer alone does not show that the window was drawn, and the
    // text alone does not tie it to this song window.
    bool VoxScopeShown() const {
        return song_window_->VoxScope() != nullptr &&
               screen_.Line(1).find("VoxScope") != std::string::npos;
    }

    // The order of these members matters: the app is built on the screen and the surface on the
    // app, and they are destroyed in reverse.
    tv::HeadlessScreen screen_{80, 25};
    TrackingApp app_{screen_};
    ApplicationSurface surface_{app_};
    // Not owned here: InsertWindow took over the unique_ptr.
    SongWindow* song_window_ = nullptr;
};

// The highlight marks the row the Player reads next. It is therefore on row 0 before any tick, and
// on row 1 as soon as row 0 is heard.
TEST_F(TrackingTest, PlayAllTrackHighlightsRowZeroBeforeTheFirstRowIsHeard) {
    Song().sequence[0] = 4;
    Note(4, 0, 0, 24);
    ASSERT_TRUE(PlaySequenceTracked(true, 0));
    IdleCycle();
    ASSERT_NE(Editor(0), nullptr);
    EXPECT_EQ(Editor(0)->PatternNumber(), 4);
    EXPECT_EQ(HighlightedRows(*Editor(0)), (std::vector<int>{0})) << screen_.Dump();
    // Bit 0 of the voice control is set while the voice is stopped.
    EXPECT_EQ(card_.voice(0).voice_control & 1, 1) << "no note has started yet";
    EXPECT_TRUE(VoxScopeShown()) << screen_.Dump();
    UntilThePlayerMoves();  // row 0 is heard, row 1 is next
    IdleCycle();
    EXPECT_EQ(HighlightedRows(*Editor(0)), (std::vector<int>{1}));
}

// The VoxScope is drawn again whenever the play row moves: a sample started on channel 2 at
// row 1 shows there once row 1 is the play row.
TEST_F(TrackingTest, TheVoxScopeFollowsThePlayRow) {
    // A copy of the sample under another name lets the test tell from the name which channel
    // started which sample.
    Song().samples[1] = Song().samples[0];
    Song().samples[1].SetName("second");
    Song().sequence[0] = 4;
    Note(4, 0, 0, 24);
    Note(4, 1, 1, 24, 1);
    ASSERT_TRUE(PlaySequenceTracked(true, 0));
    IdleCycle();
    ASSERT_TRUE(VoxScopeShown()) << screen_.Dump();
    const tv::Point names = song_window_->VoxScope()->Scope().MakeGlobal({0, 0});
    // Each channel has its own line in the scope. Six cells hold "second" exactly, and the shorter
    // "s" is padded with blanks.
    const auto name_on = [&](int channel) { return screen_.Text(names.x, names.y + channel, 6); };
    EXPECT_EQ(name_on(0), "s     ") << screen_.Dump();
    EXPECT_EQ(name_on(1), "      ");
    UntilThePlayerMoves();  // row 1 is next
    IdleCycle();
    EXPECT_EQ(name_on(1), "second") << screen_.Dump();
    EXPECT_EQ(name_on(0), "s     ");
}

// Unlike a sequence play, a pattern play shows no highlight until its start row has been read.
// Started at row 5 it first highlights row 6. The two rounds cover a play from the start and one
// from the cursor row.
TEST_F(TrackingTest, PatternTrackingHighlightsTheRowAfterTheStartRowOnceItIsRead) {
    Song().sequence[0] = 2;
    for (const uint8_t cursor_row : {0, 5}) {
        const uint8_t index = OpenPatternEditor(2, false);
        // Entry 0 is free again in the second round because the first one closes its editor and
        // runs an idle cycle.
        ASSERT_EQ(index, 0);
        PatternEditorWindow& window = *Editor(index);
        window.ScrollTo(3);
        IdleCycle();
        ASSERT_TRUE(PlayPatternTracked(cursor_row == 0, 2, cursor_row, index));
        EXPECT_EQ(window.TopRow(), cursor_row == 0 ? 0 : 3) << "from the start: top row 0";
        // Idling alone must not bring up the highlight; only a tick that reads the start row may.
        for (int cycle = 0; cycle < 2; ++cycle) IdleCycle();
        EXPECT_TRUE(HighlightedRows(window).empty()) << int{cursor_row} << screen_.Dump();
        UntilThePlayerMoves();
        IdleCycle();
        EXPECT_EQ(HighlightedRows(window), (std::vector<int>{cursor_row + 1})) << screen_.Dump();
        EXPECT_FALSE(VoxScopeShown());
        const int top = window.TopRow();
        // The editor was open before the play, so stopping takes away the highlight but neither
        // the window nor its scroll position.
        StopPlay();
        IdleCycle();
        ASSERT_EQ(Editor(index), &window) << "the editor stays open";
        EXPECT_EQ(window.TopRow(), top) << "at its scroll position";
        EXPECT_TRUE(HighlightedRows(window).empty()) << screen_.Dump();
        window.Close();
        IdleCycle();
    }
}

TEST_F(TrackingTest, EverySequenceEntryGetsANewTrackingEditor) {
    // Entries 0 and 1 hold the same one-row pattern.
    Song().sequence[0] = 2;
    // Break row 0 ends pattern 2 after its first row, so each of the first two moves of the Player
    // is a change of entry. The repeated pattern shows that a new editor depends on the entry and
    // not on the pattern number.
    Song().sequence[1] = 2;
    Song().sequence[2] = 3;
    Song().break_row[2] = 0;
    const uint8_t other = OpenPatternEditor(9, false);  // an ordinary editor stays as it is
    ASSERT_TRUE(PlaySequenceTracked(true, 0));
    ASSERT_EQ(Tracking().tracked_editor, 1);
    // A fresh editor has volume 15. Lowered to 14, this window can be told from a successor that
    // shows the same pattern.
    Editor(1)->ChangeVolume(-1);  // marks this window
    IdleCycle();
    ASSERT_NE(Editor(1), nullptr);
    EXPECT_EQ(Editor(1)->Editing().volume, 14) << "the start editor is not reopened";
    EXPECT_NE(StatusLine(*Editor(1)).find("Sequence No: 00"), std::string::npos)
        << StatusLine(*Editor(1));

    UntilThePlayerMoves();
    ASSERT_EQ(Player().order.load(), 1);
    IdleCycle();
    ASSERT_NE(Editor(1), nullptr);
    EXPECT_EQ(Editor(1)->PatternNumber(), 2);
    EXPECT_EQ(Editor(1)->Editing().volume, 15) << "a new editor for the same pattern";
    // The ordinary editor and one tracking editor: the one for entry 0 has been closed.
    EXPECT_EQ(OpenEditors(), 2);
    EXPECT_NE(StatusLine(*Editor(1)).find("Sequence No: 01"), std::string::npos)
        << StatusLine(*Editor(1));
    EXPECT_NE(StatusLine(*Editor(other)).find("Sequence No: 01"), std::string::npos)
        << StatusLine(*Editor(other));

    UntilThePlayerMoves();
    IdleCycle();
    EXPECT_EQ(Editor(1)->PatternNumber(), 3);
    EXPECT_EQ(OpenEditors(), 2);
    EXPECT_TRUE(VoxScopeShown());

    // Only the editor that the play opened goes away; the ordinary one stays and shows its octave
    // field again.
    StopPlay();
    IdleCycle();
    EXPECT_EQ(Editor(1), nullptr) << "Stop Play closes the tracking editor";
    EXPECT_EQ(song_window_->VoxScope(), nullptr);
    EXPECT_FALSE(VoxScopeShown()) << screen_.Dump();
    ASSERT_NE(Editor(other), nullptr);
    EXPECT_NE(StatusLine(*Editor(other)).find("Oct: "), std::string::npos)
        << StatusLine(*Editor(other));
}

TEST_F(TrackingTest, ATrackedPlayThatEndsByItselfIsStoppedAtTheNextIdleCycle) {
    // Without looping, the single entry ends after rows 0 to 2, well within the ten ticks allowed
    // below.
    Settings().loop_rippp = 0;
    Song().sequence[0] = 1;
    Song().break_row[1] = 2;
    ASSERT_TRUE(PlaySequenceTracked(true, 0));
    IdleCycle();
    for (int i = 0; i < 10 && Player().stopped.load() == 0; ++i) ASSERT_TRUE(Tick());
    ASSERT_EQ(Player().stopped.load(), 1);
    // The Player has stopped itself in a tick, but the windows stay until the idle cycle notices.
    EXPECT_NE(Editor(0), nullptr);
    IdleCycle();
    EXPECT_EQ(Tracking().tracked_editor, kNoTracking);
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_FALSE(VoxScopeShown());
    EXPECT_TRUE(PlaySequence(true, 0)) << "play can start again";
}

TEST_F(TrackingTest, AllSixEditorsInUseRefuseATrackedSequencePlay) {
    Song().sequence[0] = 1;
    // The table is filled from the lowest free entry, so pattern p lands in entry p and none is
    // left for a tracking editor.
    for (uint8_t p = 0; p < 6; ++p) ASSERT_EQ(OpenPatternEditor(p, false), p);
    EXPECT_FALSE(PlaySequenceTracked(true, 0));
    EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kWarning,
                                                      "Sorry, You can`t open up more pattern "
                                                      "editors."}}));
    IdleCycle();
    EXPECT_EQ(Player().stopped.load(), 1);
    EXPECT_EQ(song_window_->VoxScope(), nullptr);
    EXPECT_FALSE(VoxScopeShown());
    // A pattern play follows in one of the open editors.
    EXPECT_TRUE(PlayPatternTracked(true, 1, 0, 1));
}

// An untracked play opens no editor, yet the open ones swap their octave field for the sequence
// number, whatever pattern they show.
TEST_F(TrackingTest, OpenEditorsShowTheSequenceNumberWhileTheSequencePlays) {
    Song().sequence[0] = 1;
    Song().sequence[1] = 2;
    Song().break_row[1] = 0;
    const uint8_t index = OpenPatternEditor(2, false);
    IdleCycle();
    PatternEditorWindow& window = *Editor(index);
    EXPECT_NE(StatusLine(window).find("Oct: "), std::string::npos) << StatusLine(window);
    ASSERT_TRUE(PlaySequence(true, 0));
    IdleCycle();
    EXPECT_NE(StatusLine(window).find("Sequence No: 00"), std::string::npos) << StatusLine(window);
    EXPECT_EQ(StatusLine(window).find("Oct: "), std::string::npos) << StatusLine(window);
    UntilThePlayerMoves();
    IdleCycle();
    EXPECT_NE(StatusLine(window).find("Sequence No: 01"), std::string::npos) << StatusLine(window);
    StopPlay();
    IdleCycle();
    EXPECT_NE(StatusLine(window).find("Oct: "), std::string::npos) << StatusLine(window);
    // The frame line between the fields again: nothing of the sequence number is left.
    EXPECT_EQ(StatusLine(window).substr(0, 19), "\xC8\xCDOct: 02\xCD\xCD\xCDSam: 00");
    ASSERT_TRUE(PlayPattern(2));
    IdleCycle();
    EXPECT_NE(StatusLine(window).find("Oct: "), std::string::npos) << "a pattern play keeps them";
}

}  // namespace

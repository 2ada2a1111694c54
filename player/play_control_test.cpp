// Play starts and stops, offline and with the card thread running the interrupt; the windows
// of a tracked play are a recording display.
#include "player/play_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/notices.h"
#include "gus/gus_registers.h"
#include "platform/audio/silent_sink.h"
#include "platform/gf1/card_clock.h"
#include "player/player.h"
#include "player/player_state.h"
#include "player/player_test_machine.h"

namespace {

// Records what play control asks of the windows, as "open 5", "close 2", ...
class RecordingDisplay final : public TrackingDisplay {
  public:
    uint8_t OpenTrackingEditor(uint8_t pattern) override {
        calls.push_back("open " + std::to_string(pattern));
        // The index handed back is the fixed open_result, whatever pattern was asked for.
        return open_result;
    }
    void CloseEditor(uint8_t index) override { calls.push_back("close " + std::to_string(index)); }
    void RedrawEditor(uint8_t index) override {
        calls.push_back("redraw " + std::to_string(index));
    }
    void ScrollEditorToTop(uint8_t index) override {
        calls.push_back("top " + std::to_string(index));
    }
    void OpenVoxScope() override { calls.push_back("voxscope"); }
    void CloseVoxScope() override { calls.push_back("close voxscope"); }

    std::vector<std::string> calls;
    // Stands for the table index of the opened editor. A test sets it to kNoTracking to act out a
    // full editor table.
    uint8_t open_result = 3;
};

using Calls = std::vector<std::string>;

// Gives each test fresh tracking state and a recording display. Both the tracking state and the
// installed display pointer outlive a single test, so they are reset on the way in and on the way
// out.
class PlayControlTest : public PlayerMachineTest {
  protected:
    PlayControlTest() {
        Tracking() = {};
        InstallTrackingDisplay(&display_);
    }
    ~PlayControlTest() override {
        // The pointer is removed in the destructor body, while display_ still exists; members are
        // destroyed after the body has run.
        InstallTrackingDisplay(nullptr);
        Tracking() = {};
    }

    RecordingDisplay display_;
};

// Compared as a whole with the box FindPatternInSequence shows, so a change to the wording or line
// breaks there has to be made here too.
const char* const kNotInSequenceBox =
    "Could not find pattern in sequence.\nPlease place these pattern somewhere in\nthe sequence "
    "list.";

TEST_F(PlayControlTest, PlaySequenceStartsAtTheEntryOrRefuses) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().sequence[2] = 0;
    struct Case {
        bool from_start;
        uint8_t entry;
        uint8_t order;
    };
    // From the cursor: the entry, or entry 0 beyond the last order (2).
    for (const Case c : {Case{true, 2, 0}, Case{false, 2, 2}, Case{false, 3, 0}}) {
        // The previous pass left the Player running, and MayStart refuses unless stopped is 1.
        Player().stopped = 1;
        // Mode and row start out different from what is expected below, so the checks prove that
        // PlaySequence wrote them.
        Player().play_mode = kPatternMode;
        Player().row = 9;
        ASSERT_TRUE(PlaySequence(c.from_start, c.entry));
        EXPECT_EQ(Player().order.load(), c.order) << int{c.entry};
        EXPECT_EQ(Player().row.load(), 0);
        EXPECT_EQ(Player().play_mode.load(), kSequenceMode);
        // Entries 0 to 2 hold patterns, so the last order is 2. Asking for entry 3 gives 3 > 2 and
        // falls back to order 0, while entry 2 is taken as it is.
        EXPECT_EQ(Player().last_order, 2);
        EXPECT_EQ(Player().stopped.load(), 0);
    }
    // The last pass left stopped at 0. MayStart refuses before the checks that can show a box,
    // which is why no box is expected.
    EXPECT_FALSE(PlaySequence(true, 0)) << "refused while playing";
    EXPECT_TRUE(notices_.Boxes().empty());
}

TEST_F(PlayControlTest, EmptySequenceNeverPlaysAndChecksShowTheirMessage) {
    EXPECT_FALSE(PlaySequence(true, 0));
    EXPECT_EQ(
        notices_.Boxes(),
        (std::vector<Notice>{{NoticeKind::kError, "You have nothing in the sequence list."}}));
    // With the checks off, PrepareSequence's own test of entry 0 is what still refuses.
    Settings().sanity_checking = 0;
    EXPECT_FALSE(PlaySequence(true, 0)) << "the end marker never reaches the Player";
    EXPECT_EQ(Player().stopped.load(), 1);
    // PrepareSequence stores FindLastOrder's result before it runs the checks, so a refused play
    // still changes last_order.
    EXPECT_EQ(Player().last_order, 255);
    // Ticks after a refusal must not set the Player going.
    Ticks(3);
    EXPECT_EQ(Player().stopped.load(), 1);
}

TEST_F(PlayControlTest, StopPlayStopsEveryVoiceAndTheTimerGoesOn) {
    Song().sequence[0] = 0;
    for (int c = 0; c < kChannelCount; ++c) Note(0, 0, c, 24);
    SetSlotCommand(At(0, 0, 5), 4, 3);  // vibrato
    StartSequence();
    Ticks(2);
    // The voices have to be sounding first, or the checks after StopPlay would pass without
    // proving anything.
    for (int v = 0; v < kChannelCount; ++v) ASSERT_EQ(card_.voice(v).voice_control, 8) << v;
    StopPlay();
    EXPECT_EQ(Player().stopped.load(), 1);
    for (int v = 0; v < kChannelCount; ++v) {
        // The mask compares just the stop bits and leaves the other control bits free.
        EXPECT_EQ(card_.voice(v).voice_control & gus_reg::kVoiceStopped, gus_reg::kVoiceStopped);
    }
    // StopPlay writes no channel field itself. The effect and the vibrato position are cleared
    // through the card reset and timer restart that it calls.
    EXPECT_EQ(Player().channels[5].effect, kEffectNone);
    EXPECT_EQ(Player().channels[5].vibrato_position, 0);
    EXPECT_EQ(Player().channels[5].pitch, 8663) << "the pitch is kept for the next play";
    Ticks(5);
}

// The composer's arrangement: the card thread delivers the interrupt while the event loop
// starts, watches and stops plays, mutes channels and previews notes.
TEST_F(PlayControlTest, EventLoopAndCardThreadShareThePlayer) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().tempo[0] = Song().tempo[1] = 0;
    // The short first pattern brings order 1 round quickly, well within the wait below.
    Song().break_row[0] = 20;
    // Rows are even, so pattern 0 uses channels 0, 2, 4 and 6 and pattern 1 uses 1, 3, 5 and 7.
    // Row 6, for example, puts note 30 on channel 6 in pattern 0, and note 18 with command 6 on
    // channel 1 in pattern 1.
    for (int row = 0; row < 64; row += 2) {
        Note(0, row, row % 8, static_cast<uint8_t>(24 + row % 12));
        Note(1, row, (row + 3) % 8, static_cast<uint8_t>(12 + row % 12));
        SetSlotCommand(At(1, row, (row + 3) % 8), static_cast<uint8_t>(row % 8), 2);
    }
    audio::SilentSink sink;
    gf1::CardClock clock(machine_, card_);
    ASSERT_TRUE(clock.start(sink));
    // Polls the condition each millisecond for up to five seconds, so a Player that never advances
    // fails the test instead of hanging it. The condition is read once more at the end, and that
    // reading is the result.
    const auto wait_until = [](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(PlaySequence(true, 0));
        EXPECT_TRUE(wait_until([] { return Player().row.load() > 10; }));
        // Channel 3 has its notes in pattern 1, so it is switched off ahead of them and on again
        // once order 1 is reached. Both writes happen while the card thread is playing.
        Player().channel_switches[3] = 0;
        EXPECT_TRUE(wait_until([] { return Player().order.load() == 1; }));
        Player().channel_switches[3] = 1;
        StopPlay();
        EXPECT_EQ(Player().stopped.load(), 1);
        // Rounds 0, 1 and 2 preview on voices 0, 1 and 2. StopPlay has just silenced the voices,
        // so the looping voice 2 checked at the end comes from the last preview.
        PreviewNote(static_cast<uint8_t>(round), 0, 15, 31);
    }
    // The clock stops before the voice is read, so the check does not compete with the card
    // thread.
    clock.stop();
    EXPECT_EQ(card_.voice(2).voice_control, gus_reg::kVoiceLoop);
}

TEST_F(PlayControlTest, EntryZeroEndMarkRefusesWithItsMessageWhateverTheChecks) {
    Song().sequence[0] = kEndOfSequence;
    Song().sequence[1] = 0;  // a pattern further on: the sequence check passes
    for (const uint8_t checks : {1, 0}) {
        Settings().sanity_checking = checks;
        // Each pass must show exactly its own two boxes, one for each play form.
        notices_.log.clear();
        EXPECT_FALSE(PlaySequence(true, 0)) << int{checks};
        // Entry 1 does hold a pattern, but the end mark is looked for in entry 0 whichever entry
        // was selected.
        EXPECT_FALSE(PlaySequenceTracked(false, 1)) << int{checks};
        EXPECT_EQ(
            notices_.Boxes(),
            (std::vector<Notice>{{NoticeKind::kError, "You have nothing in the sequence list."},
                                 {NoticeKind::kError, "You have nothing in the sequence list."}}))
            << int{checks};
    }
    EXPECT_EQ(Player().stopped.load(), 1);
    // The refusal comes before OpenTrackingEditor is called, so no window is touched.
    EXPECT_TRUE(display_.calls.empty());
}

TEST_F(PlayControlTest, FindPatternInSequenceTakesTheFirstEntryAndNeverEntry127) {
    // Filling the list leaves no end mark in it, so entry 127 is missed because of the search
    // limit and not because the list ended earlier.
    Song().sequence.fill(9);
    Song().sequence[0] = 4;
    Song().sequence[5] = 7;
    Song().sequence[9] = 7;
    Song().sequence[127] = 2;
    EXPECT_EQ(FindPatternInSequence(4), 0);
    EXPECT_EQ(FindPatternInSequence(7), 5);
    // Entry 0 was overwritten with 4, which makes entry 1 the first to hold 9.
    EXPECT_EQ(FindPatternInSequence(9), 1);
    EXPECT_TRUE(notices_.Boxes().empty());
    EXPECT_EQ(FindPatternInSequence(2), 128) << "entry 127 is never played";
    // Pattern 0 is in no entry at all, so this lookup adds the second box.
    EXPECT_EQ(FindPatternInSequence(0), 128);
    EXPECT_EQ(notices_.Boxes(), (std::vector<Notice>{{NoticeKind::kError, kNotInSequenceBox},
                                                     {NoticeKind::kError, kNotInSequenceBox}}));
}

TEST_F(PlayControlTest, PlayPatternPlaysFromRowZeroThroughItsFirstEntry) {
    Song().sequence[0] = 1;
    Song().sequence[1] = 2;
    Song().sequence[2] = 2;
    Song().tempo[2] = 0;
    Note(2, 0, 0, 24);
    // A leftover row that PlayPattern has to reset to 0.
    Player().row = 30;
    ASSERT_TRUE(PlayPattern(2));
    EXPECT_EQ(Player().play_mode.load(), kPatternMode);
    // Pattern 2 is in entries 1 and 2; the first one wins.
    EXPECT_EQ(Player().order.load(), 1);
    EXPECT_EQ(Player().row.load(), 0);
    EXPECT_EQ(Player().stopped.load(), 0);
    Ticks(2);
    EXPECT_EQ(Player().order.load(), 1) << "pattern mode stays on its entry";
    EXPECT_EQ(card_.voice(0).voice_control, gus_reg::kVoiceLoop) << "row 0 was played";
    EXPECT_FALSE(PlayPattern(2)) << "refused while playing";
    // The last entry searched is 126, also past the end mark.
    StopPlay();
    // The entries between 2 and 126 are not filled in, and the search walks past them.
    Song().sequence[126] = 3;
    ASSERT_TRUE(PlayPattern(3));
    EXPECT_EQ(Player().order.load(), 126);
    EXPECT_TRUE(display_.calls.empty());
    EXPECT_TRUE(notices_.Boxes().empty());
}

// Refusals leave the Player stopped and the windows alone; only the pattern check speaks.
TEST_F(PlayControlTest, PatternPlaysRefuse) {
    Song().sequence[0] = 1;
    // One reason to refuse, with the boxes it should show. Each case is otherwise able to play, so
    // the refusal can be put down to that reason.
    struct Case {
        const char* what;
        uint8_t pattern;
        uint8_t tracked_editor;
        bool samples;
        std::vector<Notice> boxes;
    };
    const Case cases[] = {
        {"pattern in no entry", 3, kNoTracking, true, {{NoticeKind::kError, kNotInSequenceBox}}},
        {"no samples",
         1,
         kNoTracking,
         false,
         {{NoticeKind::kWarning, "You`ve got no samples loaded."}}},
        {"a tracking display still up", 1, 2, true, {}},
    };
    for (const Case& c : cases) {
        // Form 0 is the plain play, form 1 the tracked play from the top and form 2 the tracked
        // play from cursor row 7.
        for (int form = 0; form < 3; ++form) {
            Tracking().tracked_editor = c.tracked_editor;
            // Start and name are both rewritten on each pass, because the "no samples" case clears
            // them and the next case needs them back.
            Song().samples[0].start = c.samples ? kSampleBlock + 32 : kNoSample;
            Song().samples[0].name[0] = c.samples ? 's' : 0;
            notices_.log.clear();
            const bool played = form == 0   ? PlayPattern(c.pattern)
                                : form == 1 ? PlayPatternTracked(true, c.pattern, 0, 4)
                                            : PlayPatternTracked(false, c.pattern, 7, 4);
            EXPECT_FALSE(played) << c.what << ", form " << form;
            EXPECT_EQ(notices_.Boxes(), c.boxes) << c.what << ", form " << form;
            // A refused play must leave an existing tracking display as it was: editor 2 stays
            // recorded, and editor 4 does not replace it.
            EXPECT_EQ(Tracking().tracked_editor, c.tracked_editor) << c.what;
            EXPECT_EQ(Player().stopped.load(), 1) << c.what;
        }
    }
    EXPECT_TRUE(display_.calls.empty());
}

TEST_F(PlayControlTest, PlayPatternTrackedStartsAtRowZeroOrTheCursorOrTheBreakRow) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 6;
    Song().break_row[6] = 20;
    Song().tempo[6] = 9;
    // The start asked for, then the row, tempo and window calls it should give.
    struct Case {
        bool from_start;
        uint8_t cursor_row;
        uint8_t row;
        uint8_t tempo;  // the Player's tempo at the start
        Calls calls;
    };
    // Away from the top, the row is the smaller of cursor and break row: 12 stays 12, while 21 and
    // 63 become 20. The tempo 9 is then taken at once; a start from the top leaves the Player's 2
    // alone.
    const Case cases[] = {
        {true, 12, 0, 2, {"top 4"}},  // row 0 takes the tempo when it is read
        {false, 12, 12, 9, {}},      {false, 20, 20, 9, {}},
        {false, 21, 20, 9, {}},  // below the break row
        {false, 63, 20, 9, {}},
    };
    for (const Case& c : cases) {
        // Differs from the pattern's tempo of 9, so the two kinds of start can be told apart.
        Player().tempo = 2;
        display_.calls.clear();
        ASSERT_TRUE(PlayPatternTracked(c.from_start, 6, c.cursor_row, 4)) << int{c.cursor_row};
        EXPECT_EQ(Player().play_mode.load(), kPatternMode);
        EXPECT_EQ(Player().order.load(), 1);
        EXPECT_EQ(Player().row.load(), c.row) << int{c.cursor_row};
        EXPECT_EQ(Player().tempo, c.tempo) << int{c.cursor_row};
        EXPECT_EQ(Tracking().tracked_editor, 4);
        EXPECT_EQ(Tracking().play_order, 1);
        EXPECT_EQ(Tracking().play_row, c.row);
        EXPECT_EQ(Tracking().shown_row, c.row) << "nothing is highlighted before the row is read";
        EXPECT_EQ(display_.calls, c.calls) << int{c.cursor_row};
        EXPECT_EQ(Player().stopped.load(), 0);
        // Needed before the next pass: it sets stopped and clears tracked_editor, and MayStart
        // demands both.
        StopPlay();
        EXPECT_EQ(display_.calls.back(), "redraw 4") << "the editor stays open";
    }
}

// From the break row the Player plays that row and then, looping, starts again at row 0.
TEST_F(PlayControlTest, TrackFromBelowTheBreakRowPlaysTheBreakRowThenRowZero) {
    Song().sequence[0] = 6;
    Song().break_row[6] = 20;
    Song().tempo[6] = 0;
    Note(6, 20, 1, 24);
    Note(6, 0, 2, 24);
    // Cursor row 40 lies below break row 20, so play starts at row 20.
    ASSERT_TRUE(PlayPatternTracked(false, 6, 40, 0));
    Player().tick_counter = 0;  // the row comes on the first tick at tempo 0
    ASSERT_TRUE(Tick());
    EXPECT_EQ(card_.voice(1).voice_control, gus_reg::kVoiceLoop) << "the break row was played";
    // Voice 2 has its note in row 0, which has not been read yet.
    EXPECT_EQ(card_.voice(2).voice_control & gus_reg::kVoiceStopped, gus_reg::kVoiceStopped);
    // row names the next row to read, so it has already wrapped from 20 to 0.
    EXPECT_EQ(Player().row.load(), 0);
    ASSERT_TRUE(Tick());
    EXPECT_EQ(card_.voice(2).voice_control, gus_reg::kVoiceLoop);
    EXPECT_EQ(Player().row.load(), 1);
}

TEST_F(PlayControlTest, PlaySequenceTrackedOpensTheEditorAndTheVoxScope) {
    Song().sequence[0] = 3;
    Song().sequence[1] = 5;
    // The start asked for, the order it should give and the recorded call that opens that order's
    // pattern. Entry 2 lies beyond last order 1, so it falls back to order 0 and pattern 3.
    struct Case {
        bool from_start;
        uint8_t entry;
        uint8_t order;
        const char* pattern;
    };
    for (const Case c :
         {Case{true, 1, 0, "open 3"}, Case{false, 1, 1, "open 5"}, Case{false, 2, 0, "open 3"}}) {
        display_.calls.clear();
        ASSERT_TRUE(PlaySequenceTracked(c.from_start, c.entry));
        // The editor is opened first because a failure there refuses the play, and the VoxScope
        // must not be left open by it.
        EXPECT_EQ(display_.calls, (Calls{c.pattern, "voxscope"}));
        EXPECT_EQ(Player().play_mode.load(), kSequenceMode);
        EXPECT_EQ(Player().order.load(), c.order);
        EXPECT_EQ(Player().row.load(), 0);
        EXPECT_EQ(Player().stopped.load(), 0);
        // This 3 is the display's open_result; it matches pattern 3 of entry 0 by coincidence.
        EXPECT_EQ(Tracking().tracked_editor, 3);
        EXPECT_EQ(Tracking().play_order, c.order);
        EXPECT_EQ(Tracking().shown_order, c.order);
        EXPECT_EQ(Tracking().play_row, 0);
        EXPECT_EQ(Tracking().shown_row, 1) << "the first idle cycle highlights row 0";
        EXPECT_FALSE(PlaySequenceTracked(true, 0)) << "refused while playing";
        // Drops the opening calls, so the list compared next holds just what StopPlay asked for.
        display_.calls.clear();
        StopPlay();
        EXPECT_EQ(display_.calls, (Calls{"close voxscope", "close 3"}));
        EXPECT_EQ(Tracking().tracked_editor, kNoTracking);
        EXPECT_EQ(Player().stopped.load(), 1);
    }
}

TEST_F(PlayControlTest, TrackedSequencePlayNeedsAnEditor) {
    Song().sequence[0] = 3;
    display_.open_result = kNoTracking;  // all six entries in use: the editor said so
    EXPECT_FALSE(PlaySequenceTracked(true, 0));
    // The VoxScope call is absent because the play returns as soon as no editor index comes back.
    EXPECT_EQ(display_.calls, (Calls{"open 3"}));
    // The failed open stored kNoTracking itself, so later plays are not held up by this refusal.
    EXPECT_EQ(Tracking().tracked_editor, kNoTracking);
    EXPECT_EQ(Player().stopped.load(), 1);
    Ticks(3);
    EXPECT_EQ(Player().stopped.load(), 1);
    InstallTrackingDisplay(nullptr);
    EXPECT_FALSE(PlaySequenceTracked(true, 0)) << "no windows to follow the play";
    EXPECT_FALSE(PlayPatternTracked(true, 3, 0, 0));
    EXPECT_EQ(Player().stopped.load(), 1);
}

// Between the Player stopping by itself and the next idle cycle the tracking display is still
// up: no play starts over it, Stop Play clears it.
TEST_F(PlayControlTest, PlaysWaitForAnEndedTrackedPlayToBeStopped) {
    Song().sequence[0] = 0;
    // Tempo 0 with break row 1 gives a pattern of two rows, one tick each. With looping off the
    // Player then stops by itself within the three ticks below.
    Song().tempo[0] = 0;
    Song().break_row[0] = 1;
    Settings().loop_rippp = 0;
    ASSERT_TRUE(PlaySequenceTracked(true, 0));
    Player().tick_counter = 0;
    Ticks(3);
    ASSERT_EQ(Player().stopped.load(), 1);
    ASSERT_EQ(Tracking().tracked_editor, 3);
    // stopped is already 1 here, so the four refusals rest on tracked_editor alone.
    EXPECT_FALSE(PlaySequence(true, 0));
    EXPECT_FALSE(PlaySequenceTracked(true, 0));
    EXPECT_FALSE(PlayPattern(0));
    EXPECT_FALSE(PlayPatternTracked(true, 0, 0, 1));
    EXPECT_EQ(display_.calls, (Calls{"open 0", "voxscope"}));
    // Even with the Player already stopped, StopPlay goes on to end tracking. The mode is still
    // sequence mode, so it closes both windows.
    StopPlay();
    EXPECT_EQ(display_.calls, (Calls{"open 0", "voxscope", "close voxscope", "close 3"}));
    EXPECT_TRUE(PlaySequence(true, 0));
    EXPECT_TRUE(notices_.Boxes().empty());
}

}  // namespace

// Row timing and the play position: tempo, break rows, sequence and pattern mode, loop option.
#include "player/player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "player/player_test_machine.h"

namespace {

using PlayerRowTest = PlayerMachineTest;

struct TempoCase {
    uint8_t tempo;
    int ticks_per_row;
};

class PlayerTempoTest : public PlayerMachineTest,
                        public ::testing::WithParamInterface<TempoCase> {};

TEST_P(PlayerTempoTest, ReadsARowEveryLimitPlusOneTicks) {
    const TempoCase c = GetParam();
    Song().sequence[0] = 0;
    Song().tempo[0] = c.tempo;
    StartSequence();
    // After program start the tick counter and tempo are 0: row 0 comes on the first tick.
    const int n = c.ticks_per_row;
    EXPECT_EQ(RowChangeTicks(1 + 3 * n), (std::vector<int>{1, 1 + n, 1 + 2 * n, 1 + 3 * n}))
        << "tempo " << int{c.tempo};
}

// Every tempo: tempo 8 to 9 steps by two ticks; a tempo above 15 plays as 15.
INSTANTIATE_TEST_SUITE_P(Tempos, PlayerTempoTest,
                         ::testing::Values(TempoCase{0, 1}, TempoCase{1, 3}, TempoCase{2, 6},
                                           TempoCase{3, 9}, TempoCase{4, 12}, TempoCase{5, 15},
                                           TempoCase{6, 18}, TempoCase{7, 21}, TempoCase{8, 25},
                                           TempoCase{9, 27}, TempoCase{10, 30}, TempoCase{11, 34},
                                           TempoCase{12, 37}, TempoCase{13, 42}, TempoCase{14, 45},
                                           TempoCase{15, 48}, TempoCase{20, 48}));

TEST_F(PlayerRowTest, BreakRowEndsThePatternAfterItIsRead) {
    struct Case {
        uint8_t break_row;
        int rows_played;
    };
    // Break row 0 makes a one-row pattern; a break row above 63 plays as 63.
    for (const Case c : {Case{0, 1}, Case{5, 6}, Case{200, 64}}) {
        SetPlayerDefaults();
        Song().sequence[0] = 0;
        Song().sequence[1] = 1;
        Song().tempo[0] = 0;
        Song().break_row[0] = c.break_row;
        StartSequence();
        Ticks(c.rows_played - 1);
        EXPECT_EQ(Player().order.load(), 0) << "break row " << int{c.break_row};
        EXPECT_EQ(Player().row.load(), c.rows_played - 1);
        Ticks(1);
        EXPECT_EQ(Player().order.load(), 1) << "break row " << int{c.break_row};
        EXPECT_EQ(Player().row.load(), 0);
    }
}

TEST_F(PlayerRowTest, SequenceEndWithLoopOffReadsTheBreakRowThenStops) {
    Settings().loop_rippp = 0;
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().loop_order = 1;
    Song().tempo[0] = Song().tempo[1] = 0;
    Song().break_row[0] = 0;
    Song().break_row[1] = 2;
    Note(1, 2, 0, 24);
    StartSequence();
    Ticks(3);
    EXPECT_EQ(Player().stopped.load(), 0);
    const auto controls = ValuesOf(VoiceWritesDuring(1, 0), gf1::reg::kVoiceControl);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls.back(), gus_reg::kVoiceLoop) << "the break row's note starts";
    EXPECT_EQ(Player().stopped.load(), 1);
    EXPECT_EQ(Player().order.load(), 1);
    EXPECT_EQ(Player().row.load(), 0);
    EXPECT_TRUE(VoiceWritesDuring(20, 0).empty()) << "a stopped Player writes nothing";
    EXPECT_EQ(card_.voice(0).voice_control & 0x03, 0) << "the note goes on sounding";
}

TEST_F(PlayerRowTest, SequenceEndWithLoopOnGoesOnAtTheLoopOrderWithItsTempo) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().sequence[2] = 2;
    Song().loop_order = 1;
    Song().tempo[0] = Song().tempo[2] = 0;
    Song().tempo[1] = 3;  // 9 ticks a row
    Song().break_row[0] = Song().break_row[1] = Song().break_row[2] = 0;
    StartSequence();
    // t1 entry 0, t2 entry 1 (tempo 3), t11 entry 2 (tempo 0), t12 entry 1 again (tempo 3).
    EXPECT_EQ(RowChangeTicks(12), (std::vector<int>{1, 2, 11, 12}));
    EXPECT_EQ(Player().stopped.load(), 0);
    EXPECT_EQ(Player().order.load(), 2);
    EXPECT_EQ(Player().tempo, 3);
    EXPECT_EQ(RowChangeTicks(9), (std::vector<int>{9}));
    EXPECT_EQ(Player().order.load(), 1);
}

TEST_F(PlayerRowTest, LoopOrderThatCannotPlayContinuesAtEntryZero) {
    struct Case {
        uint8_t loop_order;
        uint8_t continues_at;
    };
    // Entry 5 holds the end marker, entry 127 never plays, 200 lies beyond the list.
    for (const Case c : {Case{1, 1}, Case{5, 0}, Case{127, 0}, Case{200, 0}, Case{3, 3}}) {
        for (uint8_t loop : {uint8_t{1}, uint8_t{0}}) {
            SetPlayerDefaults();
            Settings().loop_rippp = loop;
            ClearSequence();
            Song().sequence[0] = 0;
            Song().sequence[1] = 1;
            Song().sequence[3] = 2;  // left behind the end marker
            Song().sequence[127] = 3;
            Song().loop_order = c.loop_order;
            for (int p = 0; p < 4; ++p) {
                Song().tempo[p] = 0;
                Song().break_row[p] = 0;
            }
            StartSequence();
            Ticks(2);
            EXPECT_EQ(Player().order.load(), c.continues_at) << "loop order " << int{c.loop_order};
            EXPECT_EQ(Player().stopped.load(), loop ? 0 : 1);
        }
    }
}

// Sits over the card's GF1 ports and notes the Player's stopped flag at every access.
class StoppedFlagSpy final : public pc::PortDevice {
  public:
    explicit StoppedFlagSpy(gf1::Card& card) : card_(card) {}
    uint8_t in8(pc::Port port) override {
        Note();
        return card_.in8(port);
    }
    void out8(pc::Port port, uint8_t value) override {
        Note();
        card_.out8(port, value);
    }
    uint16_t in16(pc::Port port) override {
        Note();
        return card_.in16(port);
    }
    void out16(pc::Port port, uint16_t value) override {
        Note();
        card_.out16(port, value);
    }
    int accesses = 0;
    int accesses_while_stopped = 0;

  private:
    void Note() {
        ++accesses;
        if (Player().stopped.load() != 0) ++accesses_while_stopped;
    }
    gf1::Card& card_;
};

// Once the event loop sees stopped it may start the next play or edit the Song: the handler
// must be done with the card, the play position and the Song by then.
TEST_F(PlayerRowTest, PlayThatEndsIsStoppedOnlyAfterTheTicksLastAccess) {
    struct Case {
        uint8_t play_mode;
        uint8_t order;
    };
    // Sequence end, pattern end, and an order without a pattern.
    for (const Case c : {Case{kSequenceMode, 0}, Case{kPatternMode, 0}, Case{kPatternMode, 1}}) {
        SetPlayerDefaults();
        Settings().loop_rippp = 0;
        ClearPatterns();
        Song().sequence[0] = 0;
        Song().tempo[0] = 0;
        Song().break_row[0] = 1;
        Note(0, 0, 0, 24);
        SetSlotCommand(At(0, 0, 0), 0, 1);  // a slide that writes on every tick
        if (c.play_mode == kSequenceMode) {
            StartSequence();
        } else {
            StartPattern(c.order);
        }
        Ticks(c.order == 0 ? 1 : 0);
        StoppedFlagSpy spy(card_);
        machine_.bus().map(GusPorts().voice_select, GusPorts().data_high, &spy);
        Ticks(1);
        machine_.bus().unmap(&spy);
        EXPECT_EQ(Player().stopped.load(), 1)
            << "mode " << int{c.play_mode} << " order " << int{c.order};
        EXPECT_GT(spy.accesses, 0);
        EXPECT_EQ(spy.accesses_while_stopped, 0)
            << "mode " << int{c.play_mode} << " order " << int{c.order};
    }
}

TEST_F(PlayerRowTest, PatternModeRepeatsWithLoopOnAndStopsAtTheBreakRowWithLoopOff) {
    Song().sequence[0] = 2;
    Song().sequence[1] = 5;
    Song().tempo[5] = 2;  // 6 ticks a row
    Song().break_row[5] = 1;
    SetSlotCommand(At(5, 1, 3), 5, 0);  // f0: the repeat's row 0 reads tempo 2 again
    StartPattern(1);
    EXPECT_EQ(RowChangeTicks(14), (std::vector<int>{1, 7, 8, 14}));
    EXPECT_EQ(Player().order.load(), 1);

    Settings().loop_rippp = 0;
    SetPlayerDefaults();
    StartPattern(1);
    Ticks(6);
    EXPECT_EQ(Player().stopped.load(), 0);
    Ticks(1);
    EXPECT_EQ(Player().stopped.load(), 1);
    EXPECT_EQ(Player().row.load(), 1) << "the row stays at the break row";
    EXPECT_EQ(Player().order.load(), 1);
}

TEST_F(PlayerRowTest, TempoCommandLastsUntilTheNextRowZero) {
    Song().sequence[0] = 0;
    Song().sequence[1] = 1;
    Song().tempo[0] = Song().tempo[1] = 2;  // 6 ticks a row
    Song().break_row[0] = 3;
    Note(0, 1, 4, 30);
    SetSlotCommand(At(0, 1, 4), 5, 0);
    StartSequence();
    EXPECT_EQ(RowChangeTicks(16), (std::vector<int>{1, 7, 8, 9, 10, 16}));
}

TEST_F(PlayerRowTest, TempoAndBreakRowBelongToThePatternNumber) {
    Settings().loop_rippp = 0;
    Song().sequence[0] = 3;
    Song().sequence[1] = 3;
    Song().tempo[3] = 1;  // 3 ticks a row
    Song().break_row[3] = 1;
    StartSequence();
    EXPECT_EQ(RowChangeTicks(12), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(Player().stopped.load(), 1);
}

// Whatever tick count and tempo the last play left, every play reads row 0 on its first tick,
// so a play's first sound comes the same time after its start.
TEST_F(PlayerRowTest, EveryPlayReadsRowZeroOnItsFirstTick) {
    Song().sequence[0] = 0;
    Song().tempo[0] = 15;
    StartSequence();
    Ticks(1 + 10);  // row 0, then 10 ticks into it
    EXPECT_FALSE(PlaySequence(false, 0)) << "refused while playing";
    Player().stopped = 1;
    Song().tempo[0] = 0;
    StartSequence();
    // The tempo is still 15 and the counter at 10, yet row 0 comes on the first tick.
    EXPECT_EQ(RowChangeTicks(3), (std::vector<int>{1, 2, 3}));
}

TEST_F(PlayerRowTest, AnOrderWithoutAPatternStopsThePlayer) {
    Song().sequence[0] = 0;  // entry 1 holds the end marker
    StartPattern(1);
    EXPECT_TRUE(VoiceWritesDuring(1, 0).empty());
    EXPECT_EQ(Player().stopped.load(), 1);
}

// Play control keeps the row within the break row; should a row beyond it reach the Player, it
// plays as the break row and never reads past the pattern.
TEST_F(PlayerRowTest, ARowBeyondTheBreakRowPlaysAsTheBreakRow) {
    for (const uint8_t start_row : {uint8_t{40}, uint8_t{64}, uint8_t{200}}) {
        SetPlayerDefaults();
        ClearPatterns();
        Song().sequence[0] = 0;
        Song().tempo[0] = 0;
        Song().break_row[0] = 10;
        Note(0, 10, 0, 24);
        StartPattern(0);
        Player().row = start_row;
        const auto writes = VoiceWritesDuring(1, 0);
        const auto controls = ValuesOf(writes, gf1::reg::kVoiceControl);
        ASSERT_FALSE(controls.empty()) << "row " << int{start_row};
        EXPECT_EQ(controls.back(), gus_reg::kVoiceLoop) << "the break row's note starts";
        EXPECT_EQ(Player().row.load(), 0) << "row " << int{start_row};
        EXPECT_EQ(Player().stopped.load(), 0);
    }
}

// A row that starts eight notes keeps the handler busy past the next timer expiry; that tick
// comes late but is not lost, so rows keep the tempo's length.
TEST_F(PlayerRowTest, RowsThatStartEightNotesKeepTheTempo) {
    constexpr int kRows = 64;
    constexpr int kTicksPerRow = 12;            // tempo 4
    constexpr double kFramesPerTick = 465.696;  // 10.56 ms at 44100 Hz
    Settings().loop_rippp = 0;
    Song().sequence[0] = 0;
    Song().tempo[0] = 4;
    Song().break_row[0] = kRows - 1;
    for (int row = 0; row < kRows; ++row)
        for (int channel = 0; channel < kChannelCount; ++channel)
            Note(0, row, channel, 24 + row % 12);
    StartSequence();
    std::vector<uint64_t> row_frames;  // card time after each row read
    for (int tick = 0; tick < 2 * kRows * kTicksPerRow && Player().stopped.load() == 0; ++tick) {
        const uint8_t row = Player().row.load();
        ASSERT_TRUE(Tick());
        if (Player().row.load() != row || Player().stopped.load() != 0)
            row_frames.push_back(card_.frames_elapsed());
    }
    ASSERT_EQ(row_frames.size(), static_cast<size_t>(kRows));
    const double expected = (kRows - 1) * kTicksPerRow * kFramesPerTick;
    const double measured = static_cast<double>(row_frames.back() - row_frames.front());
    EXPECT_NEAR(measured, expected, kFramesPerTick);
}

// The timer interrupt's handler, counting the rows it steps.
struct RowStepCounter {
    int steps = 0;
    static void Handler(void* context) {
        const uint8_t row = Player().row.load();
        const uint8_t order = Player().order.load();
        PlayerInterrupt(nullptr);
        if (Player().row.load() != row || Player().order.load() != order)
            ++static_cast<RowStepCounter*>(context)->steps;
    }
};

// At tempo 0 every tick reads a row; eight note starts a row need more card time than a tick.
// Each tick then comes late, after the clock has had its turn: the handler never runs back to
// back with itself, no rendered frame is lost, and the song plays all its rows.
TEST_F(PlayerRowTest, TicksLongerThanTheTimerPeriodComeLateAndThePlayGoesOn) {
    constexpr int kRows = 4 * 64;  // sequence 0, 0, 0, 0
    for (const uint8_t loop : {0, 1}) {
        SetPlayerDefaults();
        drained_.clear();
        Settings().loop_rippp = loop;
        for (int e = 0; e < 4; ++e) Song().sequence[e] = 0;
        Song().sequence[4] = kEndOfSequence;
        Song().tempo[0] = 0;
        Song().break_row[0] = 63;
        for (int row = 0; row < 64; ++row)
            for (int channel = 0; channel < kChannelCount; ++channel) Note(0, row, channel, 24);
        RowStepCounter counter;
        machine_.vectors().set(IrqVectorTable[kIrq], {&RowStepCounter::Handler, &counter});
        const uint64_t start = card_.frames_elapsed();
        StartSequence();
        const int ticks = loop ? kRows + 10 : 2 * kRows;
        int delivered = 0;
        while (delivered < ticks && Player().stopped.load() == 0) {
            const int before = counter.steps;
            ASSERT_TRUE(Tick()) << "loop " << int{loop};
            ++delivered;
            ASSERT_EQ(counter.steps, before + 1) << "one row a tick; loop " << int{loop};
        }
        EXPECT_EQ(counter.steps, loop ? kRows + 10 : kRows) << "loop " << int{loop};
        EXPECT_EQ(Player().stopped.load(), loop ? 0 : 1);
        // The ticks came late: more card time than 256 timer periods of 10.56 ms.
        const uint64_t elapsed = card_.frames_elapsed() - start;
        EXPECT_GT(elapsed, static_cast<uint64_t>(kRows * 465.696)) << "loop " << int{loop};
        // Every frame of that card time reached the output.
        EXPECT_EQ(drained_.size(), elapsed) << "loop " << int{loop};
        StopPlay();
    }
    machine_.vectors().set(IrqVectorTable[kIrq], {&PlayerInterrupt, nullptr});
}

// The rate at which a note plays its sample, measured from the rendered sound: the sample is a
// sine with a 64-byte period, so the rate is 64 x the tone's frequency.
class PlayerPitchTest : public PlayerMachineTest {
  protected:
    double MeasuredRate(uint8_t note) {
        PreviewNote(0, 0, 15, note);
        drained_.clear();
        Ticks(190);  // about two seconds
        // Rising zero crossings of the left side, placed between frames by interpolation.
        std::vector<double> crossings;
        for (size_t i = 1; i < drained_.size(); ++i) {
            const double a = drained_[i - 1].left;
            const double b = drained_[i].left;
            if (a < 0 && b >= 0) crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
        }
        if (crossings.size() < 3) return 0;
        // The first crossing can fall inside the volume ramp.
        const double cycles = static_cast<double>(crossings.size() - 2);
        return 64 * cycles / (crossings.back() - crossings[1]) * 44100;
    }
};

TEST_F(PlayerPitchTest, NotesPlayAtTheirFrequencyRegistersRate) {
    struct Case {
        uint8_t note;
        uint16_t pitch;
    };
    // C-1, C-2, C-3, C-5; C-1 and C-5 have odd frequency values (47 and 755).
    for (const Case c : {Case{0, 2166}, Case{12, 4332}, Case{24, 8663}, Case{48, 34730}}) {
        const double expected = (c.pitch / 46) / 1024.0 * 44100;
        const double cents = 1200 * std::log2(MeasuredRate(c.note) / expected);
        EXPECT_LT(std::abs(cents), 3.0) << "note " << int{c.note} << " plays " << cents
                                        << " cents from " << expected << " samples per second";
    }
}

}  // namespace

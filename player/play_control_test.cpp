// PlaySequence and StopPlay, offline and with the card thread running the interrupt.
#include "player/play_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/notices.h"
#include "gus/gus_registers.h"
#include "platform/audio/silent_sink.h"
#include "platform/gf1/card_clock.h"
#include "player/player.h"
#include "player/player_state.h"
#include "player/player_test_machine.h"

namespace {

using PlayControlTest = PlayerMachineTest;

TEST_F(PlayControlTest, PlaySequenceStartsAtTheEntryOrRefuses) {
    Song.sequence[0] = 0;
    Song.sequence[1] = 1;
    Song.sequence[2] = 0;
    struct Case {
        bool from_start;
        uint8_t entry;
        uint8_t order;
    };
    // From the cursor: the entry, or entry 0 beyond the last order (2).
    for (const Case c : {Case{true, 2, 0}, Case{false, 2, 2}, Case{false, 3, 0}}) {
        Player.stopped = 1;
        Player.play_mode = kPatternMode;
        Player.row = 9;
        ASSERT_TRUE(PlaySequence(c.from_start, c.entry));
        EXPECT_EQ(Player.order.load(), c.order) << int{c.entry};
        EXPECT_EQ(Player.row.load(), 0);
        EXPECT_EQ(Player.play_mode.load(), kSequenceMode);
        EXPECT_EQ(Player.last_order, 2);
        EXPECT_EQ(Player.stopped.load(), 0);
    }
    EXPECT_FALSE(PlaySequence(true, 0)) << "refused while playing";
    EXPECT_TRUE(notices_.Boxes().empty());
}

TEST_F(PlayControlTest, EmptySequenceNeverPlaysAndChecksShowTheirMessage) {
    EXPECT_FALSE(PlaySequence(true, 0));
    EXPECT_EQ(
        notices_.Boxes(),
        (std::vector<Notice>{{NoticeKind::kError, "You have nothing in the sequence list."}}));
    Settings.sanity_checking = 0;
    EXPECT_FALSE(PlaySequence(true, 0)) << "the end marker never reaches the Player";
    EXPECT_EQ(Player.stopped.load(), 1);
    EXPECT_EQ(Player.last_order, 255);
    Ticks(3);
    EXPECT_EQ(Player.stopped.load(), 1);
}

TEST_F(PlayControlTest, StopPlayStopsEveryVoiceAndTheTimerGoesOn) {
    Song.sequence[0] = 0;
    for (int c = 0; c < kChannelCount; ++c) Note(0, 0, c, 24);
    SetSlotCommand(At(0, 0, 5), 4, 3);  // vibrato
    StartSequence();
    Ticks(2);
    for (int v = 0; v < kChannelCount; ++v) ASSERT_EQ(card_.voice(v).voice_control, 8) << v;
    StopPlay();
    EXPECT_EQ(Player.stopped.load(), 1);
    for (int v = 0; v < kChannelCount; ++v) {
        EXPECT_EQ(card_.voice(v).voice_control & gus_reg::kVoiceStopped, gus_reg::kVoiceStopped);
    }
    EXPECT_EQ(Player.channels[5].effect, kEffectNone);
    EXPECT_EQ(Player.channels[5].vibrato_position, 0);
    EXPECT_EQ(Player.channels[5].pitch, 8663) << "the pitch is kept for the next play";
    Ticks(5);
}

// The composer's arrangement: the card thread delivers the interrupt while the event loop
// starts, watches and stops plays, mutes channels and previews notes.
TEST_F(PlayControlTest, EventLoopAndCardThreadShareThePlayer) {
    Song.sequence[0] = 0;
    Song.sequence[1] = 1;
    Song.tempo[0] = Song.tempo[1] = 0;
    Song.break_row[0] = 20;
    for (int row = 0; row < 64; row += 2) {
        Note(0, row, row % 8, static_cast<uint8_t>(24 + row % 12));
        Note(1, row, (row + 3) % 8, static_cast<uint8_t>(12 + row % 12));
        SetSlotCommand(At(1, row, (row + 3) % 8), static_cast<uint8_t>(row % 8), 2);
    }
    audio::SilentSink sink;
    gf1::CardClock clock(machine_, card_);
    ASSERT_TRUE(clock.start(sink));
    const auto wait_until = [](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(PlaySequence(true, 0));
        EXPECT_TRUE(wait_until([] { return Player.row.load() > 10; }));
        Player.channel_switches[3] = 0;
        EXPECT_TRUE(wait_until([] { return Player.order.load() == 1; }));
        Player.channel_switches[3] = 1;
        StopPlay();
        EXPECT_EQ(Player.stopped.load(), 1);
        PreviewNote(static_cast<uint8_t>(round), 0, 15, 31);
    }
    clock.stop();
    EXPECT_EQ(card_.voice(2).voice_control, gus_reg::kVoiceLoop);
}

}  // namespace

#pragma once
// Test fixture: a fresh session, an offline virtual PC with a card in a card session (the
// Player on the card's interrupt as start-up hooks it), a cleared Song with one looping sample in
// card memory, and helpers to step card time tick by tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/pc/machine.h"
#include "player/card_session.h"
#include "player/player_parts.h"
#include "song/song.h"

class PlayerMachine {
  protected:
    static constexpr uint16_t kBasePort = gf1::kDefaultBasePort;
    static constexpr uint8_t kIrq = gf1::kDefaultIrq;
    // Sample 0: a looping 8-bit sine, 64-byte period.
    static constexpr int32_t kSampleBlock = 128;
    static constexpr int kSampleBytes = 64 * 16 + 64;

    // Needs the session built before it.
    PlayerMachine();
    ~PlayerMachine();

    // Runs card time up to and including the next timer interrupt; false if none came within a
    // second of card time.
    bool Tick();
    void Ticks(int n);
    // Runs n ticks and returns the voice-register writes they made for voice (0..7).
    std::vector<gf1::RegisterWrite> VoiceWritesDuring(int n, uint8_t voice);
    // The ticks (1-based, counted from now) on which the Player's row changes, over n ticks.
    std::vector<int> RowChangeTicks(int n);

    // Pattern mode on order `order` from row 0, the way play control starts a play.
    void StartPattern(uint8_t order);
    // Sequence mode from entry 0 through PlaySequence.
    void StartSequence();

    Slot& At(int pattern, int row, int channel) {
        return Song().patterns[pattern]->At(row, channel);
    }
    void Note(int pattern, int row, int channel, uint8_t note, uint8_t sample = 0,
              uint8_t volume = 15);

    pc::TestDos dos_;
    pc::Machine machine_{dos_};
    audio::FrameFifo fifo_{gf1::kOutputFifoFrames};
    gf1::Card card_{machine_, gf1::CardSetting{kBasePort, 1024}, fifo_};
    RecordingNotices notices_;
    std::vector<audio::Frame> drained_;

  private:
    SteppedCardClock stepped_;
    std::unique_ptr<CardSession> card_session_;
};

// The player layer's fixture; a higher layer's fixture builds its own session before the
// PlayerMachine.
class PlayerMachineTest : public SessionTest<PlayerLayers>, public PlayerMachine {};

// Voice writes of one register, in order.
std::vector<uint16_t> ValuesOf(const std::vector<gf1::RegisterWrite>& writes, uint8_t number);

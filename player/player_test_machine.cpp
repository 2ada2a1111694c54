/*
 * Drives the Player in card time: rendering the card lets its timer expire, and servicing the
 * machine's interrupts then runs the handler. Tick is the base step; the other helpers repeat it
 * and compare Player state or logged card writes around it. Rendered sound gathers in drained_
 * until a test clears it.
 */
#include "player/player_test_machine.h"

#include <cmath>
#include <numbers>

#include "gus/gus_ports.h"
#include "player/play_control.h"
#include "player/player.h"
#include "player/player_state.h"

namespace {
// Shorter than a tick's 465.696 frames, so one chunk cannot span two timer periods.
constexpr size_t kRenderChunk = 256;
constexpr uint64_t kOneSecondFrames = 44100;
}  // namespace

// Makes the machine current before the card session is built on it; the sample upload comes after,
// once the session has its card.
PlayerMachine::PlayerMachine() {
    pc::UseMachine(&machine_);
    card_session_ = std::make_unique<CardSession>(
        kBasePort, kIrq, pc::InterruptVector{&PlayerInterrupt, nullptr}, stepped_);
    EXPECT_TRUE(card_session_->HasCard());

    std::vector<uint8_t> bytes(kSampleBytes);
    for (int i = 0; i < kSampleBytes; ++i) {
        bytes[static_cast<size_t>(i)] =
            static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * std::numbers::pi * i / 64)));
    }
    GusUpload(bytes.data(), kSampleBlock, kSampleBytes);
    SampleEntry& entry = Song().samples[0];
    entry.name[0] = 's';
    // Start 160 and end 1184 lie 1024 bytes apart, 16 whole sine periods, so the loop joins
    // without a jump.
    entry.start = kSampleBlock + 32;
    entry.loop_start = entry.start;
    entry.end = kSampleBlock + kSampleBytes - 32;
    entry.no_loop = 0;
    UsedBytes() = kEmptyUsedBytes + kSampleBytes;
}

PlayerMachine::~PlayerMachine() {
    // Ends the session by hand while the machine is still current; as a member it would otherwise
    // go only after this body.
    card_session_.reset();
    pc::UseMachine(nullptr);
}

bool PlayerMachine::Tick() {
    const uint64_t limit = card_.frames_elapsed() + kOneSecondFrames;
    while (card_.frames_elapsed() < limit) {
        card_.render(kRenderChunk);
        const int delivered = machine_.service_interrupts();
        // Empties the FIFO after every chunk, before returning, so drained_ also gets the frames
        // of the chunk that brought the tick.
        std::vector<audio::Frame> frames(fifo_.size());
        frames.resize(fifo_.pop(frames.data(), frames.size()));
        drained_.insert(drained_.end(), frames.begin(), frames.end());
        if (delivered > 0) return true;
    }
    return false;
}

void PlayerMachine::Ticks(int n) {
    // A failed assertion leaves only this function; the calling test runs on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Tick()) << "no timer interrupt at tick " << i;
}

std::vector<gf1::RegisterWrite> PlayerMachine::VoiceWritesDuring(int n, uint8_t voice) {
    // Throws away writes logged earlier, so only those of these n ticks are returned.
    card_.take_write_log();
    card_.set_write_log(true);
    Ticks(n);
    card_.set_write_log(false);
    std::vector<gf1::RegisterWrite> writes;
    for (const gf1::RegisterWrite& write : card_.take_write_log()) {
        if (write.number <= gf1::reg::kLastVoiceRegister && write.voice == voice) {
            writes.push_back(write);
        }
    }
    return writes;
}

std::vector<int> PlayerMachine::RowChangeTicks(int n) {
    std::vector<int> ticks;
    for (int t = 1; t <= n; ++t) {
        const uint8_t row = Player().row.load();
        const uint8_t order = Player().order.load();
        EXPECT_TRUE(Tick());
        // The order counts too: after a one-row pattern the row stays 0 while the order moves on.
        if (Player().row.load() != row || Player().order.load() != order) ticks.push_back(t);
    }
    return ticks;
}

void PlayerMachine::StartPattern(uint8_t order) {
    Player().play_mode = kPatternMode;
    Player().order = order;
    Player().row = 0;
    GusReset();
    GusStartTimer();
    // Cleared last, so no tick plays before mode, order and row are set.
    Player().stopped = 0;
}

void PlayerMachine::StartSequence() {
    ASSERT_TRUE(PlaySequence(true, 0));
}

void PlayerMachine::Note(int pattern, int row, int channel, uint8_t note, uint8_t sample,
                         uint8_t volume) {
    SetSlotNote(At(pattern, row, channel), note, sample, volume);
}

std::vector<uint16_t> ValuesOf(const std::vector<gf1::RegisterWrite>& writes, uint8_t number) {
    std::vector<uint16_t> values;
    for (const gf1::RegisterWrite& write : writes) {
        if (write.number == number) values.push_back(write.value);
    }
    return values;
}

/*
 * Drives start-up and shutdown against an offline card and reads the results from its console,
 * interrupt vectors and ports. CheckEnvironment is tested alone with a table of settings. The
 * other tests call RunComposer with a host whose application phase is a callback, so expectations
 * can be checked while the card session is alive and again after it has ended. The fixture first
 * plants its own handler in vector 0x73, which lets a test tell a hooked vector from a restored
 * one.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/composer_session.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "player/player.h"
#include "player/player_state.h"

namespace {

using Lines = std::vector<std::string>;

// The whole console of a refused setting. Rows with `present` false are compared with this, so
// their own `lines`, `port` and `irq` are not read.
const Lines kMissingSetting = {
    "Checking environment for GUS settings...",
    "...None.",
    "Error: Your Environment settings are not there or incorrect. Please read",
    "       \"Installation & Start Up\" in the user manual.",
};

struct EnvironmentCase {
    const char* value;  // nullptr: the variable is missing
    uint16_t port;
    uint8_t irq;
    // The lines after "Checking environment for GUS settings...", which the loop puts in front.
    Lines lines;
    bool present;
};

TEST(CheckEnvironment, ReadsThePortAndTheFourthField) {
    const ComposerSession session;
    const EnvironmentCase cases[] = {
        {"240,1,1,7,7", 0x240, 7, {"Port: 240h", "IRQ : 7"}, true},
        {"220,1,1,11,7", 0x220, 11, {"Port: 220h", "IRQ : 11"}, true},
        {"220,1,1,11", 0x220, 0, {"Port: 220h", "IRQ : "}, true},
        // Cut to 16 characters before splitting: the fourth field loses its closing comma.
        {"2200,1000,100,15,5", 0x2200, 0, {"Port: 2200h", "IRQ : "}, true},
        {"240,1,1,15,5,777777", 0x240, 15, {"Port: 240h", "IRQ : 15"}, true},
        {"220", 0, 0, {"Port: h", "IRQ : "}, true},
        {"", 0, 0, {}, false},
        {nullptr, 0, 0, {}, false},
    };
    for (const EnvironmentCase& c : cases) {
        // A new rig for each row keeps the console lines and the variable of the previous row out
        // of this one.
        OfflineCard rig;
        if (c.value) rig.dos.variables["ULTRASND"] = c.value;
        uint16_t port = 0;
        uint8_t irq = 0;
        const std::string label = c.value ? c.value : "(missing)";
        EXPECT_EQ(CheckEnvironment(&port, &irq), c.present) << label;
        Lines expected;
        if (c.present) {
            expected = {"Checking environment for GUS settings..."};
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            // Compared only for present settings, because CheckEnvironment returns before writing
            // either output when the value is empty.
            EXPECT_EQ(port, c.port) << label;
            EXPECT_EQ(irq, c.irq) << label;
        } else {
            expected = kMissingSetting;
        }
        EXPECT_EQ(rig.dos.console, expected) << label;
    }
}

// Runs the composer on the offline machine; the application phase is a callback.
class OfflineHost : public StartupHost {
  public:
    explicit OfflineHost(OfflineCard& rig) : rig_(rig) {}
    void StartClock() override { ++clock_starts; }
    void StopClock() override { ++clock_stops; }
    bool RunApplication() override {
        // The callback runs while RunComposer still holds its card session, so this is where tests
        // look at the hooked state. Without a callback the phase simply returns `runs`.
        if (application) application();
        return runs;
    }

    std::function<void()> application;
    bool runs = true;  // false: the application refuses to run here
    int clock_starts = 0;
    int clock_stops = 0;

  private:
    OfflineCard& rig_;
};

// Counts interrupts that reach a vector, then chains to the handler that was there.
struct Chain {
    pc::InterruptVector next;
    int calls = 0;
};

// The context is the Chain itself. An empty `next` ends the chain, as it does for `before`.
void CountAndChain(void* context) {
    auto* chain = static_cast<Chain*>(context);
    ++chain->calls;
    if (chain->next.handler) chain->next.handler(chain->next.context);
}

class StartupTest : public SessionTest<ComposerSession> {
  protected:
    // The card answers at 0x220, so the setting must name that port for a run to find it. IRQ 11
    // is the fourth line of the second interrupt controller, whose vectors start at 0x70, hence
    // vector 0x70 + 3 = 0x73.
    StartupTest() : rig({.base_port = 0x220, .memory_kb = 256}), host(rig) {
        rig.dos.variables["ULTRASND"] = "220,1,1,11,7";
        // The vector as the BIOS left it: counts what arrives after the composer has gone.
        rig.machine.vectors().set(0x73, {CountAndChain, &before});
    }
    OfflineCard rig;
    OfflineHost host;
    Chain before;
};

TEST_F(StartupTest, TheWholeRunPrintsItsLinesInOrder) {
    EXPECT_EQ(RunComposer(host), 0);
    EXPECT_EQ(rig.dos.console, (Lines{
                                   "Welcome to ORVO 669 Composer...",
                                   "Checking environment for GUS settings...",
                                   "Port: 220h",
                                   "IRQ : 11",
                                   "See ya later...",
                               }));
    EXPECT_EQ(host.clock_starts, 1);
    EXPECT_EQ(host.clock_stops, 1);
}

TEST_F(StartupTest, NeedsThreeHundredThousandFreeBytes) {
    // The limit itself is enough to run; one byte less is refused.
    rig.dos.free_memory = 300000;
    RunComposer(host);
    EXPECT_EQ(rig.dos.console.back(), "See ya later...");
    rig.dos.console.clear();
    rig.dos.free_memory = 299999;
    EXPECT_EQ(RunComposer(host), 1);
    EXPECT_EQ(rig.dos.console,
              (Lines{"Welcome to ORVO 669 Composer...", "Not enough memory to run ORVO669."}));
}

TEST_F(StartupTest, APortWithoutACardEndsAfterTheEnvironmentLines) {
    // The rig's card is still at 0x220, so nothing answers at 0x240. The refusal comes from the
    // session's HasCard, after both settings have been printed.
    rig.dos.variables["ULTRASND"] = "240,1,1,11,7";
    EXPECT_EQ(RunComposer(host), 1);
    EXPECT_EQ(rig.dos.console, (Lines{
                                   "Welcome to ORVO 669 Composer...",
                                   "Checking environment for GUS settings...",
                                   "Port: 240h",
                                   "IRQ : 11",
                                   "This program will not work without a Gravis Ultrasound Card.",
                               }));
    EXPECT_EQ(host.clock_starts, 0);
    EXPECT_EQ(rig.machine.vectors().get(0x73).context, &before) << "nothing hooked";
}

TEST_F(StartupTest, AnIrqTheCardCannotUseIsRefusedBeforeAnythingIsHooked) {
    rig.dos.variables["ULTRASND"] = "220,1,1,9,7";
    EXPECT_EQ(RunComposer(host), 1);
    // Welcome, checking, port, IRQ and the refusal make five lines, so the last two are at indexes
    // 3 and 4.
    ASSERT_EQ(rig.dos.console.size(), 5u);
    EXPECT_EQ(rig.dos.console[3], "IRQ : 9");
    EXPECT_EQ(rig.dos.console[4], "This program needs the card on IRQ 2, 3, 5, 7, 11, 12 or 15.");
    EXPECT_EQ(host.clock_starts, 0);
}

TEST_F(StartupTest, AnApplicationThatCannotRunHereOrAMissingSettingEndsWithExitCodeOne) {
    host.runs = false;
    EXPECT_EQ(RunComposer(host), 1);
    // The farewell is printed even when the application refuses, because the card session was
    // opened and closed normally.
    EXPECT_EQ(rig.dos.console.back(), "See ya later...");
    EXPECT_EQ(host.clock_stops, 1);
    rig.dos.variables.erase("ULTRASND");
    EXPECT_EQ(RunComposer(host), 1);
}

TEST_F(StartupTest, SetsTheDefaultsAndMeasuresTheCard) {
    host.application = [&] {
        // 256 KB of card memory is 256 * 1024 = 262144 bytes.
        EXPECT_EQ(CardMemorySize(), 262144);
        EXPECT_EQ(Settings().loop_rippp, 1);
        EXPECT_EQ(Settings().sanity_checking, 1);
        EXPECT_EQ(Settings().hex_display, 0);
        EXPECT_EQ(Player().stopped.load(), 1);
        EXPECT_EQ(rig.machine.vectors().get(0x73).handler, &PlayerInterrupt);
    };
    // These start at the opposite of the values expected in the callback, so the checks pass only
    // if the run itself sets the defaults.
    Player().stopped = 0;
    Settings().loop_rippp = 0;
    Settings().hex_display = 1;
    RunComposer(host);
}

TEST_F(StartupTest, EveryTimerStartOfTheRunEndsTheChannelsEffects) {
    ChannelState& channel = Player().channels[2];
    host.application = [&] {
        channel.effect = kEffectVibrato;
        channel.vibrato_position = 5;
        GusStartTimer();
        EXPECT_EQ(channel.effect, kEffectNone);
        EXPECT_EQ(channel.vibrato_position, 0);
    };
    RunComposer(host);
    // The same effect and the same timer start as in the callback, but with the session gone the
    // effect must survive.
    channel.effect = kEffectVibrato;
    GusStartTimer();
    EXPECT_EQ(channel.effect, kEffectVibrato) << "not after shutdown";
    channel.effect = kEffectNone;
}

TEST_F(StartupTest, TimerInterruptsReachTheHandlerUntilShutdown) {
    // Declared outside the callback because the vector holds its address while the run lasts.
    Chain hooked;
    host.application = [&] {
        // Wrap whatever start-up hooked, so that its acknowledgement keeps the timer going.
        hooked.next = rig.machine.vectors().get(0x73);
        EXPECT_NE(hooked.next.context, &before);
        rig.machine.vectors().set(0x73, {CountAndChain, &hooked});
        rig.Step(4657);  // ten periods of 465.7 frames
        EXPECT_EQ(hooked.calls, 10);
        // Ten periods end at frame 4657 and the eleventh at 5122.7, so 466 more frames, 5123 in
        // all, bring exactly one more interrupt.
        rig.Step(466);
        EXPECT_EQ(hooked.calls, 11);
    };
    RunComposer(host);
    // Shutdown has to put back the vector from before the run, not the wrapper it finds there.
    EXPECT_EQ(rig.machine.vectors().get(0x73).context, &before) << "old vector restored";
    // More than 94 timer periods: with no call on either counter, the card has stopped
    // interrupting rather than merely lost its handler.
    rig.Step(44100);
    EXPECT_EQ(before.calls, 0);
    EXPECT_EQ(hooked.calls, 11);
}

using PortWrites = std::vector<std::pair<pc::Port, uint8_t>>;

// Records port writes into a shared log, passing them on to the device underneath.
class PortSpy : public pc::PortDevice {
  public:
    // The log is held by reference so that the card's spy and the controller's spy append to one
    // list, which keeps the order between the two devices.
    PortSpy(pc::PortDevice& target, PortWrites& log) : writes(log), target_(target) {}
    uint8_t in8(pc::Port port) override { return target_.in8(port); }
    void out8(pc::Port port, uint8_t value) override {
        writes.push_back({port, value});
        target_.out8(port, value);
    }
    uint16_t in16(pc::Port port) override { return target_.in16(port); }
    void out16(pc::Port port, uint16_t value) override {
        // The log entry keeps only the low byte; the device still receives the full 16-bit value.
        writes.push_back({port, static_cast<uint8_t>(value)});
        target_.out16(port, value);
    }
    PortWrites& writes;

  private:
    pc::PortDevice& target_;
};

TEST_F(StartupTest, ShutdownResetsTheCardBeforeItRestoresTheMasks) {
    // Distinct masks for the two controllers. In 0x8F bit 3 is set, which masks IRQ 11 on the
    // second one.
    rig.machine.pic().out8(0x21, 0xB8);
    rig.machine.pic().out8(0xA1, 0x8F);
    PortWrites writes;
    PortSpy spy_card(rig.card, writes);
    PortSpy spy_pic(rig.machine.pic(), writes);
    host.application = [&] {
        // Mapped from the callback, when start-up is already over, so the log holds shutdown's
        // writes and none of start-up's.
        rig.machine.bus().map(0x220, 0x22F, &spy_card);
        rig.machine.bus().map(0x320, 0x32F, &spy_card);
        rig.machine.bus().map(0x21, 0x21, &spy_pic);
        rig.machine.bus().map(0xA1, 0xA1, &spy_pic);
    };
    RunComposer(host);
    // The second controller's mask is the high byte and the first one's the low byte.
    EXPECT_EQ(rig.machine.pic().masks(), 0x8FB8);
    // Shutdown: the reset's writes to the card, ending with mix control 0x0B, then the masks.
    ASSERT_GE(writes.size(), 3u);
    // Indexed from the end, so the test does not depend on how many writes the reset makes before
    // its last one.
    const size_t n = writes.size();
    EXPECT_EQ(writes[n - 3], std::make_pair(pc::Port{0x220}, uint8_t{0x0B})) << "reset ends";
    EXPECT_EQ(writes[n - 2], std::make_pair(pc::Port{0x21}, uint8_t{0xB8}));
    EXPECT_EQ(writes[n - 1], std::make_pair(pc::Port{0xA1}, uint8_t{0x8F}));
    EXPECT_FALSE(rig.card.globals().timer2_running);
}

}  // namespace

namespace {

// IRQ 5 belongs to the first controller, whose vectors start at 0x08, so its vector is 0x08 + 5 =
// 0x0D. The test builds its own rig because the fixture's setting names IRQ 11.
TEST(StartupIrq, LineFiveHooksVector0x0DAndLatchesCodeTwo) {
    const ComposerSession session;
    OfflineCard rig;
    rig.dos.variables["ULTRASND"] = "220,1,1,5,7";
    OfflineHost host(rig);
    host.application = [&] {
        EXPECT_EQ(rig.machine.vectors().get(0x0D).handler, &PlayerInterrupt);
        EXPECT_EQ(rig.card.globals().irq_latch & 0x07, 2);
        EXPECT_EQ(rig.card.globals().irq_line, 5);
    };
    RunComposer(host);
    // Nothing was planted in this vector beforehand, so restoring it leaves it empty.
    EXPECT_EQ(rig.machine.vectors().get(0x0D).handler, nullptr);
}

}  // namespace

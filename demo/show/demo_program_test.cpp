#include "demo/show/demo_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo/pc/manual_host.h"
#include "demo/pc/rom_font.h"

namespace demo::show {
namespace {

using pc::Ega;
using pc::ManualHost;

constexpr uint16_t kKey = 0x1F73;  // 's'
constexpr uint64_t kLimit = pc::kTimerPeriodCycles * 100000;

// Per-tick hooks for a run: key presses at chosen ticks, and callbacks before and after a tick.
class TickScript : public pc::TickObserver {
  public:
    std::map<uint64_t, std::function<void(pc::Machine&)>> before;
    std::map<uint64_t, std::function<void(pc::Machine&)>> after;
    std::function<void(pc::Machine&, uint64_t)> every_after;

    void BeforeTick(pc::Machine& pc, uint64_t tick) override {
        if (auto it = before.find(tick); it != before.end()) it->second(pc);
    }
    void AfterTick(pc::Machine& pc, uint64_t tick) override {
        if (auto it = after.find(tick); it != after.end()) it->second(pc);
        if (every_after) every_after(pc, tick);
    }
    void PressKeyAt(uint64_t tick) {
        after[tick] = [](pc::Machine& pc) { pc.GetKeyboard().Press(kKey); };
    }
};

// Test data: a blank font with glyph 'A' marked, a script and a scroll text of `cells` cells,
// cell i being character 'a' + i % 26 in attribute 0x1E.
struct TestData {
    std::vector<uint8_t> font = std::vector<uint8_t>(kFontBytes, 0);
    std::vector<ScriptCommand> script;
    std::vector<uint8_t> scroll;

    explicit TestData(size_t cells = 100) {
        font['A' * kGlyphHeight] = 0x81;
        for (size_t i = 0; i < cells; ++i) {
            scroll.push_back(static_cast<uint8_t>('a' + i % 26));
            scroll.push_back(0x1E);
        }
    }
    DemoData View() const { return DemoData{font, script, scroll}; }
};

ScriptCommand Draw(char c) {
    return {kOpDraw, static_cast<uint8_t>(c)};
}

struct Rig {
    explicit Rig(const TestData& test_data, pc::CpuClass cpu = pc::CpuClass::k80286,
                 pc::VideoConfig video = {})
        : data(test_data),
          machine(pc::MachineConfig{cpu, video, [this](std::string_view s) { console += s; }},
                  host),
          demo(machine, data.View()) {
        machine.SetTickObserver(&ticks);
    }

    uint16_t Cell(int column, int row) const {
        return machine.GetEga().ReadTextWord(static_cast<uint16_t>(row * 160 + column * 2));
    }
    void SetCell(int column, int row, uint16_t cell) {
        machine.GetEga().WriteTextWord(static_cast<uint16_t>(row * 160 + column * 2), cell);
    }

    // What RestoreAndQuit leaves: text mode with the ROM font, the standard cursor, the BIOS
    // timer handler, Ctrl-Break checking on and the credit line.
    void ExpectRestored() {
        const Ega& ega = machine.GetEga();
        EXPECT_EQ(ega.Mode(), 3);
        EXPECT_EQ(ega.PresetRowScan(), 0);
        EXPECT_EQ(ega.CrtcRegister(Ega::kCrtcCursorStart), 7);
        EXPECT_EQ(ega.CrtcRegister(Ega::kCrtcCursorEnd), 9);
        EXPECT_EQ(Cell(0, 1), 0x0720);
        Ega::FontBlock rom{};
        pc::LoadRomFont(rom);
        EXPECT_EQ(ega.Font(0), rom);
        EXPECT_EQ(machine.Vector(pc::kTimerVector), bios_timer);
        EXPECT_TRUE(machine.DosBreakCheck());
        EXPECT_EQ(console, std::string(kCreditLine) + "\n\n\n");
        EXPECT_FALSE(host.GaveUp());
    }

    TestData data;
    ManualHost host{kLimit};
    std::string console;
    TickScript ticks;
    pc::Machine machine;
    pc::InterruptVector bios_timer = machine.Vector(pc::kTimerVector);
    Demo demo;
};

TEST(DemoChecks, An8086PrintsTheAtMessageAndChangesNothing) {
    TestData data;
    data.script = {Draw('A')};
    Rig rig(data, pc::CpuClass::k8086);
    rig.SetCell(0, 0, 0x0743);  // what DOS left on the screen
    const pc::InterruptVector timer = rig.machine.Vector(pc::kTimerVector);

    EXPECT_EQ(rig.demo.Run(), 0);
    EXPECT_EQ(rig.console, "Computer not an PC AT...demo halted\n");
    EXPECT_EQ(rig.Cell(0, 0), 0x0743);
    EXPECT_EQ(rig.machine.GetEga().CrtcRegister(Ega::kCrtcCursorStart), 11);
    EXPECT_EQ(rig.machine.Vector(pc::kTimerVector), timer);
    EXPECT_FALSE(rig.machine.DosBreakCheck());
    EXPECT_EQ(rig.machine.TimerTicks(), 0u);
}

TEST(DemoChecks, DisplayCountsAsEgaOnlyInColourWithAtLeast192K) {
    struct Case {
        pc::VideoConfig video;
        bool ega;
    };
    const Case cases[] = {
        {{false, true, 3}, false},  // no EGA BIOS: BL comes back as 10h
        {{true, false, 3}, false},  // monochrome EGA
        {{true, true, 0}, false},   // 64K
        {{true, true, 1}, false},   // 128K
        {{true, true, 2}, true},    // 192K
        {{true, true, 3}, true},    // 256K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "present " << c.video.ega_present << " colour " << c.video.colour
                     << " memory " << int(c.video.memory_code));
        TestData data;
        data.script = {Draw('A')};
        Rig rig(data, pc::CpuClass::k80286, c.video);
        rig.machine.GetKeyboard().Press(kKey);
        EXPECT_EQ(rig.demo.Run(), 0);
        if (c.ega) {
            EXPECT_EQ(rig.console, std::string(kCreditLine) + "\n\n\n");
        } else {
            EXPECT_EQ(rig.console, "EGA not detected...demo halted\n");
            EXPECT_EQ(rig.machine.Vector(pc::kTimerVector), rig.bios_timer);
            EXPECT_FALSE(rig.machine.DosBreakCheck());
        }
    }
}

TEST(DemoRun, ShowRunsTheScriptChainsTheBiosTimerAndRestoresEverything) {
    TestData data;
    data.script = {{kOpAttribute, 0x1F}, Draw('H'), Draw('i')};
    Rig rig(data);
    std::vector<uint16_t> drawn;
    rig.ticks.after[2] = [&](pc::Machine&) {
        drawn = {rig.Cell(0, 0), rig.Cell(1, 0), rig.Cell(2, 0)};
        EXPECT_EQ(rig.machine.GetEga().Font(0)['A' * Ega::kGlyphStride], 0x81);
        EXPECT_EQ(rig.machine.GetEga().CharHeight(), 14);
        EXPECT_EQ(rig.machine.GetEga().Border(), 0x28);
        EXPECT_EQ(rig.machine.GetEga().PaletteRegisters()[1], 0x06);  // 46h: six bits kept
        EXPECT_EQ(rig.machine.GetEga().CrtcRegister(Ega::kCrtcCursorStart), 0x20);
        EXPECT_FALSE(rig.machine.DosBreakCheck());
    };
    rig.ticks.PressKeyAt(5);

    EXPECT_EQ(rig.demo.Run(), 0);
    // The pen glyph follows the text: '/' after the first tick advanced its index.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], 0x1F48);
    EXPECT_EQ(drawn[1], 0x1F69);
    EXPECT_EQ(drawn[2], 0x0C2F);
    EXPECT_EQ(rig.machine.TimerTicks(), 5u);     // the end waits for the key or the end flag
    EXPECT_EQ(rig.machine.BiosTickCount(), 5u);  // every tick reached the BIOS handler
    EXPECT_EQ(rig.machine.GetKeyboard().Waiting(), 1u);  // the key stays for the shell
    rig.ExpectRestored();
}

// A key ends the show at the next key check: the next drop step, or the command after a wait or a
// flash. `expected_end` is the machine time the show ends at.
TEST(DemoRun, KeyEndsTheShowAtTheNextCheck) {
    const uint64_t tick = pc::kTimerPeriodCycles;
    struct Case {
        const char* name;
        std::vector<ScriptCommand> script;
        uint64_t key_tick;
        uint64_t expected_end;
    };
    const Case cases[] = {
        // 'A' drawn at (0,0) with the pen stepping down to row 2, then dropped: the letter falls.
        {"drop",
         {{kOpDirection, kDown},
          Draw(' '),
          Draw(' '),
          Draw('A'),
          {kOpEffect, kEffectDrop},
          Draw('B')},
         5,
         5 * tick},
        {"wait", {Draw('A'), {kOpWait, 0}, Draw('B')}, 3, 32 * tick},
        {"flash",
         {Draw('A'), {kOpEffect, kEffectFlash}, Draw('B')},
         2,
         tick + 5 * pc::CyclesFromMs(50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestData data;
        data.script = c.script;
        Rig rig(data);
        rig.ticks.PressKeyAt(c.key_tick);
        EXPECT_EQ(rig.demo.Run(), 0);
        EXPECT_EQ(rig.machine.Now(), c.expected_end);
        rig.ExpectRestored();
    }
}

// The palette as set-up leaves it, typed from the show's table (six bits of each kept).
TEST(DemoRun, SetUpProgramsThePaletteAndTheBorder) {
    const uint8_t expected[16] = {0x00, 0x06, 0x2B, 0x26, 0x27, 0x35, 0x33, 0x3A,
                                  0x1E, 0x2F, 0x0F, 0x3B, 0x13, 0x37, 0x27, 0x16};
    TestData data;
    data.script = {Draw('A')};
    Rig rig(data);
    bool seen = false;
    rig.ticks.before[1] = [&](pc::Machine& pc) {
        seen = true;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.GetEga().PaletteRegisters()[i], expected[i]) << i;
        EXPECT_EQ(pc.GetEga().Border(), 0x28);
    };
    rig.ticks.PressKeyAt(3);
    rig.demo.Run();
    EXPECT_TRUE(seen);
}

// The flash steps palette register 0 (and only it) through 0, 7, 15, 30, 63, 50 ms each, then
// puts every register back.
TEST(DemoRun, FlashStepsRegisterZeroAndRestoresThePalette) {
    TestData data;
    data.script = {Draw('A'), {kOpEffect, kEffectFlash}, Draw('B'), {kOpWait, 0}};
    Rig rig(data);
    std::vector<uint8_t> register_0;
    rig.ticks.every_after = [&](pc::Machine& pc, uint64_t) {
        const auto& palette = pc.GetEga().PaletteRegisters();
        register_0.push_back(palette[0]);
        EXPECT_EQ(palette[1], 0x06) << "register 1 is left alone";
        EXPECT_EQ(palette[5], 0x35);
        EXPECT_EQ(pc.GetEga().Border(), 0x28);
    };
    rig.ticks.PressKeyAt(20);
    rig.demo.Run();
    // 250 ms of flash over ticks of 55 ms: four or five of its steps are seen, in order.
    std::vector<uint8_t> steps;
    size_t last_step = 0;
    for (size_t i = 0; i < register_0.size(); ++i) {
        if (register_0[i] == 0) continue;
        if (steps.empty() || steps.back() != register_0[i]) steps.push_back(register_0[i]);
        last_step = i;
    }
    ASSERT_GE(steps.size(), 3u);
    const std::vector<uint8_t> flash = {7, 15, 30, 63};
    size_t at = 0;
    for (const uint8_t step : steps) {
        while (at < flash.size() && flash[at] != step) ++at;
        ASSERT_LT(at, flash.size()) << "step " << int(step) << " out of order";
    }
    ASSERT_LT(last_step + 1, register_0.size());
    EXPECT_EQ(register_0[last_step + 1], 0) << "register 0 is put back";
    EXPECT_EQ(register_0.back(), 0);
}

TEST(DemoRun, ScriptCharacterOnRowOneIsReplacedByTheNextTick) {
    TestData data;
    data.script = {{kOpDirection, kDown}, Draw('X'), Draw('Y'), Draw('Z')};
    Rig rig(data);
    rig.ticks.before[2] = [&](pc::Machine&) { EXPECT_EQ(rig.Cell(0, 1), 0x0759); };
    rig.ticks.after[2] = [&](pc::Machine&) {
        EXPECT_EQ(rig.Cell(0, 1), 0x1E61);     // scroll cell 0
        EXPECT_EQ(rig.Cell(79, 1), 0x1E62);    // the whole row: scroll cell 79 is 'b'
        EXPECT_EQ(rig.Cell(0, 2) >> 8, 0x0C);  // the pen moved on to row 2
    };
    rig.ticks.PressKeyAt(3);
    rig.demo.Run();
    rig.ExpectRestored();
}

// Insert and delete on pen row 3: columns hold 'a' + column, next row column 0 holds '#'.
TEST(DemoEdit, InsertAndDeleteRightOfThePen) {
    struct Case {
        bool insert;
        uint8_t pen_column;
        std::string row;  // expected row 3, '.' for a blank cell
        char next_row_first;
    };
    std::string base;
    for (int c = 0; c < 80; ++c) base += static_cast<char>('0' + c % 75);
    auto with = [&](auto change) {
        std::string s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {true, 10,
         with([&](std::string& s) { s = base.substr(0, 11) + "." + base.substr(11, 68); }),
         base[79]},
        {true, 78, with([&](std::string& s) { s[79] = '.'; }), base[79]},
        {true, 79, with([&](std::string& s) { s[79] = '.'; }), base[79]},
        {false, 10,
         with([&](std::string& s) { s = base.substr(0, 11) + base.substr(12) + base[79]; }), '.'},
        {false, 77, with([&](std::string& s) { s[78] = s[79]; }), '.'},
        {false, 78, with([&](std::string& s) { s[79] = '.'; }), '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.insert ? "insert" : "delete") << " at pen column " << int(c.pen_column));
        TestData data;
        Rig rig(data);
        for (int column = 0; column < 80; ++column) {
            rig.SetCell(column, 3, static_cast<uint16_t>(0x0700 | uint8_t(base[column])));
        }
        rig.SetCell(0, 4, 0x0723);
        rig.demo.State().pen_row = 3;
        rig.demo.State().pen_column = c.pen_column;
        c.insert ? rig.demo.InsertCell() : rig.demo.DeleteCell();
        std::string row;
        for (int column = 0; column < 80; ++column) {
            const uint16_t cell = rig.Cell(column, 3);
            row += cell == 0 ? '.' : static_cast<char>(cell & 0xFF);
        }
        EXPECT_EQ(row, c.row);
        const uint16_t next = rig.Cell(0, 4);
        EXPECT_EQ(next == 0 ? '.' : static_cast<char>(next & 0xFF), c.next_row_first);
    }
}

// The end flag counts only after the script: a short scroll text ends the show right after the
// script; a long one ends it on the third tick at its last window position.
TEST(DemoRun, EndFlagTiming) {
    {
        SCOPED_TRACE("scroll text runs out first");
        TestData data(82);  // limit 4: positions 0, 2, 4, end flag on tick 9
        data.script.assign(20, Draw('A'));
        Rig rig(data);
        EXPECT_EQ(rig.demo.ScrollLimit(), 4);
        rig.ticks.after[9] = [&](pc::Machine&) { EXPECT_EQ(rig.demo.State().end_flag, 1); };
        rig.ticks.after[10] = [&](pc::Machine&) {
            EXPECT_EQ(rig.Cell(0, 1), 0x1E61);  // the window starts over while the script runs
        };
        rig.demo.Run();
        EXPECT_EQ(rig.machine.TimerTicks(), 20u);  // the last character's tick
        rig.ExpectRestored();
    }
    {
        SCOPED_TRACE("script finishes first");
        TestData data(90);  // limit 20: 11 positions, end flag on tick 33
        data.script = {Draw('A')};
        Rig rig(data);
        EXPECT_EQ(rig.demo.ScrollLimit(), 20);
        rig.ticks.after[31] = [&](pc::Machine& pc) {
            EXPECT_EQ(rig.demo.State().scroll_offset, 20);
            EXPECT_EQ(pc.GetEga().ReadTextWord(160), 0x1E6B);  // window at cell 10: 'k'
        };
        rig.ticks.after[32] = [&](pc::Machine&) { EXPECT_EQ(rig.demo.State().end_flag, 0); };
        rig.demo.Run();
        EXPECT_EQ(rig.machine.TimerTicks(), 33u);
        rig.ExpectRestored();
    }
}

// Over two full swings: preset row scan from the bob cycle, palette registers 9 and 4 from the
// colour cycles, whose indexes advance before use.
TEST(DemoTick, BobAndColourCyclesOverFullPeriods) {
    const std::vector<int> bob = {0,  1,  2,  3,  4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                  13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,  2,  1,  0};
    const std::vector<int> cycle_a = {32, 7, 15, 30, 63, 63, 30, 15, 7, 32};
    const std::vector<int> cycle_b = {5, 29, 57, 6, 6, 57, 29, 5};
    TestData data;
    data.script = {{kOpWait, 0}, {kOpWait, 0}};
    Rig rig(data);
    std::vector<int> seen_bob, seen_a, seen_b, want_bob, want_a, want_b;
    rig.ticks.every_after = [&](pc::Machine& pc, uint64_t tick) {
        seen_bob.push_back(pc.GetEga().PresetRowScan());
        seen_a.push_back(pc.GetEga().PaletteRegisters()[9]);
        seen_b.push_back(pc.GetEga().PaletteRegisters()[4]);
        want_bob.push_back(bob[(tick - 1) % bob.size()]);
        want_a.push_back(cycle_a[tick % cycle_a.size()]);
        want_b.push_back(cycle_b[tick % cycle_b.size()]);
    };
    rig.ticks.PressKeyAt(56);
    rig.demo.Run();
    EXPECT_EQ(seen_bob.size(), 62u);  // the key counts once the second wait is over
    EXPECT_EQ(seen_bob, want_bob);
    EXPECT_EQ(seen_a, want_a);
    EXPECT_EQ(seen_b, want_b);
}

// A small screen: letters in rows 2..22 fall off one at a time, two rows a tick; spaces (even
// coloured ones), row 0 and rows 23..24 stay.
TEST(DemoDrop, LettersFallOffTheBottomOneAtATime) {
    TestData data;
    Rig rig(data);
    rig.demo.SetUp();
    rig.SetCell(5, 2, 0x0E41);    // 'A' falls first
    rig.SetCell(70, 20, 0x0F42);  // 'B' in an odd row
    rig.SetCell(5, 9, 0x7020);    // coloured space under A's path
    rig.SetCell(5, 23, 0x0743);   // below the search area, passed over
    rig.SetCell(3, 0, 0x0744);    // above it
    std::vector<int> a_rows;
    rig.ticks.every_after = [&](pc::Machine&, uint64_t) {
        for (int row = 2; row < 27; ++row) {
            if (rig.Cell(5, row) == 0x0E41) a_rows.push_back(row);
        }
    };
    EXPECT_TRUE(rig.demo.DropLetters());
    EXPECT_EQ(a_rows, (std::vector<int>{5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}));
    EXPECT_EQ(rig.Cell(5, 2), 0);
    EXPECT_EQ(rig.Cell(70, 20), 0);
    EXPECT_EQ(rig.Cell(5, 9), 0x7020);
    EXPECT_EQ(rig.Cell(5, 23), 0x0743);
    EXPECT_EQ(rig.Cell(3, 0), 0x0744);
    EXPECT_EQ(rig.Cell(5, 25), 0);
    EXPECT_EQ(rig.Cell(70, 25), 0);
    EXPECT_EQ(rig.machine.TimerTicks(), 11u + 2u);  // A stands at 11 rows, B (from row 20) at 2
}

}  // namespace
}  // namespace demo::show

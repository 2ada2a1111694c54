#include "demo/data/script_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/pc/manual_host.h"
#include "demo/show/demo_program.h"

namespace demo::data {
namespace {

constexpr uint64_t kLimit = pc::kTimerPeriodCycles * 1000000;

struct ScriptRun {
    std::vector<uint16_t> screen;  // 80 x 25 after the script
    uint8_t pen_column = 0;
    uint8_t pen_row = 0;
    uint64_t ticks = 0;
};

// Runs `script` on a virtual PC as the show does and returns the screen the script leaves.
ScriptRun RunOnMachine(const std::vector<show::ScriptCommand>& script) {
    std::vector<uint8_t> font(show::kFontBytes, 0);
    std::vector<uint8_t> scroll(2 * 100, 0x20);
    pc::ManualHost host(kLimit);
    pc::Machine machine(pc::MachineConfig{}, host);
    show::Demo demo(machine, show::DemoData{font, script, scroll});
    demo.SetUp();
    EXPECT_TRUE(demo.RunScript());
    ScriptRun run;
    for (int i = 0; i < 80 * 25; ++i) {
        run.screen.push_back(machine.GetEga().ReadTextWord(static_cast<uint16_t>(i * 2)));
    }
    run.pen_column = demo.State().pen_column;
    run.pen_row = demo.State().pen_row;
    run.ticks = machine.TimerTicks();
    demo.RestoreAndQuit();
    return run;
}

// The compiler's picture of the screen is what the show draws: everything except row 1 (the
// scroll line) and the cell under the pen (which shows the pen glyph).
void ExpectSameScreen(const CompiledScript& compiled, const ScriptRun& run) {
    EXPECT_EQ(run.pen_column, compiled.pen_column);
    EXPECT_EQ(run.pen_row, compiled.pen_row);
    for (int row = 0; row < 25; ++row) {
        if (row == 1) continue;
        for (int column = 0; column < 80; ++column) {
            if (column == run.pen_column && row == run.pen_row) continue;
            const int i = row * 80 + column;
            ASSERT_EQ(run.screen[i], compiled.screen[i]) << "column " << column << " row " << row;
        }
    }
}

CompiledScript CompileOrFail(const std::string& source) {
    CompiledScript compiled;
    CompileError error;
    EXPECT_TRUE(CompileScript(source, compiled, error)) << error.line << ": " << error.message;
    return compiled;
}

TEST(DemoScriptCompiler, WhatItDrawsIsWhatTheShowShows) {
    const std::string drawing = R"(# every drawing statement
attr 1F
frame 10 3 20 5 double
text 12 5 "Hello {2E}world \x01\"\\"
pen 14 5
insert
type "He"
text 40 10 "abcdef"
pen 41 10
delete
text 76 12 "wxyz"
pen 78 12
insert
fill 5 20 6 2
picture 50 15
colour █ 0C
| █ ░
|  ╔═╗
end
wait
)";
    const CompiledScript compiled = CompileOrFail(drawing);
    const ScriptRun run = RunOnMachine(compiled.commands);
    ExpectSameScreen(compiled, run);
    EXPECT_EQ(run.ticks, compiled.ticks);
    EXPECT_EQ(compiled.screen[3 * 80 + 10], 0x1FC9);  // top left of the double frame
    EXPECT_EQ(compiled.screen[5 * 80 + 19], 0x2E77);  // "w" after {2E}, moved on by the insert
    EXPECT_EQ(compiled.screen[5 * 80 + 25], 0x2E01);
    EXPECT_EQ(compiled.screen[15 * 80 + 51], 0x0CDB);  // art after "|" starts with a space
    EXPECT_EQ(compiled.screen[16 * 80 + 52] & 0xFF, 0xC9);
    EXPECT_EQ(compiled.screen[20 * 80 + 5], 0x1F20);
    EXPECT_EQ(compiled.screen[10 * 80 + 42], 0x1F64);  // 'c' deleted: 'd' moved left
    EXPECT_EQ(compiled.screen[13 * 80], 0x1F7A);       // 'z' pushed to the next row by the insert

    const std::string effects = drawing + R"(attr 07
text 3 22 "falls"
text 70 2 "top"
drop
text 0 3 "after"
flash
text 20 20 "left"
)";
    const CompiledScript with_effects = CompileOrFail(effects);
    const ScriptRun effects_run = RunOnMachine(with_effects.commands);
    ExpectSameScreen(with_effects, effects_run);
    EXPECT_EQ(effects_run.ticks, with_effects.ticks);
    EXPECT_EQ(with_effects.screen[20 * 80 + 20], 0x076C);
    EXPECT_EQ(with_effects.screen[3 * 80], 0);  // cleared by the flash
}

TEST(DemoScriptCompiler, ReportsTheLineOfAnError) {
    const std::pair<std::string, int> cases[] = {
        {"clear\nbounce\n", 2},
        {"text 78 3 \"abc\"\n", 1},
        {"text 1 3 \"\xE2\x82\xAC\"\n", 1},  // the euro sign is not in code page 437
        {"attr 1G\n", 1},
        {"frame 70 3 20 5 single\n", 1},
        {"picture 1 1\n| ab\n", 2},
        {"wait 0\n", 1},
        {"text 1 3 \"open\n", 1},
    };
    for (const auto& [source, line] : cases) {
        SCOPED_TRACE(source);
        CompiledScript compiled;
        CompileError error;
        EXPECT_FALSE(CompileScript(source, compiled, error));
        EXPECT_EQ(error.line, line) << error.message;
        EXPECT_FALSE(error.message.empty());
    }
}

// The generated tables hold the compiled source, and the whole show runs to its end by itself.
TEST(DemoBuiltInData, IsTheCompiledSourceAndTheShowEndsOnItsOwn) {
    std::ifstream in(DEMO_SCRIPT_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    CompiledScript compiled;
    CompileError error;
    ASSERT_TRUE(CompileScript(text.str(), compiled, error)) << error.line << ": " << error.message;

    const show::DemoData data = show::BuiltInData();
    ASSERT_EQ(data.font.size(), show::kFontBytes);
    ASSERT_EQ(data.script.size(), compiled.commands.size());
    ASSERT_GE(data.scroll_text.size(), 2u * show::kScrollWindowCells);
    const ScriptRun run = RunOnMachine(compiled.commands);
    ExpectSameScreen(compiled, run);
    EXPECT_EQ(run.ticks, compiled.ticks);  // the length the build reports

    pc::ManualHost host(kLimit);
    std::string console;
    pc::Machine machine(
        pc::MachineConfig{pc::CpuClass::k80286, {}, [&](std::string_view s) { console += s; }},
        host);
    show::Demo demo(machine, data);
    EXPECT_EQ(demo.Run(), 0);
    EXPECT_FALSE(host.GaveUp());
    EXPECT_EQ(console, std::string(show::kCreditLine) + "\n\n\n");
    // It ends with the scroll text: three ticks at each window position.
    const uint64_t positions = data.scroll_text.size() / 2 - show::kScrollWindowCells + 1;
    EXPECT_EQ(machine.TimerTicks(), std::max<uint64_t>(positions * 3, run.ticks));
}

}  // namespace
}  // namespace demo::data

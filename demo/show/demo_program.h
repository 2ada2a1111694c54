#pragma once

#include <array>
#include <cstdint>

#include "demo/pc/machine.h"
#include "demo/show/demo_data.h"

namespace demo::show {

inline constexpr char kNotAtMessage[] = "Computer not an PC AT...demo halted";
inline constexpr char kNotEgaMessage[] = "EGA not detected...demo halted";
inline constexpr char kCreditLine[] =
    "ORVO 669 Composer demo: an EGA text-mode show by the ORVO 669 Composer project";

// The show's run-time state, shared between the tick handler and the main line.
struct DemoState {
    uint8_t tick_flag = 0;
    uint8_t end_flag = 0;
    uint16_t scroll_offset = 0;  // byte offset of the scroll window in the scroll text
    uint8_t scroll_divider = 0;
    uint8_t pen_glyph_index = 0;
    uint16_t cycle_a_index = 0;
    uint16_t cycle_b_index = 0;
    uint8_t bob_index = 0;
    uint8_t pen_column = 0;
    uint8_t pen_row = 0;
    uint8_t pen_direction = kRight;
    uint8_t pen_attribute = kInitialPenAttribute;
    uint8_t drop_column = 0;
    uint8_t drop_row = 0;
    uint8_t drop_state = 0;
    uint16_t falling_cell = 0;
    uint16_t cell_under = 0;
    pc::InterruptVector saved_timer_vector;
    pc::VideoBios::PaletteBytes saved_palette{};
};

enum DropState : uint8_t { kDropSearching = 0, kDropFalling = 1, kDropFinished = 255 };

// The show, run on a virtual PC. Run() is the whole program; the other operations are its parts,
// public for tests that drive them on a prepared screen.
class Demo {
  public:
    Demo(pc::Machine& pc, const DemoData& data);

    // Checks, set-up, script, the wait for the end of the scroll text and the way out.
    // Returns the exit code (0 on every path).
    int Run();

    // Set-up steps 1..7: from here on the tick handler runs.
    void SetUp();
    void DemoTick();
    // false: a key was waiting; the caller ends the show.
    bool RunScript();
    bool DropLetters();
    void DropStep();
    void FlashBackground();
    void InsertCell();
    void DeleteCell();
    void RestoreAndQuit();

    DemoState& State() { return state_; }
    // Last scroll offset: the window's final position, (cells - 80) x 2.
    uint16_t ScrollLimit() const { return scroll_limit_; }

  private:
    static void TickHandler(void* context);
    bool IsAtClass();
    bool IsColourEga();
    void WaitForTick();
    void ClearScreen();
    uint16_t Cell(int column, int row) const;
    void SetCell(int column, int row, uint16_t cell);
    void DrawCharacter(uint8_t character);

    pc::Machine& pc_;
    DemoData data_;
    uint16_t scroll_limit_;
    DemoState state_;
};

}  // namespace demo::show

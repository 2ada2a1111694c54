/*
 * Plays a scripted text-mode show on the virtual PC: hardware checks, set-up, script, a wait for
 * the scroll text to end, then restoration. Two strands share DemoState. The timer handler scrolls
 * row 1, cycles colours and bobs the picture, while the main line draws from the script and paces
 * itself on tick_flag, which each tick sets. SetUp has to run before RestoreAndQuit, because it
 * saves the timer vector that the latter puts back.
 */
#include "demo/show/demo_program.h"

#include <algorithm>

namespace demo::show {

namespace {

using pc::Ega;

// Palette registers 0..15, then the border. The attribute controller keeps six bits of each
// (46h shows as 06h).
constexpr pc::VideoBios::PaletteBytes kPalette = {
    0x00, 0x46, 0x2B, 0x26, 0x27, 0x35, 0x33, 0x3A, 0x1E,
    0x2F, 0x0F, 0x3B, 0x13, 0x37, 0x27, 0x16, 0x28,
};
constexpr std::array<uint8_t, 8> kPenGlyphs = {'|', '/', '-', '\\', '|', '/', '-', '\\'};
constexpr std::array<uint8_t, 5> kFlashValues = {0, 7, 15, 30, 63};
constexpr std::array<uint8_t, 10> kCycleA = {32, 7, 15, 30, 63, 63, 30, 15, 7, 32};
constexpr std::array<uint8_t, 8> kCycleB = {5, 29, 57, 6, 6, 57, 29, 5};
constexpr uint8_t kCycleARegister = 9;
constexpr uint8_t kCycleBRegister = 4;
constexpr uint8_t kFlashRegister = 0;
// Rises to 13, the last line of a 14-line glyph, and returns. Both ends are 0, so the wrap holds
// the picture still for two ticks.
constexpr std::array<uint8_t, 28> kBobCycle = {0,  1,  2,  3,  4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                               13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,  2,  1,  0};

constexpr uint16_t kFlagsTopNibble = 0xF000;
constexpr uint8_t kFontBlock = 0;
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kStandardCursor = 0x0709;  // scan lines 7..9
constexpr uint8_t kMinimumEgaMemory = 2;      // 192K
constexpr uint8_t kLargestEgaMemoryCode = 3;  // 256K; BL above this: the service did not answer
constexpr uint8_t kMonochromeBit = 0x01;
constexpr int kScrollRow = 1;
constexpr int kScreenRows = 25;
constexpr int kLastColumn = Ega::kColumns - 1;
constexpr uint32_t kFlashStepMs = 50;
constexpr uint8_t kSpace = 0x20;
constexpr int kDropFirstRow = 2;
constexpr int kDropSearchEndRow = 23;
// First row below the screen, whose rows are 0..24.
constexpr int kDropBottomRow = 25;
constexpr uint16_t kBlank = 0;

// Steps to the next entry of an N-entry table and wraps to 0: with N = 10, 8 gives 9 and 9 gives
// 0.
template <size_t N>
uint16_t Advance(uint16_t index) {
    return static_cast<uint16_t>(size_t{index} + 1 >= N ? 0 : index + 1);
}

// Byte offset of the last full window: 82 cells leave 2 positions, so the limit is 4. The test
// against kWindow keeps a short text from wrapping the unsigned subtraction; it gets limit 0.
uint16_t ScrollLimitFor(const DemoData& data) {
    constexpr size_t kWindow = kScrollWindowCells;
    const size_t cells = data.scroll_text.size() / 2;
    const size_t positions = cells > kWindow ? cells - kWindow : 0;
    return static_cast<uint16_t>(positions * 2);
}

}  // namespace

Demo::Demo(pc::Machine& pc, const DemoData& data)
    : pc_(pc), data_(data), scroll_limit_(ScrollLimitFor(data)) {}

int Demo::Run() {
    if (!IsAtClass()) {
        pc_.DosWrite(kNotAtMessage);
        pc_.DosWrite("\n");
        return 0;
    }
    if (!IsColourEga()) {
        pc_.DosWrite(kNotEgaMessage);
        pc_.DosWrite("\n");
        return 0;
    }
    SetUp();
    // A key during the script skips this wait. If the scroll text already ran out while the script
    // played, end_flag is set and the wait ends at once.
    if (RunScript()) {
        while (state_.end_flag == 0 && !pc_.KeyWaiting()) pc_.Idle();
    }
    RestoreAndQuit();
    return 0;
}

// An 8086 cannot clear FLAGS bits 12..15.
bool Demo::IsAtClass() {
    pc::Cpu& cpu = pc_.GetCpu();
    cpu.WriteFlags(static_cast<uint16_t>(cpu.ReadFlags() & ~kFlagsTopNibble));
    // One cleared bit is enough to pass; only a nibble that still reads back as F000h fails.
    return (cpu.ReadFlags() & kFlagsTopNibble) != kFlagsTopNibble;
}

bool Demo::IsColourEga() {
    const pc::EgaInfo info = pc_.GetBios().GetEgaInfo();
    return (info.bh & kMonochromeBit) == 0 && info.bl >= kMinimumEgaMemory &&
           info.bl <= kLargestEgaMemoryCode;
}

void Demo::SetUp() {
    pc_.DosSetBreakCheck(false);
    state_.tick_flag = 0;
    state_.end_flag = 0;
    state_.pen_glyph_index = 0;
    state_.cycle_a_index = 0;
    state_.cycle_b_index = 0;
    state_.bob_index = 0;
    pc::VideoBios& bios = pc_.GetBios();
    // The mode set comes first because it loads the ROM font, which would replace the show's own.
    bios.SetMode(pc::VideoBios::kTextMode80x25);
    bios.LoadUserFont(data_.font, kFontGlyphs, 0, kGlyphHeight, kFontBlock);
    bios.SetAllPaletteRegisters(kPalette);
    bios.SetCursorShape(kHiddenCursor);
    state_.saved_timer_vector = pc_.DosGetVector(pc::kTimerVector);
    // The handler gets this object as its context, so the Demo must stay alive and in place until
    // RestoreAndQuit puts the old vector back.
    pc_.DosSetVector(pc::kTimerVector, pc::InterruptVector{&Demo::TickHandler, this});
}

// Interrupt 08h: the previous handler keeps the BIOS clock and ends the interrupt at the 8259.
void Demo::TickHandler(void* context) {
    auto* demo = static_cast<Demo*>(context);
    const pc::InterruptVector previous = demo->state_.saved_timer_vector;
    if (previous.routine) previous.routine(previous.context);
    demo->DemoTick();
}

// Copies the 160-byte window to row 1 before moving it, so whatever the script drew on that row
// lasts only until the next tick. Bytes beyond the text's end are written as 0.
void Demo::DemoTick() {
    pc::Ega& ega = pc_.GetEga();
    for (int i = 0; i < Ega::kRowBytes; ++i) {
        const size_t source = state_.scroll_offset + static_cast<size_t>(i);
        ega.WriteText(static_cast<uint16_t>(kScrollRow * Ega::kRowBytes + i),
                      source < data_.scroll_text.size() ? data_.scroll_text[source] : 0);
    }
    // The window moves one cell every third tick. With limit 4, ticks 1-3 show offset 0, ticks 4-6
    // offset 2 and ticks 7-9 offset 4; tick 9 sets end_flag and starts the text over, since the
    // script may still be running.
    if (state_.scroll_divider == 2) {
        if (state_.scroll_offset >= scroll_limit_) {
            state_.scroll_offset = 0;
            state_.end_flag = 1;
        } else {
            state_.scroll_offset = static_cast<uint16_t>(state_.scroll_offset + 2);
        }
        state_.scroll_divider = 0;
    } else {
        ++state_.scroll_divider;
    }
    // The indexes advance before use, so the first tick after set-up writes 7 to register 9 and 29
    // to register 4.
    state_.cycle_a_index = Advance<kCycleA.size()>(state_.cycle_a_index);
    pc_.GetBios().SetPaletteRegister(kCycleARegister, kCycleA[state_.cycle_a_index]);
    state_.cycle_b_index = Advance<kCycleB.size()>(state_.cycle_b_index);
    pc_.GetBios().SetPaletteRegister(kCycleBRegister, kCycleB[state_.cycle_b_index]);
    // This is a flag, not a count: several ticks before the next WaitForTick release it only once.
    state_.tick_flag = 1;
    state_.pen_glyph_index =
        static_cast<uint8_t>(Advance<kPenGlyphs.size()>(state_.pen_glyph_index));
    // The index port selects the register that the data port then writes, so the order matters.
    // Unlike the colour cycles, the bob value is used before its index advances, so the first tick
    // writes 0.
    pc_.Out(Ega::kCrtcIndexPort, Ega::kCrtcPresetRowScan);
    pc_.Out(Ega::kCrtcDataPort, kBobCycle[state_.bob_index]);
    state_.bob_index = static_cast<uint8_t>(Advance<kBobCycle.size()>(state_.bob_index));
}

// A tick that came before the call satisfies it at once. Keys are not looked at here.
void Demo::WaitForTick() {
    while (state_.tick_flag == 0) pc_.Idle();
    state_.tick_flag = 0;
}

// Coordinates are not limited to the screen: column 80 addresses column 0 of the next row, and
// rows from 25 lie in text memory below the picture. DeleteCell and DropStep use this.
uint16_t Demo::Cell(int column, int row) const {
    return pc_.GetEga().ReadTextWord(static_cast<uint16_t>(row * Ega::kRowBytes + column * 2));
}

void Demo::SetCell(int column, int row, uint16_t cell) {
    pc_.GetEga().WriteTextWord(static_cast<uint16_t>(row * Ega::kRowBytes + column * 2), cell);
}

void Demo::ClearScreen() {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < Ega::kColumns; ++column) SetCell(column, row, kBlank);
    }
}

// Writes the character, moves the pen and shows the spinning glyph at the new place, where the
// next character will overwrite it. Each character takes a tick. Without a direction the glyph
// covers the character just written.
void Demo::DrawCharacter(uint8_t character) {
    SetCell(state_.pen_column, state_.pen_row,
            static_cast<uint16_t>(state_.pen_attribute << 8 | character));
    switch (state_.pen_direction) {
        case kUp:
            --state_.pen_row;
            break;
        case kDown:
            ++state_.pen_row;
            break;
        case kLeft:
            --state_.pen_column;
            break;
        case kRight:
            ++state_.pen_column;
            break;
        default:
            break;  // no direction: the pen stays
    }
    SetCell(state_.pen_column, state_.pen_row,
            static_cast<uint16_t>(kPenAttribute << 8 | kPenGlyphs[state_.pen_glyph_index]));
    WaitForTick();
}

bool Demo::RunScript() {
    ClearScreen();
    state_.pen_column = 0;
    state_.pen_row = 0;
    state_.pen_attribute = kInitialPenAttribute;
    state_.pen_direction = kRight;
    for (const ScriptCommand& command : data_.script) {
        // Keys are checked between commands, so one pressed during a wait or flash counts only
        // when that command is over. It is not taken from the queue.
        if (pc_.KeyWaiting()) return false;
        const uint8_t v = command.operand;
        switch (command.opcode) {
            case kOpDraw:
                DrawCharacter(v);
                break;
            case kOpDirection:
                state_.pen_direction = v;
                break;
            case kOpAttribute:
                state_.pen_attribute = v;
                break;
            case kOpEffect:
                if (v == kEffectDrop) {
                    if (!DropLetters()) return false;
                } else if (v == kEffectClear) {
                    ClearScreen();
                } else if (v == kEffectFlash) {
                    FlashBackground();
                }
                break;
            case kOpEdit:
                if (v == kEditInsert) {
                    InsertCell();
                } else if (v == kEditDelete) {
                    DeleteCell();
                }
                break;
            case kOpWait:
                for (int i = 0; i < kWaitTicks; ++i) WaitForTick();
                break;
            default:
                break;  // unknown opcodes do nothing
        }
    }
    return true;
}

// Opens a blank cell right of the pen; the row's last cell moves to column 0 of the next row,
// replacing what was there. Copying runs from right to left so that no cell is overwritten before
// it is moved. With the pen at 10, columns 11..78 go to 12..79 and 11 turns blank.
void Demo::InsertCell() {
    const int row = state_.pen_row;
    const int k = state_.pen_column + 1;
    SetCell(0, row + 1, Cell(kLastColumn, row));
    for (int column = kLastColumn - 1; column >= k; --column) {
        SetCell(column + 1, row, Cell(column, row));
    }
    // With the pen in column 79, k is 80; the limit puts the blank in column 79 instead of on the
    // next row.
    SetCell(std::min(k, kLastColumn), row, kBlank);
}

// Closes up the cell right of the pen: with the pen at 10, columns 12..79 move to 11..78. Column
// 79 keeps its old cell, so the last character then stands twice.
void Demo::DeleteCell() {
    const int row = state_.pen_row;
    const int k = state_.pen_column + 1;
    SetCell(0, row + 1, kBlank);
    if (k < kLastColumn) {
        for (int column = k + 1; column <= kLastColumn; ++column) {
            SetCell(column - 1, row, Cell(column, row));
        }
    } else {
        // With the pen in column 78 this reads the cell blanked above, so column 79 turns blank.
        SetCell(k, row, Cell(k + 1, row));  // column 80 is column 0 of the next row
    }
}

bool Demo::DropLetters() {
    state_.drop_column = 0;
    state_.drop_row = kDropFirstRow;
    state_.drop_state = kDropSearching;
    for (;;) {
        if (pc_.KeyWaiting()) return false;
        DropStep();
        // Only falling steps take a tick; the search over empty cells runs without delay.
        if (state_.drop_state == kDropFalling) WaitForTick();
        if (state_.drop_state == kDropFinished) return true;
    }
}

// One step of the search or of a fall. A letter found in row 2 is lifted and drawn in row 5 within
// the same step, then in 7, 9 and so on to 25, below the screen; the next step blanks it there and
// searches again from row 2.
void Demo::DropStep() {
    if (state_.drop_state == kDropSearching) {
        if (state_.drop_row >= kDropSearchEndRow) {
            state_.drop_state = kDropFinished;
            return;
        }
        const uint16_t cell = Cell(state_.drop_column, state_.drop_row);
        // Codes up to 20h count as empty whatever their attribute, so coloured spaces stay.
        if ((cell & 0xFF) <= kSpace) {
            if (++state_.drop_column > kLastColumn) {
                state_.drop_column = 0;
                ++state_.drop_row;
            }
            return;
        }
        state_.falling_cell = cell;
        SetCell(state_.drop_column, state_.drop_row, kBlank);
        ++state_.drop_row;
        state_.cell_under = Cell(state_.drop_column, state_.drop_row);
        state_.drop_state = kDropFalling;
    }
    if (state_.drop_row >= kDropBottomRow) {
        SetCell(state_.drop_column, state_.drop_row, kBlank);
        state_.drop_column = 0;
        state_.drop_row = kDropFirstRow;
        state_.drop_state = kDropSearching;
        return;
    }
    // Puts back the cell the letter was covering before it moves on, so text in its path survives.
    SetCell(state_.drop_column, state_.drop_row, state_.cell_under);
    state_.drop_row = static_cast<uint8_t>(state_.drop_row + 2);
    state_.cell_under = Cell(state_.drop_column, state_.drop_row);
    SetCell(state_.drop_column, state_.drop_row, state_.falling_cell);
}

void Demo::FlashBackground() {
    pc::VideoBios& bios = pc_.GetBios();
    state_.saved_palette = bios.ReadAllPaletteRegisters();
    for (uint8_t value : kFlashValues) {
        bios.SetPaletteRegister(kFlashRegister, value);
        pc_.DelayMs(kFlashStepMs);
    }
    // Clearing before the palette returns keeps the old text from reappearing in its normal
    // colours.
    ClearScreen();
    bios.SetAllPaletteRegisters(state_.saved_palette);
}

void Demo::RestoreAndQuit() {
    // The vector goes back first, so that no further DemoTick writes row 1, the palette or the row
    // scan over the restored screen. The credit line follows the mode set, which clears the
    // screen.
    pc_.DosSetVector(pc::kTimerVector, state_.saved_timer_vector);
    pc_.DosSetBreakCheck(true);
    pc_.GetBios().SetMode(pc::VideoBios::kTextMode80x25);
    pc_.GetBios().SetCursorShape(kStandardCursor);
    pc_.DosWrite(kCreditLine);
    pc_.DosWrite("\n\n\n");
}

}  // namespace demo::show

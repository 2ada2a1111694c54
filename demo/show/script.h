#pragma once

#include <cstdint>

namespace demo::show {

// One script command: an opcode byte and an operand byte.
struct ScriptCommand {
    uint8_t opcode = 0;
    uint8_t operand = 0;
};

enum Opcode : uint8_t {
    kOpDraw = 0,       // draw character v at the pen, step the pen, wait a tick
    kOpDirection = 1,  // pen direction <- v
    kOpAttribute = 2,  // pen attribute <- v
    kOpEffect = 3,     // v: 1 drop letters, 2 clear screen, 3 flash background
    kOpEdit = 4,       // v: 1 insert a blank right of the pen, 2 delete the cell right of it
    kOpWait = 5,       // wait 31 ticks
};
enum Direction : uint8_t { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };
enum EffectOperand : uint8_t { kEffectDrop = 1, kEffectClear = 2, kEffectFlash = 3 };
enum EditOperand : uint8_t { kEditInsert = 1, kEditDelete = 2 };

inline constexpr int kWaitTicks = 31;
inline constexpr uint8_t kPenAttribute = 0x0C;
inline constexpr uint8_t kInitialPenAttribute = 7;

}  // namespace demo::show

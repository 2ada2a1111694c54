/*
 * Forces the fixed FLAGS bits on each load, so reading back reveals the processor class.
 */
#include "demo/pc/cpu.h"

namespace demo::pc {

void Cpu::WriteFlags(uint16_t value) {
    value |= kReservedOneBit;
    if (class_ == CpuClass::k8086) {
        value |= kTopNibble;
    } else {
        value &= static_cast<uint16_t>(~kTopNibble);
    }
    flags_ = value;
}

}  // namespace demo::pc

/*
 * Takeover installs the handler before the timer starts; handback resets the card before the masks
 * and old vector return.
 */
#include "gus/gus_session.h"

#include "gus/gus_ports.h"
#include "platform/pc/machine.h"

pc::InterruptVector GusTakeOver(pc::InterruptVector handler) {
    GusReset();
    GusReset();
    SavePicMasks();
    GusReset();
    pc::VectorTable& vectors = pc::CurrentMachine().vectors();
    // The mask keeps the index within the table's 16 entries.
    const uint8_t vector = IrqVectorTable[GusPorts().irq & 0x0F];
    const pc::InterruptVector previous = vectors.get(vector);
    vectors.set(vector, handler);
    GusStartTimer();
    return previous;
}

void GusHandBack(pc::InterruptVector previous) {
    GusReset();
    RestorePicMasks();
    pc::CurrentMachine().vectors().set(IrqVectorTable[GusPorts().irq & 0x0F], previous);
}

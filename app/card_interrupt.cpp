#include "app/card_interrupt.h"

#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "platform/pc/machine.h"

namespace {
constexpr uint16_t kPicMasterCommand = 0x20;
constexpr uint16_t kPicSlaveCommand = 0xA0;
constexpr uint8_t kPicEoi = 0x20;
}  // namespace

// Acknowledges the card's timer: timer 2 interrupt off and on again (register select stays on
// timer control between the two writes), then end of interrupt to both controllers.
void CardInterrupt(void*) {
    pc::outb(GusPorts.register_select, gus_reg::kTimerControl);
    pc::outb(GusPorts.data_high, gus_reg::kTimersOff);
    pc::outb(GusPorts.data_high, gus_reg::kTimer2IrqOn);
    pc::outb(kPicMasterCommand, kPicEoi);
    pc::outb(kPicSlaveCommand, kPicEoi);
}

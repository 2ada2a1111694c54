/*
 * Joins the interrupt controllers to the port bus and carries a pending request through to its
 * handler. Delivery takes the interrupt flag, acknowledges a line, looks up its vector and calls
 * the handler. The free functions forward to the machine held in g_machine, so UseMachine must
 * come before the first of them.
 */
#include "platform/pc/machine.h"

#include <atomic>
#include <cassert>

namespace pc {

namespace {
std::atomic<Machine*> g_machine{nullptr};
}

Machine::Machine(DosServices& dos) : dos_(dos) {
    bus_.map(InterruptController::kMasterCommand, InterruptController::kMasterMask, &pic_);
    bus_.map(InterruptController::kSlaveCommand, InterruptController::kSlaveMask, &pic_);
}

Machine::~Machine() {
    Machine* self = this;
    // Clears the pointer only if it still names this machine; one made current since then stays.
    // The exchange overwrites its first argument on failure, hence the local copy.
    g_machine.compare_exchange_strong(self, nullptr);
}

int Machine::service_interrupts() {
    // The requests stay pending for a later call.
    if (flag_.disabled_here()) return 0;
    return deliver_interrupts();
}

int Machine::deliver_interrupts() {
    int delivered = 0;
    while (pic_.has_deliverable()) {
        flag_.cli();
        // Acknowledge chooses again because cli may have waited: another thread can have taken the
        // request or masked the line since the check above.
        if (std::optional<int> line = pic_.acknowledge()) {
            const InterruptVector vector = vectors_.get(InterruptController::vector_of(*line));
            if (vector.handler) {
                // The handler must send its own end of interrupt; until then the line stays in
                // service and holds back equal and lower priorities.
                vector.handler(vector.context);
                ++delivered;
            } else {
                pic_.end_of_interrupt_for(*line);
            }
        }
        // Released after each request, so a waiting thread can get the flag between two handlers.
        flag_.sti();
    }
    return delivered;
}

void UseMachine(Machine* machine) {
    g_machine.store(machine);
}

Machine& CurrentMachine() {
    Machine* machine = g_machine.load();
    assert(machine && "no current machine");
    return *machine;
}

uint8_t inb(Port port) {
    return CurrentMachine().bus().in8(port);
}
void outb(Port port, uint8_t value) {
    CurrentMachine().bus().out8(port, value);
}
uint16_t inw(Port port) {
    return CurrentMachine().bus().in16(port);
}
void outw(Port port, uint16_t value) {
    CurrentMachine().bus().out16(port, value);
}
void cli() {
    CurrentMachine().interrupt_flag().cli();
}
void sti() {
    CurrentMachine().interrupt_flag().sti();
}

}  // namespace pc

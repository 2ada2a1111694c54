#pragma once
// One virtual PC: the port bus with the interrupt controllers on it, the interrupt flag, the
// vector table and the DOS services. The system's code reaches the current machine through the
// free functions below (inb, outb, cli, ...); tests build their own machine and make it current.
#include <cstdint>

#include "platform/pc/dos.h"
#include "platform/pc/interrupt_flag.h"
#include "platform/pc/pic.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/vector_table.h"

namespace pc {

class Machine {
  public:
    explicit Machine(DosServices& dos);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    PortBus& bus() { return bus_; }
    InterruptFlag& interrupt_flag() { return flag_; }
    InterruptController& pic() { return pic_; }
    VectorTable& vectors() { return vectors_; }
    DosServices& dos() { return dos_; }

    // Delivers every pending, unmasked request, one at a time, each with the interrupt flag
    // held (waiting while another thread holds it). Called by the thread that runs the card's
    // clock. Does nothing while the calling thread itself has interrupts disabled. Returns the
    // number of handlers run.
    int service_interrupts();
    // The same, also on a thread that has interrupts disabled (the flag nests): for a device
    // that lets interrupts which fell due before that thread disabled them run first.
    int deliver_interrupts();

  private:
    DosServices& dos_;
    PortBus bus_;
    InterruptFlag flag_;
    InterruptController pic_;
    VectorTable vectors_;
};

// The machine the free functions act on. Set once at start-up (or by a test).
void UseMachine(Machine* machine);
Machine& CurrentMachine();

uint8_t inb(Port port);
void outb(Port port, uint8_t value);
uint16_t inw(Port port);
void outw(Port port, uint16_t value);
void cli();
void sti();

// Interrupts disabled for the lifetime of the guard; nests.
class InterruptsOff {
  public:
    InterruptsOff() { cli(); }
    ~InterruptsOff() { sti(); }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;
};

}  // namespace pc

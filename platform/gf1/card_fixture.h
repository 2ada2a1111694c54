#pragma once
// Test fixture: an offline virtual PC with the card at 0x220 (or a given setting), register
// helpers that go through the ports as the program does, and a timer interrupt handler that
// acknowledges the way the player does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/gf1/registers.h"
#include "platform/pc/dos.h"
#include "platform/pc/machine.h"

namespace gf1::testing {

constexpr int kTestIrqLine = 5;
constexpr uint8_t kTestLatchCode = 2;  // selects IRQ 5
constexpr size_t kTestFifoFrames = 1 << 20;

class CardFixture {
  public:
    explicit CardFixture(CardSetting setting = {})
        : machine(dos), fifo(kTestFifoFrames), card(machine, setting, fifo), clock(machine, card) {
        pc::UseMachine(&machine);
    }
    ~CardFixture() { pc::UseMachine(nullptr); }

    pc::Port at(uint16_t offset) const {
        return static_cast<pc::Port>(card.setting().base_port + offset);
    }
    void select_voice(int voice) { pc::outb(at(port::kVoiceSelect), static_cast<uint8_t>(voice)); }
    void write8(uint8_t number, uint8_t value) {
        pc::outb(at(port::kRegisterSelect), number);
        pc::outb(at(port::kDataHigh), value);
    }
    void write16(uint8_t number, uint16_t value) {
        pc::outb(at(port::kRegisterSelect), number);
        pc::outw(at(port::kDataLow), value);
    }
    uint8_t read8(uint8_t number) {
        pc::outb(at(port::kRegisterSelect), number);
        return pc::inb(at(port::kDataHigh));
    }
    uint16_t read16(uint8_t number) {
        pc::outb(at(port::kRegisterSelect), number);
        return pc::inw(at(port::kDataLow));
    }
    void poke(uint32_t address, uint8_t value) {
        write16(reg::kDramAddressLow, static_cast<uint16_t>(address));
        write8(reg::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
        pc::outb(at(port::kDramData), value);
    }
    uint8_t peek(uint32_t address) {
        write16(reg::kDramAddressLow, static_cast<uint16_t>(address));
        write8(reg::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
        return pc::inb(at(port::kDramData));
    }
    // A 20-bit address in the split form of the position and loop registers.
    void write_address(uint8_t high, uint8_t low, uint32_t address) {
        write16(high, static_cast<uint16_t>(address >> 7));
        write16(low, static_cast<uint16_t>((address & 0x7F) << 9));
    }

    // The chip running with the DAC and its interrupts on, the IRQ latch on the test line, the
    // output on.
    void run_chip(bool output_on = true) {
        pc::outb(at(port::kMixControl), mix::kLineInOff | mix::kLineOutOff | mix::kLatchesOn);
        write8(reg::kReset, 0);
        write8(reg::kReset, reset::kRun | reset::kDacOn | reset::kVoiceIrqs);
        pc::outb(at(port::kMixControl),
                 mix::kLineInOff | mix::kLineOutOff | mix::kLatchesOn | mix::kSelectIrqLatch);
        pc::outb(at(port::kIrqDmaControl), kTestLatchCode);
        pc::outb(at(port::kMixControl),
                 output_on
                     ? mix::kLatchesOn
                     : static_cast<uint8_t>(mix::kLineInOff | mix::kLineOutOff | mix::kLatchesOn));
    }

    // Timer 2 with count 0xDF started the way the program starts its clock.
    void start_timer2(bool irq_enabled = true) {
        pc::InterruptsOff off;
        write8(reg::kTimerControl, 0x23);
        pc::outb(pc::InterruptController::kMasterMask, 0x00);
        pc::outb(pc::InterruptController::kSlaveMask, 0x00);
        pc::outb(pc::InterruptController::kMasterCommand, pc::InterruptController::kNonSpecificEoi);
        pc::outb(pc::InterruptController::kSlaveCommand, pc::InterruptController::kNonSpecificEoi);
        write8(reg::kTimer2Count, 0xDF);
        write8(reg::kTimerControl, irq_enabled ? timer_control::kTimer2Irq : 0x00);
        pc::outb(at(port::kTimerControl), timer_port::kSelectTimerControl);
        pc::outb(at(port::kTimerData), timer_port::kStartTimer2);
        pc::outb(at(port::kMixControl), mix::kLatchesOn);
    }

    // Installs a handler on the test line that acknowledges the timer (0x45 <- 0, then 8) and
    // sends the end of interrupt, recording the card frame of each call.
    void install_timer_handler() {
        machine.vectors().set(pc::InterruptController::vector_of(kTestIrqLine),
                              {&CardFixture::timer_handler, this});
    }

    std::vector<audio::Frame> drain() {
        std::vector<audio::Frame> frames(fifo.size());
        frames.resize(fifo.pop(frames.data(), frames.size()));
        return frames;
    }

    pc::TestDos dos;
    pc::Machine machine;
    audio::FrameFifo fifo;
    Card card;
    CardClock clock;
    std::vector<uint64_t> interrupt_frames;
    bool acknowledge = true;
    bool send_eoi = true;
    // Reads of the selected voice's volume control in the next handler, after acknowledging
    // (each lets a frame pass while that voice's ramp runs).
    int polls_in_next_handler = 0;
    bool in_handler = false;

  private:
    static void timer_handler(void* context) {
        auto* self = static_cast<CardFixture*>(context);
        EXPECT_FALSE(self->in_handler) << "handler entered twice";
        self->in_handler = true;
        self->interrupt_frames.push_back(self->card.frames_elapsed());
        if (self->acknowledge) {
            self->write8(reg::kTimerControl, 0x00);
            pc::outb(self->at(port::kDataHigh), timer_control::kTimer2Irq);
        }
        for (; self->polls_in_next_handler > 0; --self->polls_in_next_handler)
            self->read8(reg::kReadForm | reg::kVolumeControl);
        if (self->send_eoi) {
            pc::outb(pc::InterruptController::kMasterCommand,
                     pc::InterruptController::kNonSpecificEoi);
            pc::outb(pc::InterruptController::kSlaveCommand,
                     pc::InterruptController::kNonSpecificEoi);
        }
        self->in_handler = false;
    }
};

}  // namespace gf1::testing

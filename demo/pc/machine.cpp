/*
 * Moves virtual time forward and runs interrupt handlers at the moments they fall due. The
 * program's waits and key checks go to the host, which calls back into AdvanceTo; that raises
 * timer requests and has them delivered. An end-of-interrupt command also triggers delivery, since
 * it may release a waiting request.
 */
#include "demo/pc/machine.h"

#include <utility>

namespace demo::pc {

Machine::Machine(MachineConfig config, Host& host)
    : cpu_(config.cpu),
      bios_(ega_, config.video),
      console_(std::move(config.console)),
      host_(host) {
    vectors_[kTimerVector] = InterruptVector{&Machine::BiosTimerHandler, this};
    // Power-on: the BIOS leaves the display in 80 x 25 colour text.
    bios_.SetMode(VideoBios::kTextMode80x25);
}

void Machine::BiosTimerHandler(void* context) {
    auto* pc = static_cast<Machine*>(context);
    ++pc->bios_tick_count_;
    pc->Out(InterruptController::kCommandPort, InterruptController::kNonSpecificEoi);
}

void Machine::Out(uint16_t port, uint8_t value) {
    switch (port) {
        case Ega::kCrtcIndexPort:
            ega_.WriteCrtcIndex(value);
            break;
        case Ega::kCrtcDataPort:
            ega_.WriteCrtcData(value);
            break;
        case InterruptController::kCommandPort:
            pic_.WriteCommand(value);
            // Inside a handler this returns at once, and the delivery loop already running picks
            // up the released request.
            DeliverInterrupts();
            break;
        default:
            break;  // nothing decodes the port
    }
}

uint8_t Machine::In(uint16_t port) {
    switch (port) {
        case Ega::kCrtcDataPort:
            return ega_.ReadCrtcData();
        default:
            return 0xFF;  // open bus
    }
}

void Machine::DosWrite(std::string_view text) {
    if (console_) console_(text);
}

void Machine::Idle() {
    host_.PassTime(*this, next_timer_);
}

bool Machine::KeyWaiting() {
    // Polled first, so a key that arrives from outside is seen by this very check.
    host_.Poll(*this);
    return keyboard_.KeyWaiting();
}

void Machine::DelayMs(uint32_t ms) {
    // 1000 ms is 1193182 cycles. The loop ends only if the host advances time on its calls.
    const uint64_t until = now_ + CyclesFromMs(ms);
    while (now_ < until) host_.PassTime(*this, until);
}

void Machine::AdvanceTo(uint64_t cycles) {
    // AdvanceTo(200000) from zero stops at 65536, 131072 and 196608 before settling at 200000. The
    // clock and next due time are updated before delivery, so a handler sees the tick's own time.
    while (next_timer_ <= cycles) {
        now_ = next_timer_;
        next_timer_ += kTimerPeriodCycles;
        ++timer_ticks_;
        pic_.Request(kTimerLine);
        DeliverInterrupts();
    }
    // Time never runs backwards; an earlier target is ignored.
    if (cycles > now_) now_ = cycles;
}

// Interrupts are enabled whenever the program is not inside a handler; a handler that ends its
// interrupt (EOI) lets the next pending one in only after it returns.
void Machine::DeliverInterrupts() {
    if (delivering_) return;
    delivering_ = true;
    for (int line = pic_.Pending(); line != InterruptController::kNoLine; line = pic_.Pending()) {
        pic_.Acknowledge(line);
        const uint8_t number = static_cast<uint8_t>(InterruptController::kVectorBase + line);
        // Read before the observer runs, so a vector replaced in BeforeTick takes effect from the
        // next delivery.
        const InterruptVector vector = vectors_[number];
        if (line == kTimerLine && observer_) observer_->BeforeTick(*this, timer_ticks_);
        if (vector.routine) vector.routine(vector.context);
        if (line == kTimerLine && observer_) observer_->AfterTick(*this, timer_ticks_);
    }
    delivering_ = false;
}

}  // namespace demo::pc

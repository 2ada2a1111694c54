#pragma once
// Test support: a device laid over the card's ports, the two interrupt controllers and the
// delay port, that passes every access on (to the card, the controllers, or the open bus) and
// can record it, or deliver a pending interrupt right after each voice or register select.
#include <cstdint>
#include <ostream>
#include <vector>

#include "gus/gus_ports.h"
#include "platform/pc/machine.h"

struct PortAccess {
    bool write = false;
    uint16_t port = 0;
    uint16_t value = 0;  // bytes in the low half
    bool wide = false;
    bool operator==(const PortAccess&) const = default;
};

inline PortAccess Out(uint16_t port, uint8_t value) {
    return {true, port, value, false};
}
inline PortAccess OutW(uint16_t port, uint16_t value) {
    return {true, port, value, true};
}
// A read; its value is not compared (the recorder stores 0).
inline PortAccess In(uint16_t port) {
    return {false, port, 0, false};
}

inline void PrintTo(const PortAccess& a, std::ostream* os) {
    *os << (a.write ? (a.wide ? "outw " : "outb ") : "in ") << std::hex << "0x" << a.port;
    if (a.write) *os << " <- 0x" << a.value;
    *os << std::dec;
}

class PortSpy final : public pc::PortDevice {
  public:
    static constexpr uint16_t kDelayPort = 0x300;

    // Lays itself over the card at `base` on `machine`'s bus; `card` is the card's device.
    PortSpy(pc::Machine& machine, pc::PortDevice& card, uint16_t base)
        : machine_(machine), card_(card), base_(base) {
        using Pic = pc::InterruptController;
        pc::PortBus& bus = machine.bus();
        bus.map(base, static_cast<uint16_t>(base + 0x00F), this);
        bus.map(static_cast<uint16_t>(base + 0x100), static_cast<uint16_t>(base + 0x10F), this);
        bus.map(Pic::kMasterCommand, Pic::kMasterMask, this);
        bus.map(Pic::kSlaveCommand, Pic::kSlaveMask, this);
        bus.map(kDelayPort, kDelayPort, this);
    }
    ~PortSpy() override { machine_.bus().unmap(this); }
    PortSpy(const PortSpy&) = delete;
    PortSpy& operator=(const PortSpy&) = delete;

    // Record every access from now on (none while an interrupt handler runs from this spy).
    bool recording = false;
    std::vector<PortAccess> accesses;

    // After each write to voice select or register select, raise `line` and let the machine
    // deliver what is pending, as an interrupt arriving between a select and its data access
    // would. Nothing is delivered while the caller has interrupts disabled.
    int interrupt_line = -1;
    int delivered = 0;

    uint8_t in8(pc::Port port) override {
        Note({false, port, 0, false});
        return Target(port) ? Target(port)->in8(port) : pc::PortBus::kOpenBus8;
    }
    void out8(pc::Port port, uint8_t value) override {
        Note({true, port, value, false});
        if (Target(port)) Target(port)->out8(port, value);
        AfterSelect(port);
    }
    uint16_t in16(pc::Port port) override {
        Note({false, port, 0, true});
        return Target(port) ? Target(port)->in16(port) : pc::PortBus::kOpenBus16;
    }
    void out16(pc::Port port, uint16_t value) override {
        Note({true, port, value, true});
        if (Target(port)) Target(port)->out16(port, value);
        AfterSelect(port);
    }

  private:
    pc::PortDevice* Target(pc::Port port) {
        if (port == kDelayPort) return nullptr;
        if (port < 0x100) return &machine_.pic();
        return &card_;
    }
    void Note(const PortAccess& access) {
        if (recording && !in_handler_) accesses.push_back(access);
    }
    void AfterSelect(pc::Port port) {
        const bool select = port == base_ + 0x102 || port == base_ + 0x103;
        if (!select || interrupt_line < 0 || in_handler_) return;
        machine_.pic().raise(interrupt_line);
        in_handler_ = true;
        delivered += machine_.service_interrupts();
        in_handler_ = false;
    }

    pc::Machine& machine_;
    pc::PortDevice& card_;
    const uint16_t base_;
    bool in_handler_ = false;
};

// An interrupt handler that leaves voice select on voice 7 and register select on the pan read,
// as the player's handler leaves them elsewhere, and ends the interrupt.
inline void IntrudingHandler(void*) {
    GusSelectVoice(7);
    pc::outb(GusPorts().register_select, 0x8C);
    pc::outb(pc::InterruptController::kMasterCommand, pc::InterruptController::kNonSpecificEoi);
    pc::outb(pc::InterruptController::kSlaveCommand, pc::InterruptController::kNonSpecificEoi);
}

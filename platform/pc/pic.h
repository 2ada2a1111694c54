#pragma once
// The AT's pair of 8259 interrupt controllers. Lines 0-7 sit on the master (vectors 0x08-0x0F),
// lines 8-15 on the slave (vectors 0x70-0x77), cascaded into master input 2. Requests are edge
// triggered: a raised line stays requested until it is acknowledged; a masked line, or one
// behind an in-service line of equal or higher priority, waits and is delivered when that
// clears. The controller lock is a leaf: nothing else is taken while it is held.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/pc/port_bus.h"

namespace pc {

class InterruptController : public PortDevice {
  public:
    static constexpr Port kMasterCommand = 0x20;
    static constexpr Port kMasterMask = 0x21;
    static constexpr Port kSlaveCommand = 0xA0;
    static constexpr Port kSlaveMask = 0xA1;
    static constexpr uint8_t kNonSpecificEoi = 0x20;
    static constexpr uint8_t kSpecificEoi = 0x60;  // low three bits name the level
    static constexpr int kCascadeInput = 2;
    static constexpr int kLines = 16;

    static uint8_t vector_of(int line) {
        return static_cast<uint8_t>(line < 8 ? 0x08 + line : 0x70 + (line - 8));
    }

    uint8_t in8(Port port) override;
    void out8(Port port, uint8_t value) override;

    // An edge on an interrupt line (0..15).
    void raise(int line);
    bool has_deliverable();
    // Takes the highest-priority deliverable request, marks it in service and returns its line.
    std::optional<int> acknowledge();
    // What a default BIOS handler does for a line nobody hooked: end of interrupt on its chips.
    void end_of_interrupt_for(int line);

    // Snapshots (bit n = line n) for tests and diagnostics.
    uint16_t masks();
    uint16_t requests();
    uint16_t in_service();

  private:
    struct Chip {
        uint8_t mask = 0xFF;
        uint8_t request = 0;
        uint8_t in_service = 0;
        void end_of_interrupt(uint8_t command);
    };
    std::optional<int> deliverable_locked() const;
    void note_requests_locked() {
        requested_.store((master_.request | slave_.request) != 0, std::memory_order_release);
    }

    std::mutex mutex_;
    // Whether any line is requested: has_deliverable() answers "no" without the lock.
    std::atomic<bool> requested_{false};
    Chip master_;
    Chip slave_;
};

}  // namespace pc

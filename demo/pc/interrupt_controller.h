#pragma once

#include <cstdint>

namespace demo::pc {

// The master 8259 as the BIOS programs it: lines 0..7 at vectors 08h..0Fh, fixed priority (line 0
// highest), non-specific end of interrupt. A line whose handler is in service, or that is behind
// a higher line in service, stays requested until the end-of-interrupt command.
class InterruptController {
  public:
    static constexpr uint16_t kCommandPort = 0x20;
    static constexpr uint8_t kNonSpecificEoi = 0x20;
    static constexpr uint8_t kVectorBase = 0x08;
    static constexpr int kNoLine = -1;

    void Request(int line) { requested_ |= static_cast<uint8_t>(1u << line); }
    // The line the processor would take now, or kNoLine.
    int Pending() const;
    // The processor takes the interrupt: the request becomes in service.
    void Acknowledge(int line);
    void WriteCommand(uint8_t value);
    bool InService(int line) const { return (in_service_ >> line) & 1u; }

  private:
    uint8_t requested_ = 0;
    uint8_t in_service_ = 0;
};

}  // namespace demo::pc

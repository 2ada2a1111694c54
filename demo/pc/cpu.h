#pragma once

#include <cstdint>

namespace demo::pc {

// The processor as far as the FLAGS register shows its class. An 8086/8088 keeps FLAGS bits 12..15
// set whatever is written; an 80286 in real mode keeps them clear. Bit 1 is always set.
enum class CpuClass : uint8_t { k8086, k80286 };

class Cpu {
  public:
    static constexpr uint16_t kReservedOneBit = 0x0002;
    static constexpr uint16_t kTopNibble = 0xF000;

    explicit Cpu(CpuClass cpu_class) : class_(cpu_class) {}

    // PUSH/POPF pair: load FLAGS from a value.
    void WriteFlags(uint16_t value);
    // PUSHF: the FLAGS register as the processor keeps it.
    uint16_t ReadFlags() const { return flags_; }

  private:
    CpuClass class_;
    uint16_t flags_ = kReservedOneBit;
};

}  // namespace demo::pc

#pragma once
// The real-mode interrupt vector table: 256 entries that DOS's get/set-vector services read and
// write. An entry is a handler with an opaque context (the far pointer of the original).
#include <array>
#include <cstdint>
#include <mutex>

namespace pc {

struct InterruptVector {
    void (*handler)(void* context) = nullptr;
    void* context = nullptr;
    bool operator==(const InterruptVector&) const = default;
};

class VectorTable {
  public:
    InterruptVector get(uint8_t number);
    void set(uint8_t number, InterruptVector vector);

  private:
    std::mutex mutex_;
    std::array<InterruptVector, 256> vectors_{};
};

}  // namespace pc

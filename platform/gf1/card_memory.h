#pragma once
// The card's DRAM: 8-bit cells at 20-bit addresses, 256 to 1024 KB installed in 256 KB banks.
// There is no mirroring: a write above the installed memory is lost and a read there gives 0.
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gf1 {

class CardMemory {
  public:
    static constexpr uint32_t kAddressBits = 20;
    static constexpr uint32_t kAddressMask = (1u << kAddressBits) - 1;
    static constexpr uint32_t kBankBytes = 256 * 1024;
    static constexpr uint32_t kMaxBytes = 1u << kAddressBits;
    // Cells past the top of the address space that the interpolating mixer may read.
    static constexpr uint32_t kGuardBytes = 16;

    // `installed_bytes` is a whole number of banks up to 1 MB (rounded down, at least one bank).
    explicit CardMemory(uint32_t installed_bytes);

    uint32_t installed_bytes() const { return installed_bytes_; }
    uint8_t read(uint32_t address) const {
        return static_cast<uint8_t>(cells_[address & kAddressMask]);
    }
    void write(uint32_t address, uint8_t value);

    // The whole address space plus the guard, for the mixer: cells above the installed memory
    // hold 0 for ever.
    const int8_t* cells() const { return cells_.get(); }

  private:
    struct Free {
        void operator()(int8_t* cells) const { std::free(cells); }
    };

    uint32_t installed_bytes_;
    // Zeroed by the system (calloc): pages that are never written are never touched.
    std::unique_ptr<int8_t[], Free> cells_;
};

}  // namespace gf1

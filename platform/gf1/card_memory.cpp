/*
 * Reserves the whole address space whatever is installed, so the installed size only limits
 * writes.
 */
#include "platform/gf1/card_memory.h"

#include <algorithm>
#include <new>

namespace gf1 {

// A part bank is dropped: 300 KB gives 256, and 0 still gives 256.
CardMemory::CardMemory(uint32_t installed_bytes)
    : installed_bytes_(
          std::clamp(installed_bytes / kBankBytes * kBankBytes, kBankBytes, kMaxBytes)),
      cells_(static_cast<int8_t*>(std::calloc(kMaxBytes + kGuardBytes, 1))) {
    if (cells_ == nullptr) throw std::bad_alloc();
}

void CardMemory::write(uint32_t address, uint8_t value) {
    address &= kAddressMask;
    if (address < installed_bytes_) cells_[address] = static_cast<int8_t>(value);
}

}  // namespace gf1

#include "platform/pc/pic.h"

#include <array>

namespace pc {

namespace {
// Fully nested priority: master inputs 0, 1, then the slave's eight lines at input 2, then 3-7.
constexpr std::array<int, 16> kPriorityOrder = {0,  1,  2,  8, 9, 10, 11, 12,
                                                13, 14, 15, 3, 4, 5,  6,  7};

uint8_t bit(int n) {
    return static_cast<uint8_t>(1u << n);
}
// Bits 0..n: a line is blocked while any of these is in service.
uint8_t up_to(int n) {
    return static_cast<uint8_t>((2u << n) - 1);
}
}  // namespace

void InterruptController::Chip::end_of_interrupt(uint8_t command) {
    if (command == kNonSpecificEoi) {
        in_service = static_cast<uint8_t>(in_service & (in_service - 1));  // lowest set bit
    } else if ((command & 0xF8) == kSpecificEoi) {
        in_service = static_cast<uint8_t>(in_service & ~bit(command & 7));
    }
}

uint8_t InterruptController::in8(Port port) {
    std::lock_guard lock(mutex_);
    switch (port) {
        case kMasterCommand:
            return master_.request;
        case kMasterMask:
            return master_.mask;
        case kSlaveCommand:
            return slave_.request;
        case kSlaveMask:
            return slave_.mask;
        default:
            return PortBus::kOpenBus8;
    }
}

void InterruptController::out8(Port port, uint8_t value) {
    std::lock_guard lock(mutex_);
    switch (port) {
        case kMasterCommand:
            master_.end_of_interrupt(value);
            break;
        case kMasterMask:
            master_.mask = value;
            break;
        case kSlaveCommand:
            slave_.end_of_interrupt(value);
            break;
        case kSlaveMask:
            slave_.mask = value;
            break;
        default:
            break;
    }
}

void InterruptController::raise(int line) {
    if (line < 0 || line >= kLines) return;
    std::lock_guard lock(mutex_);
    if (line < 8) {
        master_.request |= bit(line);
    } else {
        slave_.request |= bit(line - 8);
    }
    note_requests_locked();
}

std::optional<int> InterruptController::deliverable_locked() const {
    for (int line : kPriorityOrder) {
        const bool on_slave = line >= 8;
        const int input = on_slave ? kCascadeInput : line;
        if ((master_.mask & bit(input)) || (master_.in_service & up_to(input))) continue;
        if (!on_slave) {
            if (master_.request & bit(line)) return line;
            continue;
        }
        const int s = line - 8;
        if ((slave_.request & bit(s)) && !(slave_.mask & bit(s)) && !(slave_.in_service & up_to(s)))
            return line;
    }
    return std::nullopt;
}

bool InterruptController::has_deliverable() {
    if (!requested_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    return deliverable_locked().has_value();
}

std::optional<int> InterruptController::acknowledge() {
    std::lock_guard lock(mutex_);
    std::optional<int> line = deliverable_locked();
    if (!line) return std::nullopt;
    if (*line < 8) {
        master_.request &= static_cast<uint8_t>(~bit(*line));
        master_.in_service |= bit(*line);
    } else {
        slave_.request &= static_cast<uint8_t>(~bit(*line - 8));
        slave_.in_service |= bit(*line - 8);
        master_.in_service |= bit(kCascadeInput);
    }
    note_requests_locked();
    return line;
}

void InterruptController::end_of_interrupt_for(int line) {
    std::lock_guard lock(mutex_);
    if (line >= 8) slave_.end_of_interrupt(kNonSpecificEoi);
    master_.end_of_interrupt(kNonSpecificEoi);
}

uint16_t InterruptController::masks() {
    std::lock_guard lock(mutex_);
    return static_cast<uint16_t>(master_.mask | (slave_.mask << 8));
}

uint16_t InterruptController::requests() {
    std::lock_guard lock(mutex_);
    return static_cast<uint16_t>(master_.request | (slave_.request << 8));
}

uint16_t InterruptController::in_service() {
    std::lock_guard lock(mutex_);
    return static_cast<uint16_t>(master_.in_service | (slave_.in_service << 8));
}

}  // namespace pc

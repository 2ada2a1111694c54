/*
 * Models the PC's pair of chained interrupt controllers, each with request, mask and in-service
 * bits. Raising a line sets its request bit, acknowledge moves the chosen one to in service, and
 * an end of interrupt clears it, which reopens the priorities it held back. One mutex guards both
 * chips, as threads may raise lines while another delivers.
 */
#include "platform/pc/pic.h"

#include <bit>

namespace pc {

namespace {

uint8_t bit(int n) {
    return static_cast<uint8_t>(1u << n);
}
}  // namespace

void InterruptController::Chip::end_of_interrupt(uint8_t command) {
    if (command == kNonSpecificEoi) {
        // The lowest bit is the highest priority in service: 0x24 becomes 0x20. With nothing in
        // service, zero stays zero.
        in_service = static_cast<uint8_t>(in_service & (in_service - 1));  // lowest set bit
    } else if ((command & 0xF8) == kSpecificEoi) {
        // The low three bits of the command name the input to end, whatever its priority. Other
        // commands change nothing.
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
        // A line raised again before it is acknowledged keeps its single bit, so the two requests
        // merge into one delivery.
        master_.request |= bit(line);
    } else {
        slave_.request |= bit(line - 8);
    }
    note_requests_locked();
}

std::optional<int> InterruptController::deliverable_locked() const {
    // Fully nested: an input is open while it is unmasked and no input of equal or higher
    // priority (a lower number) is in service. Order: master 0, 1, 2, the slave's lines, 3-7.
    const auto below_in_service = [](uint8_t in_service) {
        // Isolates the lowest bit in service and keeps the bits under it: 0x20 gives 0x1F, leaving
        // inputs 0 to 4 open.
        return in_service == 0 ? uint8_t{0xFF}
                               : static_cast<uint8_t>((in_service & -in_service) - 1);
    };
    const auto master_open =
        static_cast<uint8_t>(~master_.mask & below_in_service(master_.in_service));
    const auto master = static_cast<uint8_t>(master_.request & master_open);
    constexpr uint8_t kFirstThree = 0x07;
    // One of the first three is set, so the lowest set bit is among them and outranks the slave's
    // lines.
    if (master & kFirstThree) return std::countr_zero(master);
    if (master_open & bit(kCascadeInput)) {
        const auto slave = static_cast<uint8_t>(slave_.request & ~slave_.mask &
                                                below_in_service(slave_.in_service));
        if (slave) return 8 + std::countr_zero(slave);
    }
    if (master) return std::countr_zero(master);
    return std::nullopt;
}

bool InterruptController::has_deliverable() {
    // Lets a polling thread leave without the lock when no request is noted.
    if (!requested_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    return deliverable_locked().has_value();
}

std::optional<int> InterruptController::acknowledge() {
    std::lock_guard lock(mutex_);
    // Choice and bit changes share one lock, so two threads cannot take the same request.
    std::optional<int> line = deliverable_locked();
    if (!line) return std::nullopt;
    if (*line < 8) {
        master_.request &= static_cast<uint8_t>(~bit(*line));
        master_.in_service |= bit(*line);
    } else {
        slave_.request &= static_cast<uint8_t>(~bit(*line - 8));
        slave_.in_service |= bit(*line - 8);
        // A slave line is in service on both chips and therefore needs an end of interrupt on
        // each.
        master_.in_service |= bit(kCascadeInput);
    }
    note_requests_locked();
    return line;
}

// The line only selects the chips; each then ends its highest priority in service. It therefore
// suits a line just acknowledged, which is that highest one.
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

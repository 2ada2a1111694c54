/*
 * Routes port accesses to devices through a table with one atomic pointer per port, so an access
 * costs one load and no lock. map and unmap change the table under the mutex and keep the list of
 * ranges, oldest first, from which unmap works out what lies beneath a removed mapping.
 */
#include "platform/pc/port_bus.h"

#include <algorithm>

namespace pc {

uint16_t PortDevice::in16(Port port) {
    // The low port is read in a statement of its own because the operands of | have no fixed
    // order, and a device may react to the order of reads.
    const uint8_t low = in8(port);
    return static_cast<uint16_t>(low | (in8(static_cast<Port>(port + 1)) << 8));
}

void PortDevice::out16(Port port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<Port>(port + 1), static_cast<uint8_t>(value >> 8));
}

PortBus::PortBus() : table_(std::make_unique<std::atomic<PortDevice*>[]>(kPorts)) {}

// Both ends are inclusive. The loop counts in size_t because a 16-bit counter could never pass a
// last port of 0xFFFF.
void PortBus::map(Port first, Port last, PortDevice* device) {
    std::lock_guard lock(mutex_);
    ranges_.push_back(Range{first, last, device});
    // The newest mapping takes precedence: only its own ports change.
    for (size_t port = first; port <= last; ++port)
        table_[port].store(device, std::memory_order_release);
}

// Drops every range of the device, not just the newest.
void PortBus::unmap(PortDevice* device) {
    std::lock_guard lock(mutex_);
    std::erase_if(ranges_, [device](const Range& r) { return r.device == device; });
    rebuild_locked();
}

// Only ports whose device changes are stored, so a port that stays mapped never reads empty.
void PortBus::rebuild_locked() {
    std::vector<PortDevice*> wanted(kPorts, nullptr);
    // Ranges are replayed in mapping order, so later ones overwrite earlier ones. With A on
    // 0x200-0x20F and B on 0x208-0x20F, removing B gives 0x208-0x20F back to A.
    for (const Range& r : ranges_) std::fill(&wanted[r.first], &wanted[r.last] + 1, r.device);
    for (size_t port = 0; port < kPorts; ++port) {
        if (table_[port].load(std::memory_order_relaxed) != wanted[port])
            table_[port].store(wanted[port], std::memory_order_release);
    }
}

uint8_t PortBus::in8(Port port) {
    PortDevice* device = find(port);
    return device ? device->in8(port) : kOpenBus8;
}

void PortBus::out8(Port port, uint8_t value) {
    if (PortDevice* device = find(port)) device->out8(port, value);
}

// The device at the first port receives the whole transfer; port + 1 is not looked up.
uint16_t PortBus::in16(Port port) {
    PortDevice* device = find(port);
    return device ? device->in16(port) : kOpenBus16;
}

void PortBus::out16(Port port, uint16_t value) {
    if (PortDevice* device = find(port)) device->out16(port, value);
}

}  // namespace pc

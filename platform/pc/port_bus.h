#pragma once
// The I/O port bus of the virtual PC: devices claim address ranges; an unmapped port reads
// 0xFF and ignores writes, as an empty ISA bus does.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pc {

using Port = uint16_t;

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t in8(Port port) = 0;
    virtual void out8(Port port, uint8_t value) = 0;
    // A 16-bit transfer reaches port and port + 1; devices with true 16-bit ports override.
    virtual uint16_t in16(Port port);
    virtual void out16(Port port, uint16_t value);
};

class PortBus {
  public:
    PortBus();

    static constexpr uint8_t kOpenBus8 = 0xFF;
    static constexpr uint16_t kOpenBus16 = 0xFFFF;

    // Claims [first, last]; a later mapping of the same ports takes precedence, and unmapping
    // it uncovers the earlier one. Port accesses take no lock.
    void map(Port first, Port last, PortDevice* device);
    void unmap(PortDevice* device);

    uint8_t in8(Port port);
    void out8(Port port, uint8_t value);
    uint16_t in16(Port port);
    void out16(Port port, uint16_t value);

  private:
    static constexpr size_t kPorts = 65536;
    struct Range {
        Port first;
        Port last;
        PortDevice* device;
    };
    PortDevice* find(Port port) const { return table_[port].load(std::memory_order_acquire); }
    void rebuild_locked();

    std::mutex mutex_;  // serialises map and unmap
    std::vector<Range> ranges_;
    std::unique_ptr<std::atomic<PortDevice*>[]> table_;  // the device answering each port
};

}  // namespace pc

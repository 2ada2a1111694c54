/*
 * Checks the bus with and without a device behind the port, using a fake that records writes and
 * answers each read with the port's own low byte, so a value read shows which port was reached.
 */
#include "platform/pc/port_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

class RecordingDevice : public PortDevice {
  public:
    uint8_t in8(Port port) override { return static_cast<uint8_t>(port & 0xFF); }
    void out8(Port port, uint8_t value) override { writes.push_back({port, value}); }
    std::vector<std::pair<Port, uint8_t>> writes;
};

TEST(PortBus, UnmappedPortsFloatHighAndIgnoreWrites) {
    PortBus bus;
    bus.out8(0x300, 0x12);
    EXPECT_EQ(bus.in8(0x300), 0xFF);
    EXPECT_EQ(bus.in16(0x300), 0xFFFF);
}

TEST(PortBus, RangesDispatchAndSixteenBitSplitsIntoTwoPorts) {
    PortBus bus;
    RecordingDevice device;
    bus.map(0x220, 0x22F, &device);
    EXPECT_EQ(bus.in8(0x221), 0x21);
    // 0x230 is the first port past the inclusive end of the range.
    EXPECT_EQ(bus.in8(0x230), 0xFF);
    bus.out16(0x224, 0xBEEF);
    ASSERT_EQ(device.writes.size(), 2u);
    EXPECT_EQ(device.writes[0], std::make_pair(Port{0x224}, uint8_t{0xEF}));
    EXPECT_EQ(device.writes[1], std::make_pair(Port{0x225}, uint8_t{0xBE}));
    // Port 0x222 gives the low byte 0x22 and port 0x223 the high byte 0x23.
    EXPECT_EQ(bus.in16(0x222), 0x2322);
    bus.unmap(&device);
    EXPECT_EQ(bus.in8(0x221), 0xFF);
}

}  // namespace
}  // namespace pc

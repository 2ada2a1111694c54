#include "platform/gf1/card_memory.h"

#include <gtest/gtest.h>

#include "platform/gf1/card_fixture.h"

namespace gf1 {
namespace {

using testing::CardFixture;

class CardMemorySizes : public ::testing::TestWithParam<uint32_t> {};

// Every installed bank keeps what is written through the DRAM ports; the bank above the
// installed memory loses it (reads 0), as the program's sizing test expects.
TEST_P(CardMemorySizes, InstalledBanksKeepWritesAndTheNextBankDoesNot) {
    const uint32_t kb = GetParam();
    CardFixture f(CardSetting{0x220, kb});
    f.run_chip();
    const uint32_t installed = kb * 1024;
    for (uint32_t bank = 0; bank < 4; ++bank) {
        const uint32_t address = (bank + 1) * CardMemory::kBankBytes - 1000;
        f.poke(address, 0xAA);
        const bool present = address < installed;
        EXPECT_EQ(f.peek(address), present ? 0xAA : 0x00) << kb << " KB, address " << address;
        EXPECT_EQ(f.card.peek(address), present ? 0xAA : 0x00);
    }
    // The low edge and the top cell of the installed memory.
    f.poke(0, 0x12);
    f.poke(installed - 1, 0x34);
    EXPECT_EQ(f.peek(0), 0x12);
    EXPECT_EQ(f.peek(installed - 1), 0x34);
}

INSTANTIATE_TEST_SUITE_P(Kb, CardMemorySizes, ::testing::Values(256u, 512u, 768u, 1024u));

TEST(CardMemory, NoMirroringAboveTheInstalledMemory) {
    CardFixture f(CardSetting{0x220, 256});
    f.poke(0x00100, 0x55);
    f.poke(0x40100, 0x66);  // would alias 0x00100 on a mirrored card
    EXPECT_EQ(f.peek(0x00100), 0x55);
    EXPECT_EQ(f.peek(0x40100), 0x00);
}

TEST(CardMemory, DramDataDoesNotAdvanceTheAddress) {
    CardFixture f;
    f.poke(0x1234, 0x01);
    f.poke(0x1235, 0x02);
    f.write16(reg::kDramAddressLow, 0x1234);
    f.write8(reg::kDramAddressHigh, 0x00);
    const pc::Port data = f.at(port::kDramData);
    EXPECT_EQ(pc::inb(data), 0x01);
    EXPECT_EQ(pc::inb(data), 0x01);
    pc::outb(data, 0x7F);
    pc::outb(data, 0x80);
    EXPECT_EQ(pc::inb(data), 0x80);
    EXPECT_EQ(f.card.globals().dram_address, 0x1234u);
    EXPECT_EQ(f.peek(0x1235), 0x02);
}

TEST(CardMemory, AddressHighTakesBits19To16) {
    CardFixture f;
    f.write16(reg::kDramAddressLow, 0xFFFF);
    f.write8(reg::kDramAddressHigh, 0xFF);  // only the low nibble counts
    EXPECT_EQ(f.card.globals().dram_address, 0xFFFFFu);
    pc::outb(f.at(port::kDramData), 0x5A);
    EXPECT_EQ(f.card.peek(0xFFFFF), 0x5A);
}

}  // namespace
}  // namespace gf1

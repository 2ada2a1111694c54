/*
 * Drives the controller through its port registers, raise() and acknowledge() alone. Each test
 * builds its own controller, whose masks start at 0xFF, so lines are blocked until the test writes
 * the mask registers. From there a request passes through raise, acknowledge and end of interrupt,
 * and the tests check what is held back at each stage.
 */
#include "platform/pc/pic.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pc {
namespace {

TEST(InterruptController, VectorsFollowTheAtLayout) {
    EXPECT_EQ(InterruptController::vector_of(0), 0x08);
    EXPECT_EQ(InterruptController::vector_of(2), 0x0A);
    EXPECT_EQ(InterruptController::vector_of(7), 0x0F);
    EXPECT_EQ(InterruptController::vector_of(8), 0x70);
    EXPECT_EQ(InterruptController::vector_of(11), 0x73);
    EXPECT_EQ(InterruptController::vector_of(15), 0x77);
}

TEST(InterruptController, MaskRegistersReadBack) {
    InterruptController pic;
    pic.out8(InterruptController::kMasterMask, 0x5A);
    pic.out8(InterruptController::kSlaveMask, 0xA5);
    EXPECT_EQ(pic.in8(InterruptController::kMasterMask), 0x5A);
    EXPECT_EQ(pic.in8(InterruptController::kSlaveMask), 0xA5);
    // The slave's mask forms the high byte: 0xA5 << 8 | 0x5A = 0xA55A. Two different values show
    // that the registers do not alias.
    EXPECT_EQ(pic.masks(), 0xA55A);
}

TEST(InterruptController, MaskedRequestWaitsUntilUnmasked) {
    InterruptController pic;
    pic.out8(InterruptController::kMasterMask, 0xFF);
    pic.raise(7);
    EXPECT_FALSE(pic.has_deliverable());
    EXPECT_EQ(pic.requests(), 1u << 7);
    pic.out8(InterruptController::kMasterMask, 0x00);
    // Acknowledging moves bit 7 from the request register to the in-service register, which the
    // next two checks confirm.
    EXPECT_EQ(pic.acknowledge(), 7);
    EXPECT_EQ(pic.in_service(), 1u << 7);
    EXPECT_EQ(pic.requests(), 0u);
}

TEST(InterruptController, InServiceLineHoldsItsNextRequestUntilEoi) {
    InterruptController pic;
    pic.out8(InterruptController::kMasterMask, 0x00);
    pic.raise(5);
    ASSERT_EQ(pic.acknowledge(), 5);
    pic.raise(5);
    pic.raise(6);  // lower priority: also held
    EXPECT_FALSE(pic.has_deliverable());
    pic.raise(3);  // higher priority: may nest
    EXPECT_EQ(pic.acknowledge(), 3);
    // The command names no level, so it has to end the highest-priority line in service: 3, while
    // 5 stays.
    pic.out8(InterruptController::kMasterCommand, InterruptController::kNonSpecificEoi);  // ends 3
    EXPECT_FALSE(pic.has_deliverable());
    pic.out8(InterruptController::kMasterCommand, InterruptController::kNonSpecificEoi);  // ends 5
    EXPECT_EQ(pic.acknowledge(), 5);
}

TEST(InterruptController, SlaveLinesCascadeThroughMasterInputTwo) {
    InterruptController pic;
    pic.out8(InterruptController::kMasterMask, 0xFF & ~(1 << 2));
    pic.out8(InterruptController::kSlaveMask, 0xFF & ~(1 << 3));
    pic.raise(11);
    ASSERT_EQ(pic.acknowledge(), 11);
    EXPECT_EQ(pic.in_service(), (1u << 11) | (1u << 2));
    pic.raise(11);
    EXPECT_FALSE(pic.has_deliverable());
    pic.out8(InterruptController::kMasterCommand, InterruptController::kNonSpecificEoi);
    EXPECT_FALSE(pic.has_deliverable()) << "slave still in service";
    pic.out8(InterruptController::kSlaveCommand, InterruptController::kNonSpecificEoi);
    EXPECT_EQ(pic.acknowledge(), 11);
    pic.out8(InterruptController::kMasterMask, 0xFF);
    pic.raise(12);
    EXPECT_FALSE(pic.has_deliverable()) << "cascade input masked";
}

// Fully nested priority: master 0, 1, 2, then the slave's lines 8-15, then master 3-7; a line
// in service holds back itself and every line of lower priority (a slave line in service also
// holds the cascade input).
TEST(InterruptController, DeliversInFullyNestedPriority) {
    InterruptController pic;
    pic.out8(InterruptController::kMasterMask, 0x00);
    pic.out8(InterruptController::kSlaveMask, 0x00);
    for (int line : {7, 3, 12, 9, 1, 2}) pic.raise(line);
    std::vector<int> order;
    while (std::optional<int> line = pic.acknowledge()) {
        order.push_back(*line);
        if (*line >= 8)
            pic.out8(InterruptController::kSlaveCommand, InterruptController::kNonSpecificEoi);
        pic.out8(InterruptController::kMasterCommand, InterruptController::kNonSpecificEoi);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 9, 12, 3, 7}));

    pic.raise(12);
    ASSERT_EQ(pic.acknowledge(), 12);  // in service, no end of interrupt yet
    pic.raise(13);
    pic.raise(4);
    EXPECT_FALSE(pic.has_deliverable()) << "13 and 4 rank below 12";
    pic.raise(10);
    EXPECT_FALSE(pic.has_deliverable()) << "the cascade input itself is in service";
    pic.raise(0);
    EXPECT_EQ(pic.acknowledge(), 0) << "0 ranks above the cascade input";
}

}  // namespace
}  // namespace pc

/*
 * Checks the counter's tick arithmetic against results worked out by hand. Each table case builds
 * two counters from the same state, moves one a tick at a time and the other in a single call, and
 * expects both to end at the same position. Two further tests cover counters that cannot move and
 * a position that falls outside its mask. The brace initializers fill position, start, end, step
 * and control in that order.
 */
#include "platform/gf1/counter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gf1 {
namespace {

// The mask is wider than any position in the table, so wrapping plays no part in those cases.
constexpr CounterKind kTestKind{StopAt::kLimit, 0xFFFF};

// One tick at a time from `position` until the counter reaches its limit; the position and
// control after that tick.
struct Case {
    const char* name;
    int32_t position;
    uint8_t control;
    CounterKind kind;
    uint32_t ticks_to_limit;
    int32_t position_after;
    uint8_t control_after;
};

TEST(Counter, LimitHandlingByControlBits) {
    constexpr uint8_t kDown = control::kDecreasing;
    constexpr uint8_t kLoop = control::kLoop;
    constexpr uint8_t kBidi = control::kLoop | control::kBidirectional;
    // From 120 the ticks give 150, 180, 210, so this kind goes back to 180. From 110 the last
    // position inside is 200 itself, where both kinds stop.
    constexpr CounterKind kWave{StopAt::kLastPosition, 0xFFFF};
    // start 100, end 200, step 30.
    const Case cases[] = {
        {"up, stop at the limit", 110, 0, kTestKind, 4, 200, control::kStopped},
        {"up, stay at the last position", 110, 0, kWave, 4, 200, control::kStopped},
        {"up, last position before the limit", 120, 0, kWave, 3, 180, control::kStopped},
        {"up, landing on the end stays inside", 140, 0, kTestKind, 3, 200, control::kStopped},
        {"up, loop: start plus overshoot", 110, kLoop, kTestKind, 4, 130, kLoop},
        {"up, bidirectional: reverse", 110, kBidi, kTestKind, 4, 170, kBidi | kDown},
        {"down, stop at the limit", 190, kDown, kTestKind, 4, 100, kDown | control::kStopped},
        {"down, loop: end minus overshoot", 190, kDown | kLoop, kTestKind, 4, 170, kDown | kLoop},
        {"down, bidirectional: reverse", 190, kDown | kBidi, kTestKind, 4, 130, kBidi},
        {"past the end already", 250, 0, kTestKind, 1, 200, control::kStopped},
        {"interrupt flagged", 110, control::kIrqEnable, kTestKind, 4, 200,
         control::kIrqEnable | control::kIrqPending | control::kStopped},
    };
    for (const Case& c : cases) {
        Counter counter{c.position, 100, 200, 30, c.control};
        EXPECT_EQ(counter.ticks_to_limit(), c.ticks_to_limit) << c.name;
        // Eight exceeds the largest expected count, 4, so this covers tick counts short of the
        // limit, on it and beyond it.
        for (uint32_t t = 1; t <= 8; ++t)
            EXPECT_EQ(counter.ticks_within(t), std::min(t, c.ticks_to_limit)) << c.name << " " << t;
        for (uint32_t t = 1; t < c.ticks_to_limit; ++t)
            EXPECT_FALSE(counter.advance(1, c.kind)) << c.name << " tick " << t;
        EXPECT_TRUE(counter.advance(1, c.kind)) << c.name;
        EXPECT_EQ(counter.position, c.position_after) << c.name;
        EXPECT_EQ(counter.control, c.control_after) << c.name;
        // Many ticks at once land in the same place.
        Counter batch{c.position, 100, 200, 30, c.control};
        EXPECT_TRUE(batch.advance(c.ticks_to_limit, c.kind)) << c.name;
        EXPECT_EQ(batch.position, c.position_after) << c.name;
    }
}

// Either halt bit alone, or a zero step, must hold the counter still. With none of these, 0 to 10
// by 5 would pass the limit on the third tick.
TEST(Counter, AHaltedOrStillCounterNeverReachesItsLimit) {
    for (const Counter& counter :
         {Counter{0, 0, 10, 5, control::kStop}, Counter{0, 0, 10, 5, control::kStopped},
          Counter{0, 0, 10, 0, 0}}) {
        Counter c = counter;
        EXPECT_EQ(c.ticks_to_limit(), Counter::kNever);
        EXPECT_FALSE(c.advance(1000, kTestKind));
        EXPECT_EQ(c.position, 0);
    }
}

TEST(Counter, PositionsWrapInsideTheMask) {
    // A loop whose start lies below the step: the position stays inside the address space.
    Counter c{5, 0, 6, 30, control::kDecreasing | control::kLoop};
    // 5 - 30 = -25 overshoots the start by 25, and 6 - 25 = -19 lies below the start as well; the
    // mask 0xFF turns it into 237.
    EXPECT_TRUE(c.advance(1, CounterKind{StopAt::kLimit, 0xFF}));
    EXPECT_GE(c.position, 0);
    EXPECT_LE(c.position, 0xFF);
}

}  // namespace
}  // namespace gf1

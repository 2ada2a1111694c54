#pragma once
// The GF1's counter: a voice's wave position and its volume ramp are the same machine. The
// counter moves by `step` units per tick from its position towards one of its limits, in the
// direction its control register gives; on the tick that takes it past the limit it loops,
// reverses or stops, as the control register says, and flags an interrupt if enabled.
// The end test is strict: a position equal to the limit is still inside.
#include <algorithm>
#include <cstdint>

#include "platform/gf1/registers.h"

namespace gf1 {

// What a counter that runs past its limit without looping does with its position.
enum class StopAt : uint8_t {
    kLimit,         // the volume ramp: it settles on the limit
    kLastPosition,  // the wave: it stays where it was before the tick that passed the limit
};

struct CounterKind {
    StopAt stop_at;
    int32_t position_mask;  // positions wrap inside this many bits
};

struct Counter {
    static constexpr uint32_t kNever = UINT32_MAX;

    int32_t position = 0;
    int32_t start = 0;  // lower limit
    int32_t end = 0;    // upper limit
    int32_t step = 0;   // units per tick, >= 0
    uint8_t control = control::kHalted;

    bool running() const { return (control & control::kHalted) == 0; }
    bool moving() const { return running() && step != 0; }
    bool decreasing() const { return (control & control::kDecreasing) != 0; }
    int32_t velocity() const { return decreasing() ? -step : step; }

    // Ticks up to and including the one that takes the counter past its limit; kNever while it
    // does not move.
    uint32_t ticks_to_limit() const;
    // min(ticks, ticks_to_limit()) for a moving counter, without the division when the limit
    // lies beyond `ticks`.
    uint32_t ticks_within(uint32_t ticks) const {
        const int64_t room = decreasing() ? int64_t{position} - start : int64_t{end} - position;
        if (room >= int64_t{step} * ticks) return ticks;
        return std::min(ticks, ticks_to_limit());
    }

    // Moves `ticks` ticks, at most ticks_to_limit(). Returns true when the last of them reached
    // the limit (the counter then looped, reversed or stopped). Inline up to the limit: a ramp
    // wait's poll moves a ramp one tick at a time.
    bool advance(uint32_t ticks, CounterKind kind) {
        if (!moving() || ticks == 0) return false;
        const int64_t moved = int64_t{position} + int64_t{velocity()} * ticks;
        // Past the limit exactly when ticks >= ticks_to_limit(), without its division.
        if (decreasing() ? moved < start : moved > end) return pass_limit(moved, kind);
        position = static_cast<int32_t>(moved);
        return false;
    }

  private:
    // The tick that took the counter to `moved`, past its limit: loops, reverses or stops it.
    bool pass_limit(int64_t moved, CounterKind kind);
};

}  // namespace gf1

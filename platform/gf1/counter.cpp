/*
 * Finds by one division how many ticks a counter has left and settles position and control on the
 * tick past the limit, so `advance` can cover many ticks in one call.
 */
#include "platform/gf1/counter.h"

#include <algorithm>

namespace gf1 {

uint32_t Counter::ticks_to_limit() const {
    if (!moving()) return kNever;
    const int64_t room = decreasing() ? int64_t{position} - start : int64_t{end} - position;
    if (room < 0) return 1;
    // From 110 to 200 by 30, three ticks land on 200 and the fourth passes it: 90 / 30 + 1. The
    // cap keeps a distant limit distinct from kNever.
    return static_cast<uint32_t>(std::min<int64_t>(room / step + 1, kNever - 1));
}

bool Counter::pass_limit(int64_t moved, CounterKind kind) {
    const bool down = decreasing();
    const int64_t overshoot = down ? start - moved : moved - end;
    int64_t next;
    if (control & control::kLoop) {
        if (control & control::kBidirectional) {
            next = down ? start + overshoot : end - overshoot;
            control ^= control::kDecreasing;
        } else {
            next = down ? end - overshoot : start + overshoot;
        }
    } else {
        control |= control::kStopped;
        if (kind.stop_at == StopAt::kLimit) {
            next = down ? start : end;
        } else {
            // Takes back just the last tick, so `moved` must be the first position past the limit.
            next = moved - velocity();
        }
    }
    position = static_cast<int32_t>(next & kind.position_mask);
    if (control & control::kIrqEnable) control |= control::kIrqPending;
    return true;
}

}  // namespace gf1

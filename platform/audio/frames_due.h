#pragma once
// Whole frames that fall due in a stretch of steady-clock time at a rate.
#include <chrono>
#include <cstdint>

namespace audio {

// Frames that fall due in `elapsed` (not negative) at `rate_hz`, exact and free of overflow for
// any run time.
inline uint64_t FramesDue(std::chrono::steady_clock::duration elapsed, int rate_hz) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    constexpr int64_t kNsPerSecond = 1'000'000'000;
    const auto whole_s = static_cast<uint64_t>(ns / kNsPerSecond);
    const auto rest_ns = static_cast<uint64_t>(ns % kNsPerSecond);
    const auto rate = static_cast<uint64_t>(rate_hz);
    return whole_s * rate + rest_ns * rate / kNsPerSecond;
}

}  // namespace audio

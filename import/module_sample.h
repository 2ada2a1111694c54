#pragma once
// A module's sample in the form the card holds: mono, unsigned 8-bit, resampled so that the
// note C-3 plays it at the pitch the original gives its reference note, with a forward loop.
#include <cstdint>
#include <vector>

struct SourceSample {
    const uint8_t* data = nullptr;  // signed 8-bit, or signed 16-bit in host order
    int frames = 0;
    bool sixteen_bit = false;
    bool loops = false;
    bool ping_pong = false;  // the loop runs forwards and backwards
    int loop_start = 0;      // frames
    int loop_end = 0;        // frames, exclusive
    double rate = 0.0;       // samples per second at which the reference note plays it
};

struct StoredSample {
    bool valid = false;
    std::vector<uint8_t> bytes;  // the stored block: 32 margin bytes, the played part, 32 more
    bool loops = false;
    int32_t loop_start = 0;  // from the first played byte
};

// False (not valid) when the data cannot be converted (no frames, no rate).
StoredSample ConvertSample(const SourceSample& source);

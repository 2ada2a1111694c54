#include "bench/bench_modules.h"

#include <cstdint>

namespace {

constexpr int kRows = 64;
constexpr int kChannels = 8;

// Noise that decays towards a non-zero level and ends there: a one-shot whose voice, once
// stopped, holds that level.
std::vector<uint8_t> DecayingNoise(int length, uint32_t seed, int rest) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int amplitude = 120 * (length - i) / length;
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(
            128 + rest + static_cast<int>(seed >> 24) % (amplitude + 1) - amplitude / 2);
    }
    return bytes;
}

// Samples: every fourth plays once (decaying noise), the others loop over sines of several
// periods.
std::vector<TestSample> Samples(int count) {
    std::vector<TestSample> samples;
    for (int s = 0; s < count; ++s) {
        TestSample sample;
        sample.name = "bench" + std::to_string(s);
        if (s % 4 == 3) {
            sample.bytes = DecayingNoise(3000 + 1000 * (s % 8), static_cast<uint32_t>(s + 1),
                                         (s % 3 == 0 ? -1 : 1) * (10 + s));
        } else {
            sample.bytes = SineSampleBytes(16 << (s % 4), 256 >> (s % 4), 90);
            sample.loop_end = static_cast<int32_t>(sample.bytes.size());
        }
        samples.push_back(sample);
    }
    return samples;
}

// Patterns with a note on each used channel every other row, volume changes and commands.
void AddPatterns(TestModule& module, int patterns, int channels, int samples, uint8_t tempo) {
    for (int p = 0; p < patterns; ++p) {
        Pattern& pattern = module.AddPattern();
        module.tempo[static_cast<size_t>(p)] = tempo;
        for (int row = 0; row < kRows; ++row) {
            for (int c = 0; c < channels; ++c) {
                Slot& slot = pattern.At(row, c);
                const int k = row + 3 * c + 7 * p;
                if ((row + c) % 2 == 0) {
                    SetSlotNote(slot, static_cast<uint8_t>(12 + k % 36),
                                static_cast<uint8_t>((c + p + row / 2) % samples),
                                static_cast<uint8_t>(6 + k % 10));
                } else if (k % 5 == 0) {
                    slot = Slot{kVolumeOnlySlot, static_cast<uint8_t>(0xF0 | (k % 16)), kNoCommand};
                }
                // No tempo commands: the length stays the tempo list's.
                if (k % 3 == 0 && k % 8 != 5) {
                    SetSlotCommand(slot, static_cast<uint8_t>(k % 8),
                                   static_cast<uint8_t>(1 + k % 4));
                }
            }
        }
    }
}

TestModule Shape(int samples, int patterns, int channels, int entries, uint8_t tempo) {
    TestModule module;
    module.samples = Samples(samples);
    AddPatterns(module, patterns, channels, samples, tempo);
    for (int e = 0; e < entries; ++e) module.sequence.push_back(static_cast<uint8_t>(e % patterns));
    return module;
}

}  // namespace

// A row at tempo 4 lasts 12 ticks of 10.56 ms, a pattern 8.11 s; at tempo 7, 21 ticks, 14.19 s.
std::vector<BenchShape> BenchShapes() {
    return {
        {"one_channel", "1 channel, 8 samples, 31 sequence entries", Shape(8, 8, 1, 31, 4)},
        {"eight_channels", "8 channels, 8 samples, 58 sequence entries",
         Shape(8, 8, kChannels, 58, 4)},
        {"long_song", "8 channels, 32 samples, 127 sequence entries",
         Shape(32, 32, kChannels, 127, 7)},
    };
}

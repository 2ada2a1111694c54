// Writes the module the play end-to-end test opens: eight channels, a looping sine, three
// sequence entries of 16-row patterns at tempo 3 (a row every 9 ticks, about 95 ms; an entry in
// about 1.5 s), every channel with a note on every fourth row.
//
//   write_play_module OUT.669
#include <cstdio>

#include "render/test_module.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_play_module OUT.669\n");
        return 2;
    }
    constexpr int kPeriod = 64;
    TestModule module;
    constexpr int kPeriods = 16;
    constexpr int kMargin = 32;  // SineSampleBytes puts one before and after the sine
    TestSample sine{"sine", SineSampleBytes(kPeriod, kPeriods), kMargin,
                    kMargin + kPeriod * kPeriods};
    module.samples.push_back(sine);
    module.sequence = {0, 1, 0};
    for (int p = 0; p < 2; ++p) {
        Pattern& pattern = module.AddPattern();
        module.tempo[p] = 3;
        module.break_row[p] = 15;
        for (int row = 0; row < 16; row += 4) {
            for (int channel = 0; channel < kChannelCount; ++channel) {
                SetSlotNote(pattern.At(row, channel), static_cast<uint8_t>(24 + channel + p), 0,
                            12);
            }
        }
    }
    if (!WriteTestModule(argv[1], module)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

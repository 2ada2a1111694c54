// Writes the module the sound-server end-to-end test plays: one channel with a looping sine that
// sounds without a break, its pitch changed every 16 rows, four sequence entries of 64 rows at
// tempo 3 (about 24 s in all).
//
//   write_tone_module OUT.669
#include <cstdio>

#include "render/test_module.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_tone_module OUT.669\n");
        return 2;
    }
    constexpr int kPeriod = 64;
    constexpr int kPeriods = 16;
    constexpr int kMargin = 32;  // SineSampleBytes puts one before and after the sine
    TestModule module;
    module.samples.push_back(TestSample{"sine", SineSampleBytes(kPeriod, kPeriods), kMargin,
                                        kMargin + kPeriod * kPeriods});
    module.sequence = {0, 0, 0, 0};
    Pattern& pattern = module.AddPattern();
    module.tempo[0] = 3;
    module.break_row[0] = 63;
    const uint8_t notes[] = {24, 28, 31, 36};
    for (int step = 0; step < 4; ++step) {
        SetSlotNote(pattern.At(step * 16, 0), notes[step], 0, 12);
    }
    if (!WriteTestModule(argv[1], module)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

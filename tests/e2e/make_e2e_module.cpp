// Writes the module the composer's end-to-end file test opens: a looping sample, a sample
// that plays once, a comment entry, two patterns with notes and commands, sequence 0, 1. Its
// headers are in the form the composer writes, so a save keeps every byte of it and adds the
// 32 bytes of card memory that follow the last sample.
#include <cstdio>

#include "render/test_module.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.669\n", argv[0]);
        return 2;
    }
    TestModule module;
    module.sequence = {0, 1};
    module.tempo[0] = 5;
    module.break_row[1] = 31;

    TestSample loop{"SINE", SineSampleBytes(64, 20), 100, 0};
    loop.loop_end = static_cast<int32_t>(loop.bytes.size());
    module.samples.push_back(loop);
    module.samples.push_back({"ONCE", SineSampleBytes(32, 10, 60), 0, 0xFFFFF});
    module.samples.push_back({"COMMENT", {}, 0, 0xFFFFF});

    Pattern& first = module.AddPattern();
    SetSlotNote(first.At(0, 0), 24, 0, 15);
    SetSlotNote(first.At(4, 1), 31, 1, 12);
    SetSlotCommand(first.At(4, 1), 4, 3);
    Pattern& second = module.AddPattern();
    SetSlotNote(second.At(0, 7), 36, 1, 9);
    SetSlotCommand(second.At(8, 7), 5, 2);
    return WriteTestModule(argv[1], module) ? 0 : 1;
}

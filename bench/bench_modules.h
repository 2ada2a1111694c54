#pragma once
// The generated modules the whole-program benchmarks render: three shapes of song, each with
// looping samples and play-once samples that end on a non-zero byte (a voice that stopped there
// keeps adding that level), notes, volume changes and every effect the player runs.
#include <string>
#include <vector>

#include "render/test_module.h"

struct BenchShape {
    std::string name;  // file stem
    std::string description;
    TestModule module;
};

// "one_channel": one channel of notes, about 250 s; "eight_channels": all eight channels, about
// 470 s; "long_song": 32 samples and 127 sequence entries, about 1800 s.
std::vector<BenchShape> BenchShapes();

#pragma once
// Writes small 669 modules for the renderer's tests and benchmark, straight from a description
// (no card involved): header, sample headers, patterns and unsigned sample bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "song/song.h"

struct TestSample {
    std::string name;
    std::vector<uint8_t> bytes;  // unsigned 8-bit
    int32_t loop_start = 0;
    int32_t loop_end = 0xFFFFF;  // past the length: plays once
};

struct TestModule {
    std::string signature = "if";
    uint8_t loop_order = 0;
    std::vector<uint8_t> sequence;  // the end marker is added
    std::array<uint8_t, kPatternCount> tempo;
    std::array<uint8_t, kPatternCount> break_row;
    std::vector<TestSample> samples;
    std::vector<Pattern> patterns;  // pattern n at index n; new patterns are cleared

    TestModule() {
        tempo.fill(kDefaultTempo);
        break_row.fill(kLastRow);
    }
    Pattern& AddPattern() { return patterns.emplace_back(); }
};

// A sine of `period` bytes repeated `periods` times, plus the 32-byte margins before and after,
// so that the played part starts at phase 0 and a loop over it is seamless.
std::vector<uint8_t> SineSampleBytes(int period, int periods, int amplitude = 100);

// False when the file cannot be written.
bool WriteTestModule(const std::string& path, const TestModule& module);

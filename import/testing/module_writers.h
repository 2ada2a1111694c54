#pragma once
// Test support: small MOD and S3M files written byte by byte, with the notes, commands and
// samples a test names.
#include <cstdint>
#include <string>
#include <vector>

namespace module_testing {

struct TestSample {
    std::string name;
    std::vector<uint8_t> bytes;  // signed 8-bit for a MOD, unsigned for an S3M
    int volume = 64;             // 0..64
    int loop_start = 0;          // bytes
    int loop_length = 0;         // bytes; 0 plays once
    int c2spd = 8363;            // S3M only: the rate at which C-4 plays
    bool ping_pong = false;      // XM only: the loop runs forwards and backwards
};

struct TestEvent {
    int row = 0;
    int channel = 0;
    int note = -1;     // -1 none; otherwise semitones from the format's lowest C (see writers)
    int sample = 0;    // 1-based, 0 none
    int volume = -1;   // S3M volume column, -1 none
    int command = -1;  // MOD effect 0..15 or S3M command letter 'A'..'Z'; -1 none
    int parameter = 0;
};

struct TestModule {
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    std::vector<TestSample> samples;
    std::vector<std::vector<TestEvent>> patterns;  // 64 rows each (MOD, S3M)
    std::vector<int> rows;                         // XM: rows of each pattern
    std::vector<int> orders;
};

// A ProTracker MOD ("M.K.", or "8CHN" for eight channels). Notes count from C-1 (period 856).
std::vector<uint8_t> WriteMod(const TestModule& module);
// A Scream Tracker 3 module with unsigned samples. Notes count from C-0 (octave 0).
std::vector<uint8_t> WriteS3m(const TestModule& module);

// A FastTracker II module, one sample per instrument, signed samples. Notes count from C-0.
std::vector<uint8_t> WriteXm(const TestModule& module);

// Writes bytes to path; false when that fails.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace module_testing

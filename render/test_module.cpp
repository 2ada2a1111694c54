/*
 * Builds a whole 669 file in memory and writes it in one call. WriteTestModule appends the parts
 * in file order: the 497-byte header, 25 bytes per sample header, 1536 bytes per pattern, then the
 * sample bytes. Counts and lengths come from the vectors' sizes, and each count has a single byte
 * in the header.
 */
#include "render/test_module.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace {

constexpr int kMargin = 32;
constexpr uint8_t kSilence = 128;

// Shifting out the low byte first gives the same file on any host: 0x12345678 becomes 78 56 34 12.
void PutLe32(std::vector<uint8_t>& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> SineSampleBytes(int period, int periods, int amplitude) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kMargin), kSilence);
    for (int i = 0; i < period * periods; ++i) {
        // Taking the phase from i % period makes the bytes of every cycle identical. Amplitude 100
        // spans 28 to 228; 127 is the largest that still fits a byte around 128.
        const double phase = 2 * std::numbers::pi * (i % period) / period;
        bytes.push_back(static_cast<uint8_t>(kSilence + std::lround(amplitude * std::sin(phase))));
    }
    bytes.insert(bytes.end(), static_cast<size_t>(kMargin), kSilence);
    return bytes;
}

bool WriteTestModule(const std::string& path, const TestModule& module) {
    std::vector<uint8_t> out;
    std::string signature = module.signature;
    // Pads a short signature with spaces, so both indexed reads below are valid.
    signature.resize(2, ' ');
    out.push_back(static_cast<uint8_t>(signature[0]));
    out.push_back(static_cast<uint8_t>(signature[1]));
    out.insert(out.end(), kMessageBytes, 0);
    out.push_back(static_cast<uint8_t>(module.samples.size()));
    out.push_back(static_cast<uint8_t>(module.patterns.size()));
    out.push_back(module.loop_order);
    std::array<uint8_t, kSequenceLength> sequence;
    sequence.fill(kEndOfSequence);
    // Entries past the 128th are dropped, and a full list of 128 leaves no end marker.
    for (size_t i = 0; i < module.sequence.size() && i < sequence.size(); ++i) {
        sequence[i] = module.sequence[i];
    }
    out.insert(out.end(), sequence.begin(), sequence.end());
    out.insert(out.end(), module.tempo.begin(), module.tempo.end());
    out.insert(out.end(), module.break_row.begin(), module.break_row.end());
    for (const TestSample& sample : module.samples) {
        std::array<uint8_t, kSampleNameBytes> name{};
        std::copy_n(sample.name.begin(), std::min(sample.name.size(), name.size()), name.begin());
        out.insert(out.end(), name.begin(), name.end());
        PutLe32(out, static_cast<int32_t>(sample.bytes.size()));
        PutLe32(out, sample.loop_start);
        PutLe32(out, sample.loop_end);
    }
    for (const Pattern& pattern : module.patterns) {
        out.insert(out.end(), pattern.Bytes(), pattern.Bytes() + kPatternBytes);
    }
    // The sample headers carry lengths but no offsets, so the bytes must follow in the same order
    // as the headers.
    for (const TestSample& sample : module.samples) {
        out.insert(out.end(), sample.bytes.begin(), sample.bytes.end());
    }
    // The deleter closes the file on return; it does not run when fopen gave null.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                               &std::fclose);
    return file && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
}

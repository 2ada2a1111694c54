// Mixer throughput: the card renders 8 looping voices at mixed pitches, volumes and pans into
// its output FIFO, which the benchmark drains as a sink would. "x_realtime" is the rendered
// audio time (at 44100 Hz) per second of CPU time on one core.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/gf1/registers.h"
#include "platform/pc/dos.h"
#include "platform/pc/machine.h"

namespace {

constexpr int kOutputRateHz = 44100;
constexpr size_t kChunkFrames = 4096;
constexpr uint32_t kSampleBytes = 20000;

// Frequency controls of the player's notes (pitch / 46) from C-1 up to B-5.
constexpr std::array<uint16_t, 8> kFrequencies = {47, 94, 188, 283, 377, 566, 1000, 1424};
// Ramp targets of the player's volumes 15, 11, 7, 3, ... as 12-bit volumes.
constexpr std::array<uint16_t, 8> kVolumes = {0xDE0, 0xD60, 0xCB0, 0xB60,
                                              0xDC0, 0xD20, 0xC30, 0x900};

class Bench {
  public:
    explicit Bench(int sounding_voices) : machine_(dos_), fifo_(gf1::kOutputFifoFrames) {
        card_.emplace(machine_, gf1::CardSetting{}, fifo_);
        Write8(gf1::reg::kReset, 0);
        Write8(gf1::reg::kReset, gf1::reset::kRun | gf1::reset::kDacOn);
        Write8(gf1::reg::kActiveVoices, gf1::kMinActiveVoices - 1);
        machine_.bus().out8(base_ + gf1::port::kMixControl, gf1::mix::kLatchesOn);
        // Eight different samples: a noisy sawtooth each, looping over most of its length.
        uint32_t seed = 669;
        for (uint32_t v = 0; v < 8; ++v) {
            const uint32_t start = v * kSampleBytes;
            for (uint32_t i = 0; i < kSampleBytes; ++i) {
                seed = seed * 1103515245u + 12345u;
                Poke(start + i, static_cast<uint8_t>((i * (v + 3)) + ((seed >> 16) & 0x1F)));
            }
        }
        for (int v = 0; v < sounding_voices; ++v) {
            const uint32_t start = static_cast<uint32_t>(v % 8) * kSampleBytes;
            Select(v);
            Write8(gf1::reg::kVoiceControl, gf1::control::kHalted);
            Write16(gf1::reg::kFrequency, kFrequencies[v % 8]);
            Address(gf1::reg::kPositionHigh, gf1::reg::kPositionLow, start);
            Address(gf1::reg::kLoopStartHigh, gf1::reg::kLoopStartLow, start + 1000);
            Address(gf1::reg::kEndHigh, gf1::reg::kEndLow, start + kSampleBytes - 2);
            Write16(gf1::reg::kVolume, static_cast<uint16_t>(kVolumes[v % 8] << 4));
            Write8(gf1::reg::kPan, static_cast<uint8_t>(v % 2 ? 11 : 4));
            Write8(gf1::reg::kVoiceControl, gf1::control::kLoop);
        }
    }

    void RenderChunk() {
        card_->render(kChunkFrames);
        drained_ += fifo_.pop(sink_buffer_.data(), sink_buffer_.size());
    }
    uint64_t Drained() const { return drained_; }

  private:
    void Select(int v) {
        machine_.bus().out8(base_ + gf1::port::kVoiceSelect, static_cast<uint8_t>(v));
    }
    void Write8(uint8_t number, uint8_t value) {
        machine_.bus().out8(base_ + gf1::port::kRegisterSelect, number);
        machine_.bus().out8(base_ + gf1::port::kDataHigh, value);
    }
    void Write16(uint8_t number, uint16_t value) {
        machine_.bus().out8(base_ + gf1::port::kRegisterSelect, number);
        machine_.bus().out16(base_ + gf1::port::kDataLow, value);
    }
    void Address(uint8_t high, uint8_t low, uint32_t a) {
        Write16(high, static_cast<uint16_t>(a >> 7));
        Write16(low, static_cast<uint16_t>((a & 0x7F) << 9));
    }
    void Poke(uint32_t a, uint8_t value) {
        Write16(gf1::reg::kDramAddressLow, static_cast<uint16_t>(a));
        Write8(gf1::reg::kDramAddressHigh, static_cast<uint8_t>(a >> 16));
        machine_.bus().out8(base_ + gf1::port::kDramData, value);
    }

    pc::TestDos dos_;
    pc::Machine machine_;
    audio::FrameFifo fifo_;
    std::optional<gf1::Card> card_;
    const pc::Port base_ = gf1::kDefaultBasePort;
    std::vector<audio::Frame> sink_buffer_ = std::vector<audio::Frame>(kChunkFrames);
    uint64_t drained_ = 0;
};

void Mix(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) bench.RenderChunk();
    const auto frames = static_cast<double>(state.iterations() * kChunkFrames);
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / kOutputRateHz, benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(bench.Drained());
}

// 8 sounding voices of the 14 active (what the composer plays), and all 14 sounding.
BENCHMARK(Mix)->Arg(8)->Arg(14)->ArgName("voices");

}  // namespace

BENCHMARK_MAIN();

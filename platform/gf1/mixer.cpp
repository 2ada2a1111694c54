#include "platform/gf1/mixer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace gf1 {

namespace {
// Pan attenuation in units of 16 steps of the 12-bit volume, for pan table index 0..14; index
// 15 is silent.
constexpr std::array<int32_t, kPanPositions - 1> kPanSteps = {0,  2,  4,  6,  8,  9,  12, 14,
                                                              16, 21, 25, 30, 38, 46, 64};
constexpr int32_t kPanStepUnits = 16;
constexpr int kMantissaBits = 8;
// gain = (256 + m) x 2^(e - 24); in Q15 that is (256 + m) x 2^(e - 9).
constexpr int kQ15ExponentBias = 9;
}  // namespace

constexpr MixTables::MixTables() {
    for (int volume = 0; volume < kVolumeLevels; ++volume) {
        const int exponent = volume >> kMantissaBits;
        const int32_t mantissa = (1 << kMantissaBits) + (volume & ((1 << kMantissaBits) - 1));
        gain_q15_[volume] = exponent >= kQ15ExponentBias
                                ? mantissa << (exponent - kQ15ExponentBias)
                                : mantissa >> (kQ15ExponentBias - exponent);
    }
    for (size_t i = 0; i < kPanSteps.size(); ++i)
        pan_attenuation_[i] = kPanSteps[i] * kPanStepUnits;
    // Lowered below volume 0, whose gain is 0 in Q15.
    pan_attenuation_[kPanPositions - 1] = kVolumeLevels;
    while (silent_below_ < kVolumeLevels && gain_q15_[silent_below_] == 0) ++silent_below_;
}

void MixConstant(int32_t left, int32_t right, int32_t* mix, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        mix[2 * i] += left;
        mix[2 * i + 1] += right;
    }
}

constinit const MixTables MixTables::tables_;

namespace {
int16_t ClipSide(int32_t value) {
    return static_cast<int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
}
}  // namespace

namespace {
// The clip loop; it stores zero over each accumulator once it has been read.
void ClipAndClear(int32_t* mix, audio::Frame* frames, uint32_t count, int32_t add_left,
                  int32_t add_right) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Saturating packs clip to signed 16 bits exactly as the clamp below does. The constant
    // added first keeps every sum exact: no accumulator comes near the 32-bit limits.
    static_assert(sizeof(audio::Frame) == 2 * sizeof(int16_t));
    const auto* in = reinterpret_cast<const __m128i*>(mix);
    auto* out = reinterpret_cast<__m128i*>(frames);
    const __m128i add = _mm_setr_epi32(add_left, add_right, add_left, add_right);
    const auto load = [add](const __m128i* p) { return _mm_add_epi32(_mm_loadu_si128(p), add); };
    const auto clear = [&](uint32_t vectors) {
        auto* cleared = reinterpret_cast<__m128i*>(mix + 2 * i);
        for (uint32_t v = 0; v < vectors; ++v) _mm_storeu_si128(cleared + v, _mm_setzero_si128());
    };
    for (; i + 8 <= count; i += 8, in += 4, out += 2) {
        _mm_storeu_si128(out, _mm_packs_epi32(load(in), load(in + 1)));
        _mm_storeu_si128(out + 1, _mm_packs_epi32(load(in + 2), load(in + 3)));
        clear(4);
    }
    if (i + 4 <= count) {
        _mm_storeu_si128(out, _mm_packs_epi32(load(in), load(in + 1)));
        clear(2);
        i += 4;
    }
#endif
    for (; i < count; ++i) {
        frames[i].left = ClipSide(mix[2 * i] + add_left);
        frames[i].right = ClipSide(mix[2 * i + 1] + add_right);
        mix[2 * i] = mix[2 * i + 1] = 0;
    }
}
}  // namespace

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
namespace {
// The same clip, 8 frames a step in 256-bit registers; the in-lane pack is put back in order.
__attribute__((target("avx2"))) void ClipAndClearAvx2(int32_t* mix, audio::Frame* frames,
                                                      uint32_t count, int32_t add_left,
                                                      int32_t add_right) {
    const __m256i add = _mm256_setr_epi32(add_left, add_right, add_left, add_right, add_left,
                                          add_right, add_left, add_right);
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* in = reinterpret_cast<__m256i*>(mix + 2 * i);
        const __m256i a = _mm256_add_epi32(_mm256_loadu_si256(in), add);
        const __m256i b = _mm256_add_epi32(_mm256_loadu_si256(in + 1), add);
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(frames + i), packed);
        _mm256_storeu_si256(in, _mm256_setzero_si256());
        _mm256_storeu_si256(in + 1, _mm256_setzero_si256());
    }
    // The tail is SSE code: with the upper halves of the registers left dirty, every one of its
    // instructions would wait on them.
    _mm256_zeroupper();
    ClipAndClear(mix + 2 * i, frames + i, count - i, add_left, add_right);
}
}  // namespace
#endif

void ClipToFramesAndClear(int32_t* mix, audio::Frame* frames, uint32_t count, int32_t add_left,
                          int32_t add_right) {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    if (MixKernelAvailable(MixKernel::kAvx2)) {
        ClipAndClearAvx2(mix, frames, count, add_left, add_right);
        return;
    }
#endif
    ClipAndClear(mix, frames, count, add_left, add_right);
}

void FillConstantFrames(audio::Frame* frames, uint32_t count, int32_t left, int32_t right) {
    std::fill_n(frames, count, audio::Frame{ClipSide(left), ClipSide(right)});
}

}  // namespace gf1

#include "platform/gf1/mixer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

const MixTables& MixTables::Get() {
    static const MixTables tables;
    return tables;
}

MixTables::MixTables() {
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
}

#if defined(__SSE2__)
// Four frames at a time. The two cells of each frame are loaded as one little-endian word,
// split into signed 16-bit halves and interpolated with one multiply-add against the weights
// (256 - f, f); a second multiply-add against (gain left, gain right) gives the two sides. The
// results equal the scalar form bit for bit.
void MixMoving(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames) {
    const __m128i gains = _mm_set_epi32(gain_right, gain_left, gain_right, gain_left);
    const __m128i fraction_mask = _mm_set1_epi32(0xFF);
    const __m128i unity = _mm_set1_epi32(256);
    const __m128i low_half = _mm_set1_epi32(0xFFFF);
    const __m128i advance = _mm_set1_epi32(4 * velocity);
    __m128i positions = _mm_setr_epi32(position, position + velocity, position + 2 * velocity,
                                       position + 3 * velocity);
    const auto word_at = [cells](int32_t p) {
        uint16_t word;
        std::memcpy(&word, cells + (p >> kPositionFractionBits), sizeof word);
        return word;
    };
    uint32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        __m128i words = _mm_cvtsi32_si128(word_at(position));
        words = _mm_insert_epi16(words, word_at(position + velocity), 2);
        words = _mm_insert_epi16(words, word_at(position + 2 * velocity), 4);
        words = _mm_insert_epi16(words, word_at(position + 3 * velocity), 6);
        position += 4 * velocity;
        // Per 32-bit lane: the cell at the position in bits 15..0, the next one in bits 31..16.
        const __m128i cells_pair = _mm_or_si128(_mm_srai_epi16(_mm_slli_epi16(words, 8), 8),
                                                _mm_slli_epi32(_mm_srai_epi16(words, 8), 16));
        const __m128i fraction = _mm_and_si128(_mm_srli_epi32(positions, 1), fraction_mask);
        const __m128i weights =
            _mm_or_si128(_mm_sub_epi32(unity, fraction), _mm_slli_epi32(fraction, 16));
        positions = _mm_add_epi32(positions, advance);
        const __m128i samples = _mm_and_si128(_mm_madd_epi16(cells_pair, weights), low_half);
        const __m128i first = _mm_shuffle_epi32(samples, _MM_SHUFFLE(1, 1, 0, 0));
        const __m128i second = _mm_shuffle_epi32(samples, _MM_SHUFFLE(3, 3, 2, 2));
        auto* out = reinterpret_cast<__m128i*>(mix + 2 * i);
        _mm_storeu_si128(out,
                         _mm_add_epi32(_mm_loadu_si128(out),
                                       _mm_srai_epi32(_mm_madd_epi16(first, gains), kGainShift)));
        _mm_storeu_si128(out + 1,
                         _mm_add_epi32(_mm_loadu_si128(out + 1),
                                       _mm_srai_epi32(_mm_madd_epi16(second, gains), kGainShift)));
    }
    for (; i < frames; ++i) {
        const int32_t s = SampleAt(cells, position);
        mix[2 * i] += (s * gain_left) >> kGainShift;
        mix[2 * i + 1] += (s * gain_right) >> kGainShift;
        position += velocity;
    }
}
#else
void MixMoving(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        const int32_t s = SampleAt(cells, position);
        mix[2 * i] += (s * gain_left) >> kGainShift;
        mix[2 * i + 1] += (s * gain_right) >> kGainShift;
        position += velocity;
    }
}
#endif

void MixRamping(const int8_t* cells, int32_t position, int32_t velocity, const int32_t* gains_left,
                const int32_t* gains_right, int32_t* mix, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        const int32_t s = SampleAt(cells, position);
        mix[2 * i] += (s * gains_left[i]) >> kGainShift;
        mix[2 * i + 1] += (s * gains_right[i]) >> kGainShift;
        position += velocity;
    }
}

void MixConstant(int32_t left, int32_t right, int32_t* mix, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        mix[2 * i] += left;
        mix[2 * i + 1] += right;
    }
}

void ClipToFrames(const int32_t* mix, audio::Frame* frames, uint32_t count) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Saturating packs clip to signed 16 bits exactly as the clamp below does.
    static_assert(sizeof(audio::Frame) == 2 * sizeof(int16_t));
    for (; i + 4 <= count; i += 4) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + 2 * i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + 2 * i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(frames + i), _mm_packs_epi32(first, second));
    }
#endif
    for (; i < count; ++i) {
        frames[i].left = static_cast<int16_t>(std::clamp(mix[2 * i], INT16_MIN, INT16_MAX));
        frames[i].right = static_cast<int16_t>(std::clamp(mix[2 * i + 1], INT16_MIN, INT16_MAX));
    }
}

}  // namespace gf1

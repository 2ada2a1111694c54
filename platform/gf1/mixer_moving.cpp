// The kernels of MixMoving, and MixRamping. Each gives the scalar result bit for bit: the
// sample is formed in 16-bit lanes, where s0 x 256 + (s1 - s0) x f always fits, so the wrapping
// multiply is exact, and each side is one exact 32-bit multiply-add, shifted and added to its
// accumulator.
#include <array>
#include <atomic>
#include <cstring>

#include "platform/gf1/card_memory.h"
#include "platform/gf1/mixer.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define ORVO_GF1_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace gf1 {

static_assert(CardMemory::kGuardBytes >= kMixReadAheadCells);

namespace {

using Kernel = void (*)(const int8_t*, int32_t, int32_t, int32_t, int32_t, int32_t*, uint32_t);

void MixScalar(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        const int32_t s = SampleAt(cells, position);
        mix[2 * i] += (s * gain_left) >> kGainShift;
        mix[2 * i + 1] += (s * gain_right) >> kGainShift;
        position += velocity;
    }
}

#if defined(ORVO_GF1_X86_KERNELS)
// A group is 8 frames, frame i of it in 16-bit lane i. Its "halves" are
// (p_i >> kInterpolationShift) mod 2^16: the interpolation fraction in bits 7..0 and the cell
// index mod 256 in bits 15..8. Its "words"
// hold the cell at p_i in the low byte and the next cell in the high byte.
constexpr int kGroupFrames = 8;
constexpr int kByteBits = 8;
constexpr int16_t kFractionMask = 0xFF;

// The halves of the group starting at `position`.
[[gnu::always_inline]] inline __m128i GroupHalves(int32_t position, int32_t velocity) {
    const __m128i first = _mm_add_epi32(_mm_set1_epi32(position),
                                        _mm_setr_epi32(0, velocity, 2 * velocity, 3 * velocity));
    const __m128i second = _mm_add_epi32(first, _mm_set1_epi32(4 * velocity));
    // Bits 17..2 of each position as a signed 16-bit value, so the pack cannot saturate.
    const auto low_half = [](__m128i p) {
        return _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(p, kInterpolationShift), 16), 16);
    };
    return _mm_packs_epi32(low_half(first), low_half(second));
}

// Halves of the group after this one: 8 x velocity is a multiple of 4, so the shift commutes
// with the step.
constexpr int kGroupHalvesStep = kGroupFrames >> kInterpolationShift;
[[gnu::always_inline]] inline __m128i HalvesAdvance(int32_t velocity) {
    return _mm_set1_epi16(static_cast<int16_t>(kGroupHalvesStep * velocity));
}

[[gnu::always_inline]] inline __m128i Interpolate(__m128i words, __m128i halves) {
    const __m128i fraction = _mm_and_si128(halves, _mm_set1_epi16(kFractionMask));
    const __m128i first_x256 = _mm_slli_epi16(words, kByteBits);
    const __m128i difference =
        _mm_sub_epi16(_mm_srai_epi16(words, kByteBits), _mm_srai_epi16(first_x256, kByteBits));
    return _mm_add_epi16(first_x256, _mm_mullo_epi16(difference, fraction));
}

// Multiplied with the 32-bit lane (s_2j, s_2j+1) repeated four times, gives
// s_2j x left, s_2j x right, s_2j+1 x left, s_2j+1 x right: two frames of output.
[[gnu::always_inline]] inline __m128i PairGains(int32_t gain_left, int32_t gain_right) {
    const __m128i sides =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(gain_left), _mm_cvtsi32_si128(gain_right));
    return _mm_unpacklo_epi64(sides, _mm_slli_epi32(sides, 16));
}

template <int kPair>
[[gnu::always_inline]] inline void AddPair(__m128i samples, __m128i gains, int32_t* mix) {
    const __m128i pair = _mm_shuffle_epi32(samples, kPair * _MM_SHUFFLE(1, 1, 1, 1));
    auto* out = reinterpret_cast<__m128i*>(mix + 4 * kPair);
    const __m128i sides = _mm_srai_epi32(_mm_madd_epi16(pair, gains), kGainShift);
    _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), sides));
}

// Adds a group of samples to 8 frames of `mix`.
[[gnu::always_inline]] inline void AddGroup(__m128i samples, __m128i gains, int32_t* mix) {
    AddPair<0>(samples, gains, mix);
    AddPair<1>(samples, gains, mix);
    AddPair<2>(samples, gains, mix);
    AddPair<3>(samples, gains, mix);
}

// A call's last 1 to 7 (or 15) frames run as the call's last group (or two) once more, with
// the sides mixed already masked off: kLaterSides + s holds 32 lanes with the last s on.
constexpr uint32_t kMaskLanes = 4 * kGroupFrames;
constexpr std::array<int32_t, 2 * kMaskLanes> kLaterSides = [] {
    std::array<int32_t, 2 * kMaskLanes> masks{};
    for (uint32_t i = kMaskLanes; i < 2 * kMaskLanes; ++i) masks[i] = -1;
    return masks;
}();

template <int kPair>
[[gnu::always_inline]] inline void AddPairMasked(__m128i samples, __m128i gains,
                                                 const int32_t* masks, int32_t* mix) {
    const __m128i pair = _mm_shuffle_epi32(samples, kPair * _MM_SHUFFLE(1, 1, 1, 1));
    auto* out = reinterpret_cast<__m128i*>(mix + 4 * kPair);
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 4 * kPair));
    const __m128i sides = _mm_srai_epi32(_mm_madd_epi16(pair, gains), kGainShift);
    _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), _mm_and_si128(sides, mask)));
}

// Adds the last `frames` (1 to 7) frames of a group of samples to the 8 frames of `mix`.
[[gnu::always_inline]] inline void AddGroupEnd(__m128i samples, __m128i gains, uint32_t frames,
                                               int32_t* mix) {
    const int32_t* masks = kLaterSides.data() + kMaskLanes - 2 * kGroupFrames + 2 * frames;
    AddPairMasked<0>(samples, gains, masks, mix);
    AddPairMasked<1>(samples, gains, masks, mix);
    AddPairMasked<2>(samples, gains, masks, mix);
    AddPairMasked<3>(samples, gains, masks, mix);
}

[[gnu::always_inline]] inline uint16_t WordAt(const int8_t* cells, int32_t position) {
    uint16_t word;
    std::memcpy(&word, cells + (position >> kPositionFractionBits), sizeof word);
    return word;
}

[[gnu::always_inline]] inline __m128i GatherWords(const int8_t* cells, int32_t position,
                                                  int32_t velocity) {
    __m128i words = _mm_cvtsi32_si128(WordAt(cells, position));
    words = _mm_insert_epi16(words, WordAt(cells, position + velocity), 1);
    words = _mm_insert_epi16(words, WordAt(cells, position + 2 * velocity), 2);
    words = _mm_insert_epi16(words, WordAt(cells, position + 3 * velocity), 3);
    words = _mm_insert_epi16(words, WordAt(cells, position + 4 * velocity), 4);
    words = _mm_insert_epi16(words, WordAt(cells, position + 5 * velocity), 5);
    words = _mm_insert_epi16(words, WordAt(cells, position + 6 * velocity), 6);
    return _mm_insert_epi16(words, WordAt(cells, position + 7 * velocity), 7);
}

void MixSse2(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
             int32_t gain_right, int32_t* mix, uint32_t frames) {
    const __m128i gains = PairGains(gain_left, gain_right);
    const __m128i advance = HalvesAdvance(velocity);
    __m128i halves = GroupHalves(position, velocity);
    uint32_t i = 0;
    for (; i + kGroupFrames <= frames; i += kGroupFrames) {
        AddGroup(Interpolate(GatherWords(cells, position, velocity), halves), gains, mix + 2 * i);
        halves = _mm_add_epi16(halves, advance);
        position += kGroupFrames * velocity;
    }
    MixScalar(cells, position, velocity, gain_left, gain_right, mix + 2 * i, frames - i);
}

// Adds a group of samples to 8 frames of `mix`, with a gain pair for each frame.
[[gnu::always_inline]] inline void AddGroupRamping(__m128i samples, const int32_t* gains_left,
                                                   const int32_t* gains_right, int32_t* mix) {
    // Each sample in both halves of a 32-bit lane; each gain, below 2^15, is (gain, 0) there.
    const __m128i twice[2] = {_mm_unpacklo_epi16(samples, samples),
                              _mm_unpackhi_epi16(samples, samples)};
    for (int half = 0; half < 2; ++half) {
        const __m128i left =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(gains_left + 4 * half));
        const __m128i right =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(gains_right + 4 * half));
        const __m128i pairs[2] = {_mm_unpacklo_epi32(twice[half], twice[half]),
                                  _mm_unpackhi_epi32(twice[half], twice[half])};
        const __m128i gains[2] = {_mm_unpacklo_epi32(left, right), _mm_unpackhi_epi32(left, right)};
        for (int pair = 0; pair < 2; ++pair) {
            auto* out = reinterpret_cast<__m128i*>(mix + 8 * half + 4 * pair);
            const __m128i sides =
                _mm_srai_epi32(_mm_madd_epi16(pairs[pair], gains[pair]), kGainShift);
            _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), sides));
        }
    }
}

// Up to this speed the cells a group reads lie within 16 of its lowest position:
// 7 x 2048 / 1024 cells apart, plus the fraction and the interpolation's next cell.
constexpr int32_t kWindowVelocityLimit = 2 << kPositionFractionBits;
constexpr int kWindowCells = 16;
static_assert(kWindowCells <= kMixReadAheadCells);

bool WindowFits(int32_t velocity) {
    return velocity <= kWindowVelocityLimit && velocity >= -kWindowVelocityLimit;
}

// The offset from a group's first position to its lowest.
int32_t LowestOffset(int32_t velocity) {
    return velocity < 0 ? (kGroupFrames - 1) * velocity : 0;
}

// pshufb controls on halves. Byte 1 of lane 0 is the cell index of a group's first frame,
// byte 15 of lane 7 that of its last; the lowest of them depends on the direction.
constexpr int8_t kFirstIndexByte = 1;
constexpr int8_t kLastIndexByte = 15;
int8_t LowestIndexByte(int32_t velocity) {
    return velocity < 0 ? kLastIndexByte : kFirstIndexByte;
}
// Each lane's cell index twice, and its fraction twice.
[[gnu::always_inline]] inline __m128i IndexTwice() {
    return _mm_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15);
}
[[gnu::always_inline]] inline __m128i FractionTwice() {
    return _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
}
// (cell offset, cell offset) + kNextCell picks a frame's two cells from its window.
constexpr int16_t kNextCell = 0x0100;
// (f, f) ^ kWeightFlip = (255 - f, f): pmaddubsw with the cells gives
// (255 - f) x s0 + f x s1, at most 255 x 128 in magnitude, and s0 more is the sample.
constexpr int16_t kWeightFlip = 0x00FF;
// pmaddubsw with this picks s0 alone.
constexpr int16_t kFirstCell = 0x0001;

// Halves of one group (SSSE3) or two (AVX2) for velocities that fit a window. With
// p = 1024 x cell + offset, (p + i x v) >> 2 = 256 x cell + ((offset + i x v) >> 2), and
// offset + i x v fits 16 bits for i up to 15.
int16_t CellHalves(int32_t position) {
    return static_cast<int16_t>((position >> kPositionFractionBits) << kByteBits);
}
int16_t CellOffset(int32_t position) {
    return static_cast<int16_t>(position & ((1 << kPositionFractionBits) - 1));
}

[[gnu::always_inline]] inline __m128i WindowHalves(int32_t position, int32_t velocity) {
    const __m128i steps = _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(velocity)),
                                          _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    const __m128i offsets = _mm_add_epi16(steps, _mm_set1_epi16(CellOffset(position)));
    return _mm_add_epi16(_mm_set1_epi16(CellHalves(position)),
                         _mm_srai_epi16(offsets, kInterpolationShift));
}

[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i WindowHalves2(
    int32_t position, int32_t velocity) {
    const __m256i steps =
        _mm256_mullo_epi16(_mm256_set1_epi16(static_cast<int16_t>(velocity)),
                           _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i offsets = _mm256_add_epi16(steps, _mm256_set1_epi16(CellOffset(position)));
    return _mm256_add_epi16(_mm256_set1_epi16(CellHalves(position)),
                            _mm256_srai_epi16(offsets, kInterpolationShift));
}

// The samples of a group from its 16-cell window; `lowest_index` holds the window's cell
// index mod 256 in every byte.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) __m128i WindowSamples(
    __m128i window, __m128i halves, __m128i lowest_index) {
    const __m128i index_twice = _mm_shuffle_epi8(halves, IndexTwice());
    const __m128i picks =
        _mm_add_epi8(_mm_sub_epi8(index_twice, lowest_index), _mm_set1_epi16(kNextCell));
    const __m128i words = _mm_shuffle_epi8(window, picks);
    const __m128i weights =
        _mm_xor_si128(_mm_shuffle_epi8(halves, FractionTwice()), _mm_set1_epi16(kWeightFlip));
    return _mm_add_epi16(_mm_maddubs_epi16(weights, words),
                         _mm_maddubs_epi16(_mm_set1_epi16(kFirstCell), words));
}

__attribute__((target("ssse3"))) void MixSsse3(const int8_t* cells, int32_t position,
                                               int32_t velocity, int32_t gain_left,
                                               int32_t gain_right, int32_t* mix, uint32_t frames) {
    if (!WindowFits(velocity)) {
        MixSse2(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    if (frames < kGroupFrames) {
        MixScalar(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    const __m128i gains = PairGains(gain_left, gain_right);
    const __m128i advance = HalvesAdvance(velocity);
    const __m128i lowest_byte = _mm_set1_epi8(LowestIndexByte(velocity));
    __m128i halves = WindowHalves(position, velocity);
    intptr_t lowest = position + LowestOffset(velocity);
    const intptr_t group_step = kGroupFrames * velocity;
    int32_t* out = mix;
    uint32_t left = frames;
    for (; left >= kGroupFrames; left -= kGroupFrames, out += 2 * kGroupFrames) {
        const __m128i window = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(cells + (lowest >> kPositionFractionBits)));
        const __m128i lowest_index = _mm_shuffle_epi8(halves, lowest_byte);
        AddGroup(WindowSamples(window, halves, lowest_index), gains, out);
        halves = _mm_add_epi16(halves, advance);
        lowest += group_step;
    }
    if (left == 0) return;
    const auto back = static_cast<int32_t>(frames - kGroupFrames);
    const int32_t back_position = position + back * velocity;
    const __m128i back_halves = WindowHalves(back_position, velocity);
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
        cells + ((back_position + LowestOffset(velocity)) >> kPositionFractionBits)));
    AddGroupEnd(WindowSamples(window, back_halves, _mm_shuffle_epi8(back_halves, lowest_byte)),
                gains, left, mix + 2 * back);
}

// Adds four frames: the 32-bit lanes `quad` picks from the samples times the gains of both
// halves.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void AddQuad(__m256i samples,
                                                                           __m256i quad,
                                                                           __m256i gains,
                                                                           int32_t* mix) {
    auto* out = reinterpret_cast<__m256i*>(mix);
    const __m256i sides = _mm256_srai_epi32(
        _mm256_madd_epi16(_mm256_permutevar8x32_epi32(samples, quad), gains), kGainShift);
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), sides));
}

// As AddQuad, adding only the sides in the lanes of `mask`.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void AddQuadKept(
    __m256i samples, __m256i quad, __m256i gains, __m256i mask, int32_t* mix) {
    auto* out = reinterpret_cast<__m256i*>(mix);
    const __m256i sides = _mm256_srai_epi32(
        _mm256_madd_epi16(_mm256_permutevar8x32_epi32(samples, quad), gains), kGainShift);
    _mm256_storeu_si256(out,
                        _mm256_add_epi32(_mm256_loadu_si256(out), _mm256_and_si256(sides, mask)));
}

[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i SideMask(
    const int32_t* masks) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks));
}

// WindowSamples for two groups, one in each half.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i WindowSamples2(
    __m256i window, __m256i halves, __m256i lowest_index) {
    const __m256i index_twice =
        _mm256_shuffle_epi8(halves, _mm256_broadcastsi128_si256(IndexTwice()));
    const __m256i picks =
        _mm256_add_epi8(_mm256_sub_epi8(index_twice, lowest_index), _mm256_set1_epi16(kNextCell));
    const __m256i words = _mm256_shuffle_epi8(window, picks);
    const __m256i weights =
        _mm256_xor_si256(_mm256_shuffle_epi8(halves, _mm256_broadcastsi128_si256(FractionTwice())),
                         _mm256_set1_epi16(kWeightFlip));
    return _mm256_add_epi16(_mm256_maddubs_epi16(weights, words),
                            _mm256_maddubs_epi16(_mm256_set1_epi16(kFirstCell), words));
}

[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i Windows(const int8_t* cells,
                                                                              intptr_t low,
                                                                              intptr_t high) {
    const __m128i low_window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + (low >> kPositionFractionBits)));
    const __m128i high_window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + (high >> kPositionFractionBits)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low_window), high_window, 1);
}

// Two groups at a time, one in each 128-bit half, each from its own window.
__attribute__((target("avx2"))) void MixAvx2(const int8_t* cells, int32_t position,
                                             int32_t velocity, int32_t gain_left,
                                             int32_t gain_right, int32_t* mix, uint32_t frames) {
    if (!WindowFits(velocity)) {
        MixSse2(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    if (frames < 2 * kGroupFrames) {
        MixSsse3(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    const __m256i gains = _mm256_broadcastsi128_si256(PairGains(gain_left, gain_right));
    const __m256i advance =
        _mm256_set1_epi16(static_cast<int16_t>(2 * kGroupHalvesStep * velocity));
    const __m256i lowest_byte = _mm256_set1_epi8(LowestIndexByte(velocity));
    // The 32-bit lanes (s_4m, s_4m+1) four times, then (s_4m+2, s_4m+3) four times: four frames.
    const __m256i quad0 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i quad1 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i quad2 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
    const __m256i quad3 = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
    __m256i halves = WindowHalves2(position, velocity);
    const intptr_t group_step = kGroupFrames * velocity;
    intptr_t lowest = position + LowestOffset(velocity);
    int32_t* out = mix;
    uint32_t left = frames;
    for (; left >= 2 * kGroupFrames; left -= 2 * kGroupFrames, out += 4 * kGroupFrames) {
        const __m256i window = Windows(cells, lowest, lowest + group_step);
        const __m256i lowest_index = _mm256_shuffle_epi8(halves, lowest_byte);
        const __m256i samples = WindowSamples2(window, halves, lowest_index);
        AddQuad(samples, quad0, gains, out);
        AddQuad(samples, quad1, gains, out + 8);
        AddQuad(samples, quad2, gains, out + 16);
        AddQuad(samples, quad3, gains, out + 24);
        halves = _mm256_add_epi16(halves, advance);
        lowest += 2 * group_step;
    }
    if (left == 0) return;
    // The last two groups of the call again, adding only the sides not mixed yet.
    const uint32_t back = frames - 2 * kGroupFrames;
    const int32_t back_position = position + static_cast<int32_t>(back) * velocity;
    const __m256i back_halves = WindowHalves2(back_position, velocity);
    const intptr_t back_lowest = back_position + LowestOffset(velocity);
    const __m256i samples =
        WindowSamples2(Windows(cells, back_lowest, back_lowest + group_step), back_halves,
                       _mm256_shuffle_epi8(back_halves, lowest_byte));
    const int32_t* keep = kLaterSides.data() + 2 * left;
    int32_t* back_out = mix + 2 * back;
    AddQuadKept(samples, quad0, gains, SideMask(keep), back_out);
    AddQuadKept(samples, quad1, gains, SideMask(keep + 8), back_out + 8);
    AddQuadKept(samples, quad2, gains, SideMask(keep + 16), back_out + 16);
    AddQuadKept(samples, quad3, gains, SideMask(keep + 24), back_out + 24);
}
#endif

Kernel KernelOf(MixKernel kernel) {
    switch (kernel) {
#if defined(ORVO_GF1_X86_KERNELS)
        case MixKernel::kSse2:
            return MixSse2;
        case MixKernel::kSsse3:
            return MixSsse3;
        case MixKernel::kAvx2:
            return MixAvx2;
#endif
        default:
            return MixScalar;
    }
}

}  // namespace

void MixRamping(const int8_t* cells, int32_t position, int32_t velocity, const int32_t* gains_left,
                const int32_t* gains_right, int32_t* mix, uint32_t frames) {
    uint32_t i = 0;
#if defined(ORVO_GF1_X86_KERNELS)
    const __m128i advance = HalvesAdvance(velocity);
    __m128i halves = GroupHalves(position, velocity);
    for (; i + kGroupFrames <= frames; i += kGroupFrames) {
        const __m128i samples = Interpolate(GatherWords(cells, position, velocity), halves);
        AddGroupRamping(samples, gains_left + i, gains_right + i, mix + 2 * i);
        halves = _mm_add_epi16(halves, advance);
        position += kGroupFrames * velocity;
    }
#endif
    for (; i < frames; ++i) {
        const int32_t s = SampleAt(cells, position);
        mix[2 * i] += (s * gains_left[i]) >> kGainShift;
        mix[2 * i + 1] += (s * gains_right[i]) >> kGainShift;
        position += velocity;
    }
}

bool MixKernelAvailable(MixKernel kernel) {
    switch (kernel) {
        case MixKernel::kScalar:
            return true;
#if defined(ORVO_GF1_X86_KERNELS)
        case MixKernel::kSse2:
            return true;
        case MixKernel::kSsse3:
            return __builtin_cpu_supports("ssse3");
        case MixKernel::kAvx2:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

MixKernel BestMixKernel() {
    for (const MixKernel kernel : {MixKernel::kAvx2, MixKernel::kSsse3, MixKernel::kSse2})
        if (MixKernelAvailable(kernel)) return kernel;
    return MixKernel::kScalar;
}

bool MixMovingWith(MixKernel kernel, const int8_t* cells, int32_t position, int32_t velocity,
                   int32_t gain_left, int32_t gain_right, int32_t* mix, uint32_t frames) {
    if (!MixKernelAvailable(kernel)) return false;
    KernelOf(kernel)(cells, position, velocity, gain_left, gain_right, mix, frames);
    return true;
}

namespace {
void MixFirst(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
              int32_t gain_right, int32_t* mix, uint32_t frames);

// MixFirst until the first call has picked the kernel.
std::atomic<Kernel> best_kernel{MixFirst};

void MixFirst(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
              int32_t gain_right, int32_t* mix, uint32_t frames) {
    const Kernel kernel = KernelOf(BestMixKernel());
    best_kernel.store(kernel, std::memory_order_relaxed);
    kernel(cells, position, velocity, gain_left, gain_right, mix, frames);
}
}  // namespace

void MixMoving(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames) {
    best_kernel.load(std::memory_order_relaxed)(cells, position, velocity, gain_left, gain_right,
                                                mix, frames);
}

}  // namespace gf1

// The kernels of MixMoving. Each gives the scalar result bit for bit: the sample is formed in
// 16-bit lanes, where s0 x 256 + (s1 - s0) x f always fits, so the wrapping multiply is exact,
// and each side is one exact 32-bit multiply-add, shifted and added to its accumulator.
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
// A group is 8 frames, frame i of it in 16-bit lane i. Its "halves" are (p_i >> 1) mod 2^16:
// the interpolation fraction in bits 7..0 and the cell index mod 256 in bits 15..8. Its "words"
// hold the cell at p_i in the low byte and the next cell in the high byte.
constexpr int kGroupFrames = 8;
constexpr int kByteBits = 8;
constexpr int16_t kFractionMask = 0xFF;

// The halves of the group starting at `position`.
__m128i GroupHalves(int32_t position, int32_t velocity) {
    const __m128i first = _mm_add_epi32(_mm_set1_epi32(position),
                                        _mm_setr_epi32(0, velocity, 2 * velocity, 3 * velocity));
    const __m128i second = _mm_add_epi32(first, _mm_set1_epi32(4 * velocity));
    // Bits 16..1 of each position as a signed 16-bit value, so the pack cannot saturate.
    const auto low_half = [](__m128i p) {
        return _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(p, 1), 16), 16);
    };
    return _mm_packs_epi32(low_half(first), low_half(second));
}

// Halves of the group after this one: 8 x velocity is even, so halving commutes with the step.
__m128i HalvesAdvance(int32_t velocity) {
    return _mm_set1_epi16(static_cast<int16_t>(kGroupFrames / 2 * velocity));
}

__m128i Interpolate(__m128i words, __m128i halves) {
    const __m128i fraction = _mm_and_si128(halves, _mm_set1_epi16(kFractionMask));
    const __m128i first_x256 = _mm_slli_epi16(words, kByteBits);
    const __m128i difference =
        _mm_sub_epi16(_mm_srai_epi16(words, kByteBits), _mm_srai_epi16(first_x256, kByteBits));
    return _mm_add_epi16(first_x256, _mm_mullo_epi16(difference, fraction));
}

// Multiplied with the 32-bit lane (s_2j, s_2j+1) repeated four times, gives
// s_2j x left, s_2j x right, s_2j+1 x left, s_2j+1 x right: two frames of output.
__m128i PairGains(int32_t gain_left, int32_t gain_right) {
    const auto left = static_cast<int16_t>(gain_left);
    const auto right = static_cast<int16_t>(gain_right);
    return _mm_setr_epi16(left, 0, right, 0, 0, left, 0, right);
}

template <int kPair>
void AddPair(__m128i samples, __m128i gains, int32_t* mix) {
    const __m128i pair = _mm_shuffle_epi32(samples, kPair * _MM_SHUFFLE(1, 1, 1, 1));
    auto* out = reinterpret_cast<__m128i*>(mix + 4 * kPair);
    const __m128i sides = _mm_srai_epi32(_mm_madd_epi16(pair, gains), kGainShift);
    _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), sides));
}

// Adds a group of samples to 8 frames of `mix`.
void AddGroup(__m128i samples, __m128i gains, int32_t* mix) {
    AddPair<0>(samples, gains, mix);
    AddPair<1>(samples, gains, mix);
    AddPair<2>(samples, gains, mix);
    AddPair<3>(samples, gains, mix);
}

uint16_t WordAt(const int8_t* cells, int32_t position) {
    uint16_t word;
    std::memcpy(&word, cells + (position >> kPositionFractionBits), sizeof word);
    return word;
}

__m128i GatherWords(const int8_t* cells, int32_t position, int32_t velocity) {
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

// Up to this speed the cells a group reads lie within 16 of its lowest position:
// 7 x 1024 / 512 cells apart, plus the fraction and the interpolation's next cell.
constexpr int32_t kWindowVelocityLimit = 1024;
constexpr int kWindowCells = 16;
static_assert(kWindowCells <= kMixReadAheadCells);
// pshufb controls that repeat the group's lowest lane: the first frame moving up, the last
// moving down.
constexpr int16_t kFirstLane = 0x0100;
constexpr int16_t kLastLane = 0x0F0E;
// The byte offset o in a 16-bit lane becomes the control pair (o, o + 1).
constexpr int16_t kOffsetToPair = 0x0101;
constexpr int16_t kNextCell = 0x0100;

bool WindowFits(int32_t velocity) {
    return velocity <= kWindowVelocityLimit && velocity >= -kWindowVelocityLimit;
}

// The frames' cell offsets from the group's lowest (the lane `lowest_lane` repeats), 0..14,
// made into pshufb controls of the two cells each frame interpolates.
__attribute__((target("ssse3"))) __m128i WindowPicks(__m128i halves, __m128i lowest_lane) {
    const __m128i index = _mm_srli_epi16(halves, kByteBits);
    const __m128i offset = _mm_sub_epi8(index, _mm_shuffle_epi8(index, lowest_lane));
    return _mm_add_epi16(_mm_mullo_epi16(offset, _mm_set1_epi16(kOffsetToPair)),
                         _mm_set1_epi16(kNextCell));
}

__attribute__((target("ssse3"))) __m128i WindowWords(const int8_t* cells, int32_t lowest,
                                                     __m128i halves, __m128i lowest_lane) {
    const __m128i window = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(cells + (lowest >> kPositionFractionBits)));
    return _mm_shuffle_epi8(window, WindowPicks(halves, lowest_lane));
}

// The offset from a group's first position to its lowest.
int32_t LowestOffset(int32_t velocity) {
    return velocity < 0 ? (kGroupFrames - 1) * velocity : 0;
}

__attribute__((target("ssse3"))) void MixSsse3(const int8_t* cells, int32_t position,
                                               int32_t velocity, int32_t gain_left,
                                               int32_t gain_right, int32_t* mix, uint32_t frames) {
    if (!WindowFits(velocity)) {
        MixSse2(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    const __m128i gains = PairGains(gain_left, gain_right);
    const __m128i advance = HalvesAdvance(velocity);
    const __m128i lowest_lane = _mm_set1_epi16(velocity < 0 ? kLastLane : kFirstLane);
    __m128i halves = GroupHalves(position, velocity);
    int32_t lowest = position + LowestOffset(velocity);
    uint32_t i = 0;
    for (; i + kGroupFrames <= frames; i += kGroupFrames) {
        const __m128i words = WindowWords(cells, lowest, halves, lowest_lane);
        AddGroup(Interpolate(words, halves), gains, mix + 2 * i);
        halves = _mm_add_epi16(halves, advance);
        lowest += kGroupFrames * velocity;
    }
    MixScalar(cells, position + static_cast<int32_t>(i) * velocity, velocity, gain_left, gain_right,
              mix + 2 * i, frames - i);
}

// Adds four frames: the 32-bit lanes `quad` picks from the samples times the gains of both halves.
__attribute__((target("avx2"))) void AddQuad(__m256i samples, __m256i quad, __m256i gains,
                                             int32_t* mix) {
    auto* out = reinterpret_cast<__m256i*>(mix);
    const __m256i sides = _mm256_srai_epi32(
        _mm256_madd_epi16(_mm256_permutevar8x32_epi32(samples, quad), gains), kGainShift);
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), sides));
}

// Two groups at a time, one in each 128-bit half; each half reads its own 16-cell window.
__attribute__((target("avx2"))) void MixAvx2(const int8_t* cells, int32_t position,
                                             int32_t velocity, int32_t gain_left,
                                             int32_t gain_right, int32_t* mix, uint32_t frames) {
    if (!WindowFits(velocity)) {
        MixSse2(cells, position, velocity, gain_left, gain_right, mix, frames);
        return;
    }
    const __m128i gains = PairGains(gain_left, gain_right);
    const __m128i group_advance = HalvesAdvance(velocity);
    const __m128i lowest_lane = _mm_set1_epi16(velocity < 0 ? kLastLane : kFirstLane);
    const __m128i first_halves = GroupHalves(position, velocity);
    const __m256i gains2 = _mm256_broadcastsi128_si256(gains);
    const __m256i advance2 = _mm256_set1_epi16(static_cast<int16_t>(kGroupFrames * velocity));
    const __m256i lowest_lane2 = _mm256_broadcastsi128_si256(lowest_lane);
    // The 32-bit lanes (s_4m, s_4m+1) four times, then (s_4m+2, s_4m+3) four times: four frames.
    const __m256i quad0 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i quad1 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i quad2 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
    const __m256i quad3 = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
    __m256i halves = _mm256_set_m128i(_mm_add_epi16(first_halves, group_advance), first_halves);
    const int32_t group_step = kGroupFrames * velocity;
    int32_t lowest = position + LowestOffset(velocity);
    uint32_t i = 0;
    for (; i + 2 * kGroupFrames <= frames; i += 2 * kGroupFrames) {
        const __m128i low = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(cells + (lowest >> kPositionFractionBits)));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            cells + ((lowest + group_step) >> kPositionFractionBits)));
        const __m256i window = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        const __m256i index = _mm256_srli_epi16(halves, kByteBits);
        const __m256i offset = _mm256_sub_epi8(index, _mm256_shuffle_epi8(index, lowest_lane2));
        const __m256i picks =
            _mm256_add_epi16(_mm256_mullo_epi16(offset, _mm256_set1_epi16(kOffsetToPair)),
                             _mm256_set1_epi16(kNextCell));
        const __m256i words = _mm256_shuffle_epi8(window, picks);
        const __m256i fraction = _mm256_and_si256(halves, _mm256_set1_epi16(kFractionMask));
        const __m256i first_x256 = _mm256_slli_epi16(words, kByteBits);
        const __m256i difference = _mm256_sub_epi16(_mm256_srai_epi16(words, kByteBits),
                                                    _mm256_srai_epi16(first_x256, kByteBits));
        const __m256i samples =
            _mm256_add_epi16(first_x256, _mm256_mullo_epi16(difference, fraction));
        int32_t* out = mix + 2 * i;
        AddQuad(samples, quad0, gains2, out);
        AddQuad(samples, quad1, gains2, out + 8);
        AddQuad(samples, quad2, gains2, out + 16);
        AddQuad(samples, quad3, gains2, out + 24);
        halves = _mm256_add_epi16(halves, advance2);
        lowest += 2 * group_step;
    }
    if (i + kGroupFrames <= frames) {
        const __m128i group_halves = _mm256_castsi256_si128(halves);
        const __m128i words = WindowWords(cells, lowest, group_halves, lowest_lane);
        AddGroup(Interpolate(words, group_halves), gains, mix + 2 * i);
        i += kGroupFrames;
    }
    MixScalar(cells, position + static_cast<int32_t>(i) * velocity, velocity, gain_left, gain_right,
              mix + 2 * i, frames - i);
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

void MixMoving(const int8_t* cells, int32_t position, int32_t velocity, int32_t gain_left,
               int32_t gain_right, int32_t* mix, uint32_t frames) {
    static const Kernel best = KernelOf(BestMixKernel());
    best(cells, position, velocity, gain_left, gain_right, mix, frames);
}

}  // namespace gf1

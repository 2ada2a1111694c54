/*
 * Turns one module sample into the byte block the card plays. ConvertSample collects the frames
 * that sound as floats through FrameValue, resamples them with libsamplerate and stores them as
 * unsigned bytes between two margins. Early returns hand back a StoredSample whose valid is still
 * false, so callers check that before using the rest.
 */
#include "import/module_sample.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gus/gus_memory.h"
#include "platform/audio/sample_decoder.h"

namespace {

constexpr uint8_t kSilence = 0x80;

float FrameValue(const SourceSample& source, int frame) {
    if (source.sixteen_bit) {
        int16_t value = 0;
        // The data is a byte pointer with no promise of 16-bit alignment, so the two bytes are
        // copied rather than read through a cast.
        std::memcpy(&value, source.data + 2 * static_cast<size_t>(frame), sizeof value);
        return static_cast<float>(value) / 32768.0F;
    }
    return static_cast<float>(static_cast<int8_t>(source.data[frame])) / 128.0F;
}

}  // namespace

StoredSample ConvertSample(const SourceSample& source) {
    StoredSample stored;
    if (source.frames <= 0 || source.data == nullptr || source.rate <= 0.0) return stored;
    const bool loops = source.loops && source.loop_start >= 0 &&
                       source.loop_end > source.loop_start && source.loop_end <= source.frames;
    // What plays: up to the loop end for a loop, a ping-pong loop unrolled into a forward one.
    std::vector<float> played;
    const int last = loops ? source.loop_end : source.frames;
    for (int i = 0; i < last; ++i) played.push_back(FrameValue(source, i));
    if (loops && source.ping_pong) {
        // Both turning frames are left out, since the forward pass and the next round already play
        // them: a loop from 2 to 6 becomes 2 3 4 5 4 3, then 2 again.
        for (int i = source.loop_end - 2; i > source.loop_start; --i)
            played.push_back(FrameValue(source, i));
    }
    const double ratio = audio::kRateAtC3 / source.rate;
    if (src_is_valid_ratio(ratio) == 0) return stored;
    // Room for the rounded-up length plus some slack; output_frames_gen tells how much was filled,
    // and the resize below cuts the rest.
    std::vector<float> resampled(static_cast<size_t>(std::ceil(played.size() * ratio)) + 16);
    SRC_DATA data{};
    data.data_in = played.data();
    data.input_frames = static_cast<long>(played.size());
    data.data_out = resampled.data();
    data.output_frames = static_cast<long>(resampled.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_FASTEST, 1) != 0) return stored;
    resampled.resize(static_cast<size_t>(data.output_frames_gen));

    stored.valid = true;
    stored.loops = loops;
    stored.loop_start = loops ? static_cast<int32_t>(std::lround(source.loop_start * ratio)) : 0;
    stored.loop_start = std::min(stored.loop_start, static_cast<int32_t>(resampled.size()));
    stored.bytes.assign(kSampleMarginBytes, kSilence);
    for (float value : resampled) stored.bytes.push_back(audio::ToUnsigned8(value));
    // After a loop's end the card finds the loop's start again; after a single play, silence.
    for (int i = 0; i < kSampleMarginBytes; ++i) {
        const size_t from =
            kSampleMarginBytes + static_cast<size_t>(stored.loop_start) + static_cast<size_t>(i);
        const bool repeat = loops && from < kSampleMarginBytes + resampled.size();
        stored.bytes.push_back(repeat ? stored.bytes[from] : kSilence);
    }
    return stored;
}

#pragma once
// Converts an audio file (anything libsndfile reads: WAV, AIFF, FLAC, ...) into the form raw
// sample files hold: mono, 8-bit unsigned, at the rate the card plays note C-3 at, so the sample
// sounds at its own pitch on C-3.
#include <cstdint>
#include <vector>

namespace audio {

// Samples per second the card plays at note C-3 (frequency value 188 at 44100 Hz output).
constexpr int kRateAtC3 = 8096;

enum class DecodeStatus {
    kNotAudio,  // libsndfile does not recognise the file: it is to be taken as raw bytes
    kDecoded,   // bytes hold the converted sample
    kTooLong,   // the converted sample would be longer than max_bytes; nothing was decoded
    kFailed,    // an audio file that could not be read or converted
};

struct DecodedSample {
    DecodeStatus status = DecodeStatus::kNotAudio;
    // The converted length in bytes: the size of bytes for kDecoded, more than max_bytes for
    // kTooLong.
    int64_t length = 0;
    std::vector<uint8_t> bytes;  // 0x80 is silence
};

// Mixes the channels of the regular file open as fd down to mono, resamples to kRateAtC3 and
// scales to unsigned 8 bits. A file whose converted length would pass max_bytes is not decoded
// (kTooLong). The file is read from its start without moving fd's offset; fd stays open. It is
// recognised by its contents alone: a name's extension plays no part.
DecodedSample DecodeSampleFile(int fd, int64_t max_bytes);

// A sample value in -1..1 as the card stores it: unsigned 8-bit, 128 for silence, clipped.
uint8_t ToUnsigned8(float value);

}  // namespace audio

#include "platform/audio/sample_decoder.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

namespace audio {

uint8_t ToUnsigned8(float value) {
    const long scaled = std::lrint(static_cast<double>(value) * 128.0) + 128;
    return static_cast<uint8_t>(std::clamp(scaled, 0L, 255L));
}

namespace {

constexpr int kBlockFrames = 4096;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ResamplerDeleter {
    void operator()(SRC_STATE* state) const { src_delete(state); }
};

// libsndfile's MPEG decoder prints its notes on files that only look like MPEG (a raw sample
// may start like a frame header) to stderr, which is the composer's screen. They are held off
// while a file is examined.
class StderrSilenced {
  public:
    StderrSilenced() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StderrSilenced() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int saved_ = -1;
};

// libsndfile reads the file through these, at a position of its own (pread): the descriptor
// stays open whatever libsndfile does, and its offset is not moved.
struct DescriptorReader {
    int fd = -1;
    sf_count_t position = 0;
    sf_count_t length = 0;
};

sf_count_t ReaderLength(void* user) {
    return static_cast<DescriptorReader*>(user)->length;
}

sf_count_t ReaderSeek(sf_count_t offset, int whence, void* user) {
    auto& reader = *static_cast<DescriptorReader*>(user);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? reader.position
                                                 : reader.length;
    if (base + offset < 0) return -1;
    reader.position = base + offset;
    return reader.position;
}

sf_count_t ReaderRead(void* bytes, sf_count_t count, void* user) {
    auto& reader = *static_cast<DescriptorReader*>(user);
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n = pread(reader.fd, static_cast<char*>(bytes) + done,
                                static_cast<size_t>(count - done), reader.position);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
        reader.position += n;
    }
    return done;
}

sf_count_t ReaderWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t ReaderTell(void* user) {
    return static_cast<DescriptorReader*>(user)->position;
}

// Resamples mono blocks and appends them as unsigned bytes; false when the result passes
// max_bytes or the converter fails.
class Converter {
  public:
    Converter(double ratio, int64_t max_bytes) : ratio_(ratio), max_bytes_(max_bytes) {
        int error = 0;
        state_.reset(src_new(SRC_SINC_FASTEST, 1, &error));
    }
    bool valid() const { return state_ != nullptr; }

    bool feed(const float* mono, long frames, bool end_of_input) {
        SRC_DATA data{};
        data.src_ratio = ratio_;
        data.end_of_input = end_of_input ? 1 : 0;
        for (;;) {
            data.data_in = mono;
            data.input_frames = frames;
            data.data_out = out_.data();
            data.output_frames = static_cast<long>(out_.size());
            if (src_process(state_.get(), &data) != 0) return false;
            for (long i = 0; i < data.output_frames_gen; ++i)
                bytes_.push_back(ToUnsigned8(out_[i]));
            if (static_cast<int64_t>(bytes_.size()) > max_bytes_) return false;
            mono += data.input_frames_used;
            frames -= data.input_frames_used;
            // Without end of input the converter keeps what it cannot use yet; at the end it
            // is drained until it gives nothing more.
            if (frames == 0 && (!end_of_input || data.output_frames_gen == 0)) return true;
        }
    }

    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    double ratio_;
    int64_t max_bytes_;
    std::unique_ptr<SRC_STATE, ResamplerDeleter> state_;
    std::array<float, kBlockFrames> out_{};
    std::vector<uint8_t> bytes_;
};

}  // namespace

DecodedSample DecodeSampleFile(int fd, int64_t max_bytes) {
    const StderrSilenced silenced;
    DecodedSample result;
    struct stat status {};
    if (fstat(fd, &status) != 0) return result;
    DescriptorReader reader{fd, 0, status.st_size};
    SF_VIRTUAL_IO io{&ReaderLength, &ReaderSeek, &ReaderRead, &ReaderWrite, &ReaderTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &reader));
    // A file that libsndfile cannot place is raw.
    if (file == nullptr) return result;
    // Only a file it recognised by its contents is audio, never one it takes as headerless.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) return result;
    result.status = DecodeStatus::kFailed;
    const double ratio = static_cast<double>(kRateAtC3) / info.samplerate;
    if (info.channels < 1 || info.samplerate < 1 || src_is_valid_ratio(ratio) == 0) return result;

    const double expected = std::ceil(static_cast<double>(info.frames) * ratio);
    if (expected > static_cast<double>(max_bytes)) {
        result.status = DecodeStatus::kTooLong;
        result.length = static_cast<int64_t>(expected);
        return result;
    }

    Converter converter(ratio, max_bytes);
    if (!converter.valid()) return result;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> frames(kBlockFrames * channels);
    std::vector<float> mono(kBlockFrames);
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), frames.data(), kBlockFrames);
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0.0F;
            for (size_t c = 0; c < channels; ++c)
                sum += frames[static_cast<size_t>(i) * channels + c];
            mono[static_cast<size_t>(i)] = sum / static_cast<float>(channels);
        }
        const bool end = got < kBlockFrames;
        if (!converter.feed(mono.data(), static_cast<long>(got), end)) {
            if (static_cast<int64_t>(converter.bytes().size()) > max_bytes) {
                result.status = DecodeStatus::kTooLong;
                result.length = static_cast<int64_t>(converter.bytes().size());
            }
            return result;
        }
        if (end) break;
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return result;
    result.status = DecodeStatus::kDecoded;
    result.bytes = std::move(converter.bytes());
    result.length = static_cast<int64_t>(result.bytes.size());
    return result;
}

}  // namespace audio

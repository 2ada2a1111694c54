#include "platform/audio/file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <type_traits>

namespace audio {
namespace {

constexpr int kChannels = 2;

// The libsndfile major format for the path's extension, or 0 if there is none this writer makes.
int FormatFor(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view leaf =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = leaf.find_last_of('.');
    if (dot == std::string_view::npos) return 0;
    std::string extension(leaf.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (extension == "wav") return SF_FORMAT_WAV;
    if (extension == "flac") return SF_FORMAT_FLAC;
    return 0;
}

}  // namespace

FileWriter::~FileWriter() {
    if (file_ != nullptr) sf_close(file_);
}

bool FileWriter::supported_extension(const std::string& path) {
    return FormatFor(path) != 0;
}

bool FileWriter::open(const std::string& path, int rate_hz) {
    if (file_ != nullptr) {
        error_ = "a file is already open";
        return false;
    }
    failed_ = false;
    error_.clear();
    const int format = FormatFor(path);
    if (format == 0) {
        error_ = "unsupported file type (use .wav or .flac)";
        return false;
    }
    if (rate_hz <= 0) {
        error_ = "invalid sample rate";
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate_hz;
    info.channels = kChannels;
    info.format = format | SF_FORMAT_PCM_16;
    if (sf_format_check(&info) == 0) {
        error_ = "format not supported by libsndfile";
        return false;
    }
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        error_ = sf_strerror(nullptr);
        return false;
    }
    return true;
}

bool FileWriter::write(const Frame* frames, size_t n) {
    if (file_ == nullptr) {
        error_ = "no file open";
        return false;
    }
    if (failed_) return false;
    // A frame is the interleaved left/right pair libsndfile takes.
    static_assert(sizeof(Frame) == kChannels * sizeof(short) && std::is_same_v<int16_t, short>);
    const auto wanted = static_cast<sf_count_t>(n);
    if (sf_writef_short(file_, reinterpret_cast<const short*>(frames), wanted) != wanted) {
        error_ = sf_strerror(file_);
        failed_ = true;
        return false;
    }
    return true;
}

bool FileWriter::close() {
    if (file_ == nullptr) {
        error_ = "no file open";
        return false;
    }
    const int result = sf_close(file_);
    file_ = nullptr;
    if (result != 0) {
        error_ = sf_error_number(result);
        return false;
    }
    return !failed_;
}

}  // namespace audio

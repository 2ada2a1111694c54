#include "platform/audio/file_writer.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace audio {
namespace {

constexpr int kChannels = 2;
// Disk space is allocated this far past the bytes written.
constexpr off_t kReserveAheadBytes = off_t{8} << 20;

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
    if (fd_ >= 0) release();
}

bool FileWriter::supported_extension(const std::string& path) {
    return FormatFor(path) != 0;
}

bool FileWriter::open(const std::string& path, const std::string& type_name, int rate_hz) {
    if (file_ != nullptr) {
        error_ = "a file is already open";
        return false;
    }
    failed_ = false;
    error_.clear();
    const int format = FormatFor(type_name);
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
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    reserving_ = true;
    reserved_bytes_ = 0;
    reserve_through(0);  // before libsndfile writes the header
    file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (file_ == nullptr) {
        error_ = sf_strerror(nullptr);
        release();
        return false;
    }
    const off_t start = lseek(fd_, 0, SEEK_CUR);
    if (window_ == nullptr) window_ = std::make_unique<Window>();
    window_begin_ = window_end_ =
        static_cast<size_t>(std::max<off_t>(start, 0) % kWindowBytes) / sizeof(Frame);
    end_bytes_ = start;
    return true;
}

bool FileWriter::write(const Frame* frames, size_t n) {
    if (file_ == nullptr) {
        error_ = "no file open";
        return false;
    }
    if (failed_) return false;
    while (n > 0) {
        const size_t taken = std::min(n, kWindowFrames - window_end_);
        std::copy_n(frames, taken, window_->frames.data() + window_end_);
        window_end_ += taken;
        frames += taken;
        n -= taken;
        if (window_end_ == kWindowFrames && !flush()) return false;
    }
    return true;
}

bool FileWriter::flush() {
    // A frame is the interleaved left/right pair libsndfile takes.
    static_assert(sizeof(Frame) == kChannels * sizeof(short) && std::is_same_v<int16_t, short>);
    const size_t n = window_end_ - window_begin_;
    end_bytes_ += static_cast<off_t>(n * sizeof(Frame));
    reserve_through(end_bytes_);
    const auto wanted = static_cast<sf_count_t>(n);
    const auto* samples = reinterpret_cast<const short*>(window_->frames.data() + window_begin_);
    window_begin_ = window_end_ = window_end_ % kWindowFrames;
    if (sf_writef_short(file_, samples, wanted) != wanted) {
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
    if (!failed_ && window_end_ > window_begin_) flush();
    const int result = sf_close(file_);
    file_ = nullptr;
    const bool released = release();
    if (result != 0) {
        error_ = sf_error_number(result);
        return false;
    }
    if (!released) {
        error_ = std::strerror(errno);
        return false;
    }
    return !failed_;
}

void FileWriter::reserve_through(off_t end) {
    if (!reserving_ || end < reserved_bytes_) return;
    // Blocks allocated ahead of the writes need no delayed allocation, so closing the file, or
    // renaming it over another, does not start its write-back and wait for the disk. Where the
    // file system cannot allocate ahead, the file is written without.
    const off_t length = end - reserved_bytes_ + kReserveAheadBytes;
    reserving_ = fallocate(fd_, FALLOC_FL_KEEP_SIZE, reserved_bytes_, length) == 0;
    if (reserving_) reserved_bytes_ += length;
}

bool FileWriter::release() {
    // A truncation to the file's own size frees the space allocated past its end.
    struct stat status {};
    const bool trimmed =
        reserved_bytes_ == 0 || (fstat(fd_, &status) == 0 && ftruncate(fd_, status.st_size) == 0);
    const int trim_error = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!trimmed) errno = trim_error;
    return trimmed && closed;
}

}  // namespace audio

#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/frame_fifo.h"

struct sf_private_tag;  // libsndfile's SNDFILE; its header stays private to this folder

namespace audio {

// Writes 16-bit stereo frames to a sound file through libsndfile. The container follows the
// file name's extension, without regard to case: ".wav" (PCM) or ".flac". The file is one the
// caller has opened (a temporary file that replaces the target when complete, for one).
class FileWriter {
  public:
    FileWriter() = default;
    // Closes a file still open; call close() to learn whether it was completed.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // True for a path whose extension names a format this writer produces.
    static bool supported_extension(const std::string& path);

    // Starts the empty file open for writing on fd, which it takes and closes, in the format
    // that name's extension gives. False (fd closed) for an unsupported extension, a bad rate, a
    // file that cannot be written, or while another file is still open; error() says why.
    [[nodiscard]] bool open(int fd, const std::string& name, int rate_hz);
    // Appends n frames. False if no file is open, after an earlier failure, or if a write
    // comes up short (frames are written in batches: a failure may show at a later call or at
    // close); a failed writer refuses further writes until it is closed.
    [[nodiscard]] bool write(const Frame* frames, size_t n);
    // Finishes the file (headers, FLAC encoder flush). False if nothing was open, if any write
    // failed or if finishing failed; the file is closed either way.
    [[nodiscard]] bool close();

    const std::string& error() const { return error_; }

  private:
    // The libsndfile format for name at the rate, or 0 (error() says why).
    int checked_format(const std::string& name, int rate_hz);
    // Writes the window's frames.
    bool flush();
    // Allocates disk space past `end` (a byte offset) once the writes reach it.
    void reserve_through(off_t end);
    // Frees the space allocated past the end of the file and closes it; false, with errno
    // set, if either failed.
    bool release();

    // Frames reach the file through a window that mirrors an aligned stretch of it, page
    // offsets and all, and is written when full: the kernel then caches the file in large
    // pages and copies into them from equal page offsets. (Writes from just behind the page
    // offset they land at run several times slower.)
    static constexpr size_t kPageBytes = 4096;
    static constexpr size_t kWindowBytes = size_t{256} << 10;
    static constexpr size_t kWindowFrames = kWindowBytes / sizeof(Frame);
    struct alignas(kPageBytes) Window {
        std::array<Frame, kWindowFrames> frames;
    };

    int fd_ = -1;
    sf_private_tag* file_ = nullptr;
    bool reserving_ = false;    // allocating ahead: the file system allows it
    off_t reserved_bytes_ = 0;  // allocated from the start of the file
    off_t end_bytes_ = 0;       // the header and the frames flushed
    std::unique_ptr<Window> window_;
    size_t window_begin_ = 0;  // frames [begin, end) of the window wait for the file
    size_t window_end_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace audio

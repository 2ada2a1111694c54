#include "base/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/regular_file.h"
#include "base/replacing_file_signals.h"

namespace {

constexpr char kTemporaryStem[] = ".orvo-XXXXXX";
// A longer extension is left off the temporary name, which stays short.
constexpr size_t kMaxKeptExtension = 8;
constexpr mode_t kNewFileMode = 0666;  // lowered by the umask, as for any new file
// Permission bits and the sticky bit; set-user-ID and set-group-ID are never passed on.
constexpr mode_t kKeptModeBits = 01777;

// The file that a write to name would change: a symbolic link's target is replaced, not the
// link.
std::string ResolvedTarget(const std::string& name) {
    char resolved[PATH_MAX];
    if (realpath(name.c_str(), resolved) != nullptr) return resolved;
    return name;
}

std::string FolderPrefixOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start || path.size() - dot > kMaxKeptExtension) {
        return {};
    }
    return path.substr(dot);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Open(const std::string& target, Sync sync) {
    Discard();
    to_disk_ = sync == Sync::kToDisk;
    target_ = ResolvedTarget(target);
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (access(target_.c_str(), W_OK) != 0) return false;
    }
    mode_ = exists ? existing.st_mode & kKeptModeBits : NewFileMode();
    if (OpenTemporary(FolderPrefixOf(target_), ExtensionOf(target_))) return true;
    if (exists && (errno == EACCES || errno == EPERM)) return OpenInPlace();
    return false;
}

bool ReplacingFile::OpenTemporary(const std::string& folder, const std::string& extension) {
    std::string name = folder + kTemporaryStem + extension;
    // A signal between the file's creation and its guard would leave the file behind.
    const SignalsHeld held;
    const int fd = mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) return false;
    if (!Attach(fd, name)) {
        const int error = errno;
        unlink(name.c_str());
        errno = error;
        return false;
    }
    path_ = std::move(name);
    in_place_ = false;
    return true;
}

bool ReplacingFile::OpenInPlace() {
    // Not truncated here: what the writes do not reach is cut off at Commit, so that a write
    // that fails on a full disk has overwritten as little as possible.
    const int fd = OpenRegularFileForWriting(target_);
    if (fd < 0 || !Attach(fd, std::string())) return false;
    path_ = target_;
    in_place_ = true;
    return true;
}

bool ReplacingFile::Attach(int fd, const std::string& guarded_path) {
    guard_ = OpenSignalGuard(guarded_path);
    if (guard_ >= 0 && (stream_ = fdopen(fd, "wb")) != nullptr) return true;
    const int error = guard_ < 0 ? EMFILE : errno;
    CloseSignalGuard(guard_);
    guard_ = -1;
    close(fd);
    errno = error;
    return false;
}

std::FILE* ReplacingFile::stream() {
    stream_used_ = true;
    return stream_;
}

bool ReplacingFile::Commit() {
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    const int fd = fileno(stream_);
    bool written = std::fflush(stream_) == 0;
    if (written && std::ferror(stream_) != 0) {
        errno = EIO;
        written = false;
    }
    if (written && in_place_ && stream_used_) {
        const off_t end = ftello(stream_);
        written = end >= 0 && ftruncate(fd, end) == 0;
    }
    if (written && !in_place_) written = fchmod(fd, mode_) == 0;
    written = written && (!to_disk_ || fsync(fd) == 0);
    int error = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (written && !closed) error = errno;
    if (written && closed && !in_place_) {
        written = rename(path_.c_str(), target_.c_str()) == 0;
        error = errno;
    }
    if (!written || !closed) {
        Discard();
        errno = error;
        return false;
    }
    CloseSignalGuard(guard_);
    guard_ = -1;
    path_.clear();
    return true;
}

void ReplacingFile::Discard() {
    const int error = errno;
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!in_place_ && !path_.empty()) unlink(path_.c_str());
    path_.clear();
    CloseSignalGuard(guard_);
    guard_ = -1;
    in_place_ = false;
    stream_used_ = false;
    errno = error;
}

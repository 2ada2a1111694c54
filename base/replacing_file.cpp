#include "base/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // lowered by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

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

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Open(const std::string& target) {
    Discard();
    target_ = ResolvedTarget(target);
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || access(target_.c_str(), W_OK) != 0)) return false;

    const std::string prefix = FolderPrefixOf(target_) + "." + BaseNameOf(target_) + ".";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate =
            prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if ((exists && fchmod(fd, existing.st_mode & kPermissionBits) != 0) ||
            (stream_ = fdopen(fd, "wb")) == nullptr) {
            close(fd);
            unlink(candidate.c_str());
            return false;
        }
        temporary_ = std::move(candidate);
        return true;
    }
    return false;
}

bool ReplacingFile::Commit() {
    if (stream_ == nullptr) return false;
    const bool written =
        std::fflush(stream_) == 0 && std::ferror(stream_) == 0 && fsync(fileno(stream_)) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed || rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::Discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

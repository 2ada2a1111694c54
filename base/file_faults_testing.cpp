/*
 * Sets up real failures and unusual surroundings for file code: constructors change a limit,
 * capability, mode, variable or current folder, and destructors put the saved state back. That
 * state belongs to the thread, the process or the disk, so guards over the same state must end in
 * reverse order of creation. The failing read stream instead serves its own bytes through a stdio
 * callback.
 */
#include "base/file_faults_testing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint32_t kOverridingCapabilities =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
constexpr mode_t kReadOnlyFolderMode = 0555;

// Reads the calling thread's sets (pid 0), edits only the effective one and writes them back. The
// permitted set stays whole, which lets a later call raise the same bits again.
bool SetEffectiveCapabilities(bool overriding_on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    if (overriding_on) {
        data[0].effective |= data[0].permitted & kOverridingCapabilities;
    } else {
        data[0].effective &= ~kOverridingCapabilities;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored before the limit drops, since the signal's default action ends the process.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // The hard limit stays, so the destructor can raise the soft one again without privilege.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
}

ScopedPermissionsApply::ScopedPermissionsApply() {
    if (geteuid() == 0) capabilities_dropped_ = SetEffectiveCapabilities(false);
}

ScopedPermissionsApply::~ScopedPermissionsApply() {
    if (capabilities_dropped_) SetEffectiveCapabilities(true);
}

// The folder's owner may change its mode without capabilities.
ScopedReadOnlyFolder::ScopedReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    struct stat info {};
    stat(folder_.c_str(), &info);
    saved_mode_ = info.st_mode & 07777;
    chmod(folder_.c_str(), kReadOnlyFolderMode);
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder() {
    // permissions_ is destroyed after this body, so the mode changes back while the capabilities
    // are still lowered.
    chmod(folder_.c_str(), saved_mode_);
}

ScopedReplacingFileFaults::ScopedReplacingFileFaults(ReplacingFileFaults faults) : faults_(faults) {
    InstallReplacingFileFaults(&faults_);
}

ScopedReplacingFileFaults::~ScopedReplacingFileFaults() {
    InstallReplacingFileFaults(nullptr);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before setenv, which may overwrite what getenv points to.
    if (const char* saved = std::getenv(name)) saved_ = saved;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedVariable::~ScopedVariable() {
    if (saved_) {
        setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedDeepCurrentFolder::ScopedDeepCurrentFolder(const std::string& parent, size_t length) {
    constexpr size_t kMaxName = 255;
    saved_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (saved_ < 0 || chdir(parent.c_str()) != 0) return;
    size_t reached = parent.size();
    while (reached < length) {
        // Each name costs its slash and n bytes. From a parent of 10 bytes to a length of 267, 256
        // bytes remain after the slash: 255 would leave 1, too few for a slash and a name, so n
        // becomes 254 and the last name gets 1 byte.
        size_t n = std::min(kMaxName, length - reached - 1);
        if (length - reached - 1 - n == 1) --n;  // a last name needs its slash and a byte
        std::string name(n, static_cast<char>('a' + names_.size() % 26));
        if (mkdir(name.c_str(), 0700) != 0 || chdir(name.c_str()) != 0) return;
        names_.push_back(std::move(name));
        reached += 1 + n;
    }
    ok_ = true;
}

ScopedDeepCurrentFolder::~ScopedDeepCurrentFolder() {
    // Files are deleted only at the finished chain's end. With no names made, or a chain cut
    // short, the current folder may be parent or another folder, whose files must stay.
    if (!names_.empty() && ok_) {
        if (DIR* folder = opendir(".")) {
            while (const dirent* entry = readdir(folder)) {
                if (entry->d_type != DT_DIR) unlink(entry->d_name);
            }
            closedir(folder);
        }
    }
    // Deepest first: a folder is left before its parent removes it by name.
    for (auto name = names_.rbegin(); name != names_.rend(); ++name) {
        if (chdir("..") != 0) break;
        rmdir(name->c_str());
    }
    if (saved_ >= 0) {
        fchdir(saved_);
        close(saved_);
    }
}

FailingReadStream::FailingReadStream(std::vector<uint8_t> bytes, size_t fail_at)
    : bytes_(std::move(bytes)), fail_at_(fail_at) {
    cookie_io_functions_t functions{};
    functions.read = &FailingReadStream::Read;
    stream_ = fopencookie(this, "rb", functions);
}

FailingReadStream::~FailingReadStream() {
    if (stream_ != nullptr) std::fclose(stream_);
}

ssize_t FailingReadStream::Read(void* cookie, char* buffer, size_t size) {
    auto& self = *static_cast<FailingReadStream*>(cookie);
    if (self.position_ >= self.fail_at_) {
        errno = EIO;
        return -1;
    }
    // Stops short at fail_at, so the bytes before it still arrive. With 10 bytes and fail_at 4,
    // the first large read gives 4 and the next fails; with fail_at 20 the reads end in a plain
    // end of file.
    const size_t end = std::min({self.position_ + size, self.fail_at_, self.bytes_.size()});
    std::copy(self.bytes_.begin() + static_cast<std::ptrdiff_t>(self.position_),
              self.bytes_.begin() + static_cast<std::ptrdiff_t>(end), buffer);
    const size_t n = end - self.position_;
    self.position_ = end;
    return static_cast<ssize_t>(n);
}

/*
 * The target path changes only through the rename in Commit. A non-empty path_ means a temporary
 * file is owned: Create sets it, Commit and Remove clear it. Guard copies that path to
 * process-wide storage for the signal handler, so one file at a time can be guarded.
 */
#include "render/temporary_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxPath = 4096;
constexpr mode_t kCreateMode = 0666;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The one temporary file a signal handler removes; empty while there is none.
char g_signal_path[kMaxPath] = {};
// Zero while the path is being rewritten, so the handler skips a half-copied name.
volatile sig_atomic_t g_signal_path_set = 0;

extern "C" void RemoveAndReraise(int signal_number) {
    if (g_signal_path_set) unlink(g_signal_path);
    // The default action has to be back before raising again, so that the process still ends by
    // this signal.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void Guard(const std::string& path) {
    if (path.size() >= kMaxPath) return;
    g_signal_path_set = 0;
    std::memcpy(g_signal_path, path.c_str(), path.size() + 1);
    g_signal_path_set = 1;
    for (int signal_number : kSignals) std::signal(signal_number, RemoveAndReraise);
}

void Unguard() {
    for (int signal_number : kSignals) std::signal(signal_number, SIG_DFL);
    g_signal_path_set = 0;
}

}  // namespace

TemporaryOutput::~TemporaryOutput() {
    Remove();
}

bool TemporaryOutput::Create(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // For out/song.wav this gives out/.song.wav.part-XXXXXX.wav; staying in the target's folder
    // keeps the rename within one file system.
    std::string pattern = folder + "." + name + ".part-XXXXXX" + extension;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), static_cast<int>(extension.size()));
    if (fd < 0) return false;
    // mkstemps creates the file 0600; the finished file gets the usual mode under the umask.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value goes straight back; with 022 the file
    // gets 0644.
    umask(mask);
    fchmod(fd, kCreateMode & ~mask);
    close(fd);
    target_ = target;
    path_ = buffer.data();
    Guard(path_);
    return true;
}

bool TemporaryOutput::Commit() {
    if (path_.empty()) return false;
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        Remove();
        return false;
    }
    Unguard();
    path_.clear();
    return true;
}

void TemporaryOutput::Remove() {
    if (path_.empty()) return;
    // Commit's caller is promised the errno of the failed rename, which unlink could overwrite.
    const int saved_errno = errno;
    Unguard();
    unlink(path_.c_str());
    path_.clear();
    errno = saved_errno;
}

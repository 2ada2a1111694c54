/*
 * Saves a file by writing a temporary one beside the target and renaming it over the target. Open
 * resolves the name to a folder descriptor and a leaf, and later steps work relative to that
 * descriptor. If the folder refuses a new file but the target exists, a stream's bytes are held in
 * memory instead and Commit writes them over the old content. Discard releases whatever is held,
 * on failure, after success, on a new Open and in the destructor. Failures are told through errno,
 * so cleanup saves and restores it, and refusal_ adds a text where errno would say too little.
 */
#include "base/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>

#include "base/replacing_file_signals.h"

namespace {

constexpr char kTemporaryPrefix[] = ".orvo-";
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLetters = 6;
constexpr int kNameAttempts = 100;
// A longer extension is left off the temporary name, which stays short.
constexpr size_t kMaxKeptExtension = 8;
constexpr int kMaxLinks = 40;          // as many as the kernel follows in one name
constexpr mode_t kNewFileMode = 0666;  // lowered by the umask, as for any new file
// Permission bits and the sticky bit; set-user-ID and set-group-ID are never passed on.
constexpr mode_t kKeptModeBits = 01777;

constexpr char kLinkRefused[] = "A link that another user made in a shared folder is not followed.";
constexpr char kNotInPlace[] = "The folder takes no new file.";
constexpr char kNoRoomInPlace[] =
    "The folder takes no new file, and the disk has no room for the whole file.";
constexpr char kNoReservingInPlace[] =
    "The folder takes no new file, and the disk can`t reserve room for the whole file.";

// WriteAt, Reserve and CloseFile each clear the fault they meet, so it happens once and the
// cleanup after it works normally.
std::atomic<ReplacingFileFaults*> installed_faults{nullptr};

// Puts the names of path, in order, in front of names; "." and empty names are left out.
void PutInFront(const std::string& path, std::deque<std::string>& names) {
    // With names holding "c", the path "../x//./y" gives "..", "x", "y", "c". A ".." is kept as a
    // name, for the kernel to resolve from the folder reached.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

std::string ExtensionOf(const std::string& leaf) {
    const size_t dot = leaf.rfind('.');
    // "song.669" gives ".669", while ".profile" has only a leading dot and gives nothing. The
    // limit counts the dot.
    if (dot == std::string::npos || dot == 0 || leaf.size() - dot > kMaxKeptExtension) return {};
    return leaf.substr(dot);
}

mode_t NewFileMode() {
    // The mask can be read here only by setting it, so the old one goes straight back. A mask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

std::string RandomName(const std::string& extension) {
    std::string name = kTemporaryPrefix;
    for (int i = 0; i < kRandomLetters; ++i) {
        // sizeof counts the closing zero byte; without it the index runs from 0 to 61.
        name += kNameLetters[arc4random_uniform(sizeof kNameLetters - 1)];
    }
    return name + extension;
}

// A sticky world-writable folder is shared by users who may not trust each other.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    // In a folder of mode 1777 a link counts only if this user or the folder's owner made it; in
    // other folders every link does.
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Writes all of bytes at offset, meeting an installed write fault.
bool WriteAt(int fd, const char* bytes, size_t size, off_t offset) {
    ReplacingFileFaults* faults = installed_faults.load();
    bool fault = false;
    if (faults != nullptr && faults->write_fails_at >= 0 &&
        offset + static_cast<off_t>(size) > faults->write_fails_at) {
        // Writes the part before the fault, then fails. With write_fails_at 10, 5 bytes at offset
        // 8 are cut to 2; a block that ends exactly at 10 passes whole. A block that starts beyond
        // the fault is cut to nothing.
        size = static_cast<size_t>(std::max<off_t>(faults->write_fails_at - offset, 0));
        faults->write_fails_at = -1;
        fault = true;
    }
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // pwrite may take fewer bytes than asked, so the rest goes out in the next round.
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    if (fault) errno = EIO;
    return !fault;
}

bool ReadAll(int fd, std::vector<char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // shorter than fstat said
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Allocates the disk space of a file's first size bytes without changing its length, meeting
// an installed reserve fault.
bool Reserve(int fd, off_t size) {
    ReplacingFileFaults* faults = installed_faults.load();
    if (faults != nullptr && faults->reserve_fails) {
        faults->reserve_fails = false;
        errno = ENOSPC;
        return false;
    }
    // The unchanged length keeps the old content intact for readers. fallocate rejects a size of
    // 0, so the caller skips the call for an empty file.
    return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0;
}

// Closes fd, meeting an installed close fault.
bool CloseFile(int fd) {
    // The descriptor is closed for real even when a fault is reported, so the caller must not use
    // or close it again.
    bool closed = close(fd) == 0;
    ReplacingFileFaults* faults = installed_faults.load();
    if (faults != nullptr && faults->close_fails) {
        faults->close_fails = false;
        errno = EIO;
        closed = false;
    }
    return closed;
}

// Puts the bytes that were there before back into a file written in place.
void WriteBack(int fd, const std::vector<char>& old) {
    // Keeps errno at the failure that led here, since the caller reports that one. The file is cut
    // to its old length only once all the old bytes are back.
    const int error = errno;
    if (WriteAt(fd, old.data(), old.size(), 0)) {
        ftruncate(fd, static_cast<off_t>(old.size()));
        fsync(fd);
    }
    errno = error;
}

}  // namespace

std::string SaveFailureText(const ReplacingFile& file, std::string_view otherwise) {
    if (file.Refusal() == nullptr) return std::string(otherwise);
    return std::string("Can`t save. ") + file.Refusal();
}

void InstallReplacingFileFaults(ReplacingFileFaults* faults) {
    installed_faults.store(faults);
}

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Open(const std::string& target, Sync sync, Writer writer) {
    Discard();
    // Reset here and in Commit but not in Discard, so the reason outlives the cleanup and
    // SaveFailureText can still read it.
    refusal_ = nullptr;
    to_disk_ = sync == Sync::kToDisk;
    struct stat existing {};
    bool exists = false;
    bool opened = ResolveTarget(target);
    if (opened) {
        exists = fstatat(folder_, leaf_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        // A missing target is fine, as it will be created; any other error ends the attempt.
        opened = exists || errno == ENOENT;
    }
    if (opened && exists) {
        if (!S_ISREG(existing.st_mode)) {
            errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            opened = false;
        } else {
            // A rename needs write permission on the folder only, so a write-protected target has
            // to be refused here. AT_EACCESS checks the effective user, as an open would.
            opened = faccessat(folder_, leaf_.c_str(), W_OK, AT_EACCESS) == 0;
        }
    }
    if (opened) {
        mode_ = exists ? existing.st_mode & kKeptModeBits : NewFileMode();
        // Only root may give a file to another owner, so for other users the new file stays their
        // own.
        keep_owner_ = exists && geteuid() == 0;
        owner_ = existing.st_uid;
        group_ = existing.st_gid;
        opened = OpenTemporary(ExtensionOf(leaf_), writer);
        // Only a lack of permission leads to writing in place; a full disk, for one, still fails.
        // A descriptor writer writes straight to the file, so its bytes could not be held back
        // until Commit.
        if (!opened && exists && (errno == EACCES || errno == EPERM)) {
            if (writer == Writer::kStream) {
                opened = OpenInPlace();
            } else {
                refusal_ = kNotInPlace;
            }
        }
    }
    if (!opened) Discard();
    return opened;
}

bool ReplacingFile::ResolveTarget(const std::string& target) {
    if (target.empty() || target.back() == '/') {
        errno = EISDIR;
        return false;
    }
    // Walks one name at a time, with rest holding what is still to come. For "a/b" where a links
    // to "/x/y", rest becomes "x", "y", "b", and the walk ends with folder_ at /x/y and leaf_ "b".
    // A link in last place is followed too, so the link itself survives the save.
    std::deque<std::string> rest;
    PutInFront(target, rest);
    if (!EnterRoot(target[0] == '/' ? "/" : ".")) return false;
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        struct stat status {};
        if (fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last name may be missing: it falls through and becomes the leaf of a new
            // file.
            if (!rest.empty() || errno != ENOENT) return false;
        } else if (S_ISLNK(status.st_mode)) {
            struct stat folder_status {};
            if (fstat(folder_, &folder_status) != 0) return false;
            if (!MayFollow(status, folder_status)) {
                refusal_ = kLinkRefused;
                errno = EACCES;
                return false;
            }
            // Counted over the whole walk, so links that point at each other end in ELOOP.
            if (++links > kMaxLinks) {
                errno = ELOOP;
                return false;
            }
            char text[PATH_MAX];
            const ssize_t n = readlinkat(folder_, name.c_str(), text, sizeof text);
            // A full buffer may hold a cut-off text, so it counts as too long. readlinkat adds no
            // closing zero, hence the explicit length below.
            if (n <= 0 || n == sizeof text) {
                if (n >= 0) errno = n == 0 ? ENOENT : ENAMETOOLONG;
                return false;
            }
            // An absolute link starts again from the root; a relative one from its folder.
            if (text[0] == '/' && !EnterRoot("/")) return false;
            PutInFront(std::string(text, static_cast<size_t>(n)), rest);
            continue;
        }
        if (rest.empty()) {
            leaf_ = name;
            return true;
        }
        // O_NOFOLLOW makes this fail if the name has become a link since fstatat looked. O_PATH
        // needs no read permission on the folder.
        const int next =
            openat(folder_, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return false;
        CloseFolder();
        folder_ = next;
        shown_folder_ = shown_folder_.empty() || shown_folder_ == "/" ? shown_folder_ + name
                                                                      : shown_folder_ + "/" + name;
    }
    // Reached when no name is left to be the leaf, as for the target "." or a link to "/".
    errno = EISDIR;  // the name ends in a link to a folder
    return false;
}

bool ReplacingFile::EnterRoot(const char* root) {
    // Opened before the old folder is closed, so a failure leaves folder_ as it was.
    const int opened = openat(AT_FDCWD, root, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return false;
    CloseFolder();
    folder_ = opened;
    shown_folder_ = root[0] == '/' ? "/" : "";
    return true;
}

std::string ReplacingFile::Shown(const std::string& leaf) const {
    if (shown_folder_.empty()) return leaf;
    return shown_folder_ == "/" ? "/" + leaf : shown_folder_ + "/" + leaf;
}

bool ReplacingFile::OpenTemporary(const std::string& extension, Writer writer) {
    // A signal between the file's creation and its guard would leave the file behind.
    const SignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = RandomName(extension);
        // O_EXCL guarantees a file of our own, and a taken name leads to another try. The mode
        // stays 0600 until CommitTemporary sets the final one, so other users can`t open the
        // unfinished file.
        fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600);
        if (fd_ < 0 && errno == EEXIST) continue;
        if (fd_ < 0) return false;
        if (!Attach(OpenSignalGuard(folder_, name), writer)) {
            const int error = errno;
            // Attach has already closed fd_, and temporary_ is not set yet, so Discard would not
            // know this name.
            unlinkat(folder_, name.c_str(), 0);
            errno = error;
            return false;
        }
        temporary_ = std::move(name);
        path_ = Shown(temporary_);
        in_place_ = false;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplacingFile::OpenInPlace() {
    // Read as well, so that the old bytes can be put back should a write fail.
    fd_ = openat(folder_, leaf_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == EACCES) refusal_ = kNotInPlace;
        return false;
    }
    struct stat opened {};
    // Checked again on the opened file, because the name may have changed since Open looked at it.
    if (fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd_);
        fd_ = -1;
        errno = EINVAL;
        return false;
    }
    if (!Attach(OpenSignalGuard(folder_, std::string()), Writer::kStream)) return false;
    path_ = Shown(leaf_);
    in_place_ = true;
    return true;
}

// Takes over guard: on failure both it and fd_ are closed here, so callers only have a name to
// remove, if they made one.
bool ReplacingFile::Attach(int guard, Writer writer) {
    guard_ = guard;
    if (guard_ >= 0 && writer == Writer::kDescriptor) return true;
    if (guard_ >= 0) {
        cookie_io_functions_t functions{};
        functions.write = &ReplacingFile::WriteStream;
        stream_ = fopencookie(this, "wb", functions);
        if (stream_ != nullptr) return true;
    }
    const int error = guard_ < 0 ? EMFILE : errno;
    CloseSignalGuard(guard_);
    guard_ = -1;
    close(fd_);
    fd_ = -1;
    errno = error;
    return false;
}

ssize_t ReplacingFile::WriteStream(void* cookie, const char* bytes, size_t size) {
    auto& self = *static_cast<ReplacingFile*>(cookie);
    // In place, the bytes only gather in held_, and the target keeps its old content until Commit.
    if (self.in_place_) {
        self.held_.insert(self.held_.end(), bytes, bytes + size);
        return static_cast<ssize_t>(size);
    }
    // The stream has no seek function, so bytes arrive in order and stream_end_ serves as the file
    // position.
    if (!WriteAt(self.fd_, bytes, size, self.stream_end_)) return -1;
    self.stream_end_ += static_cast<off_t>(size);
    return static_cast<ssize_t>(size);
}

bool ReplacingFile::Commit() {
    refusal_ = nullptr;
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool written = true;
    if (stream_ != nullptr) {
        written = std::fflush(stream_) == 0;
        // The error flag of an earlier failed write stays set even when this last flush succeeds.
        // Its errno may be long overwritten, so EIO takes its place.
        if (written && std::ferror(stream_) != 0) {
            errno = EIO;
            written = false;
        }
        const int error = errno;
        // The stream has no close function, so this leaves fd_ open for the commit step.
        std::fclose(stream_);
        stream_ = nullptr;
        errno = error;
    }
    if (written) written = in_place_ ? CommitInPlace() : CommitTemporary();
    if (!written) {
        Discard();
        return false;
    }
    // After a rename the temporary name no longer exists, and Discard must not try to remove it.
    temporary_.clear();
    Discard();
    return true;
}

bool ReplacingFile::CommitTemporary() {
    struct stat made {};
    bool written = !keep_owner_ || fstat(fd_, &made) == 0;
    if (written && keep_owner_ && (made.st_uid != owner_ || made.st_gid != group_)) {
        written = fchown(fd_, owner_, group_) == 0;
    }
    // The owner is set first, so the file belongs to the right user before its mode opens it to
    // others.
    written = written && fchmod(fd_, mode_) == 0;
    // Synced before the rename, so that after a crash the target`s name does not lead to content
    // that never reached the disk.
    written = written && (!to_disk_ || fsync(fd_) == 0);
    int error = errno;
    const bool closed = CloseFile(fd_);
    fd_ = -1;
    if (written && !closed) error = errno;
    // close can report a write error that came late, so the rename waits for its result. Until
    // then the target is untouched; the rename swaps the name in one step, and a reader finds
    // either the whole old file or the whole new one.
    if (written && closed) {
        if (renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) == 0) return true;
        error = errno;
    }
    errno = error;
    return false;
}

bool ReplacingFile::CommitInPlace() {
    struct stat before {};
    if (fstat(fd_, &before) != 0) return false;
    // The old content is held in memory before the first byte is overwritten, for WriteBack to
    // use.
    std::vector<char> old(static_cast<size_t>(before.st_size));
    if (!ReadAll(fd_, old)) return false;
    const auto size = static_cast<off_t>(held_.size());
    // Room for every byte before the first one is written: a full disk then fails no write.
    if (size > 0 && !Reserve(fd_, size)) {
        // fd_ stays open on this path and on the earlier returns; Commit`s Discard closes it.
        refusal_ = errno == EOPNOTSUPP ? kNoReservingInPlace : kNoRoomInPlace;
        return false;
    }
    // Cut after writing: 60 new bytes over 100 old ones leave 40 stale bytes until ftruncate
    // removes them.
    bool written = WriteAt(fd_, held_.data(), held_.size(), 0) && ftruncate(fd_, size) == 0 &&
                   (!to_disk_ || fsync(fd_) == 0);
    if (!written) WriteBack(fd_, old);
    int error = errno;
    const bool closed = CloseFile(fd_);
    fd_ = -1;
    if (written && !closed) {
        error = errno;
        // The failed close has still used up the descriptor, so the file is opened anew to put the
        // old bytes back.
        const int again = openat(folder_, leaf_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (again >= 0) {
            WriteBack(again, old);
            close(again);
        }
    }
    errno = error;
    return written && closed;
}

void ReplacingFile::Discard() {
    const int error = errno;
    if (stream_ != nullptr) {
        // Comes before fd_ is closed, because fclose passes its buffered bytes to WriteStream,
        // which may still write to fd_. Held bytes are cleared further down.
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        // Needs folder_ open, and runs before the guard is closed so that the file is not left
        // unguarded while it exists.
        unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    CloseSignalGuard(guard_);
    guard_ = -1;
    CloseFolder();
    shown_folder_.clear();
    path_.clear();
    held_.clear();
    stream_end_ = 0;
    in_place_ = false;
    errno = error;
}

void ReplacingFile::CloseFolder() {
    if (folder_ < 0) return;
    // Lets callers close the folder in the middle of a failure without losing its reason.
    const int error = errno;
    close(folder_);
    folder_ = -1;
    errno = error;
}

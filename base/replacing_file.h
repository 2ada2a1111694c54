#pragma once
// Writes a file so that the one already there survives every failure: the bytes go to a new
// temporary file in the target's folder, which replaces the target only when all of it has been
// written, flushed and synced. Until Commit succeeds the target is untouched, and a temporary
// file that was not committed is removed, also when the process ends on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 or SIGUSR2.
//
// The temporary file is created 0600 under an unpredictable short name (".orvo-XXXXXX" and the
// target's extension, so that a writer choosing a format by extension sees the same one), by
// name relative to the target's open folder, so that no path longer than the target's own is
// ever built. It takes the target's permission bits, without set-user-ID and set-group-ID, or
// those of a new file under the umask, only at Commit; when root replaces a file, also its owner
// and group.
//
// Symbolic links in the target's name are followed (one as the target is not replaced, its
// target is), except where the kernel's rule for protected links forbids it: in a sticky
// world-writable folder (such as /tmp) only a link that belongs to the user or to the folder's
// owner is followed; another is refused.
//
// A folder that takes no new file but holds a writable, readable target is written in place
// instead, as text editors do. The stream's bytes are then held until Commit, which reserves
// the disk space of the whole file before the first byte is written and refuses the write when
// it cannot; should a write fail after all, the old bytes are written back. A descriptor writer,
// whose size is known only at its end, is refused in place.
//
// While a ReplacingFile is open SIGXFSZ is ignored, so that a write past the file size limit
// fails and is reported instead of ending the process. Signals that were ignored stay ignored;
// every disposition found at Open is restored when the last ReplacingFile closes.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Whether Commit waits for the bytes to reach the disk: always for a user's work; output that
    // can be made again from its source (a rendered module) may leave it to the kernel.
    enum class Sync { kToDisk, kToCache };
    // How the bytes are written: through stream(), or by a writer that takes descriptor() and
    // writes the temporary file from its start.
    enum class Writer { kStream, kDescriptor };

    // Creates the temporary file for target (or opens the target to write in place). False,
    // with errno set, when target cannot be written: an existing file without write access
    // (EACCES), a folder (EISDIR) or another kind of file (EINVAL), a folder that does not
    // exist or takes no new file, a link that is not followed (EACCES, refusal() says so).
    [[nodiscard]] bool Open(const std::string& target, Sync sync = Sync::kToDisk,
              Writer writer = Writer::kStream);
    // The file's stream, binary, for writing; valid between Open and Commit.
    std::FILE* Stream() { return stream_; }
    // The temporary file's descriptor, for a Writer::kDescriptor; valid between Open and Commit.
    int Descriptor() const { return fd_; }
    // The file being written, named as from the current folder through the links followed (for
    // its extension and for reports; it may be longer than the system takes as one path).
    const std::string& Path() const { return path_; }
    bool InPlace() const { return in_place_; }
    // Flushes, syncs (unless opened with Sync::kToCache) and closes the file and renames it over
    // the target (written in place: reserves, writes, syncs and closes it). False, with errno
    // set, on any failure, an earlier failed write on the stream included; the target is then
    // as it was.
    [[nodiscard]] bool Commit();
    // Removes the temporary file of a write that is given up; Commit is not called then.
    void Discard();

    // Why the last Open or Commit refused the file, as a sentence for the user, when it was
    // this rule and not the system that failed; nullptr otherwise (errno tells).
    const char* Refusal() const { return refusal_; }

  private:
    // Walks target's names from the current folder or the root, following links as the kernel
    // does under the rule for shared folders, to the folder that holds the file (folder_) and
    // the file's name there (leaf_).
    bool ResolveTarget(const std::string& target);
    // Starts the walk again at root, "/" or ".".
    bool EnterRoot(const char* root);
    bool OpenTemporary(const std::string& extension, Writer writer);
    bool OpenInPlace();
    bool CommitTemporary();
    bool CommitInPlace();
    // Opens the stream for the writer; closes fd_ on failure.
    bool Attach(int guard, Writer writer);
    static ssize_t WriteStream(void* cookie, const char* bytes, size_t size);
    void CloseFolder();
    // A name in folder_ as the user would give it.
    std::string Shown(const std::string& leaf) const;

    int folder_ = -1;           // the target's folder, opened as a path
    std::string shown_folder_;  // folder_ as named from the current folder; empty for it
    std::string leaf_;          // the target's name in folder_
    std::string temporary_;     // the temporary file's name in folder_; empty in place
    std::string path_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    off_t stream_end_ = 0;    // bytes the stream has written to the temporary file
    std::vector<char> held_;  // in place: the stream's bytes, written at Commit
    mode_t mode_ = 0;         // given to the temporary file at Commit
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool keep_owner_ = false;
    bool in_place_ = false;
    bool to_disk_ = true;
    const char* refusal_ = nullptr;
    int guard_ = -1;  // the signal guard's slot of the temporary file; -1 for none
};

// The notice for a save through file that failed: "Can`t save. " and the refusal, or otherwise
// when the system failed.
std::string SaveFailureText(const ReplacingFile& file, std::string_view otherwise);

// Faults that every ReplacingFile meets while they are installed, for tests (see
// base/file_faults_testing.h): each happens once and is then spent. Writes are those of the
// stream, to the temporary file or in place; a descriptor writer's own writes meet none.
struct ReplacingFileFaults {
    off_t write_fails_at = -1;   // the first write that reaches this offset fails with EIO there
    bool reserve_fails = false;  // the next reservation of disk space in place fails with ENOSPC
    bool close_fails = false;    // the next close of a written file fails with EIO
};
// Installs faults (nullptr: none); the caller keeps them alive while installed.
void InstallReplacingFileFaults(ReplacingFileFaults* faults);

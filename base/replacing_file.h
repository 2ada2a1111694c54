#pragma once
// Writes a file so that the one already there survives every failure: the bytes go to a new
// temporary file in the target's folder, which replaces the target only when all of it has been
// written, flushed and synced. Until Commit succeeds the target is untouched, and a temporary
// file that was not committed is removed, also when the process ends on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 or SIGUSR2.
//
// The temporary file is created 0600 under an unpredictable short name (".orvo-XXXXXX" and the
// target's extension, so that a writer choosing a format by extension sees the same one); it
// takes the target's permission bits, without set-user-ID and set-group-ID, or those of a new
// file under the umask, only at Commit. A symbolic link is followed and its target replaced.
//
// A folder that takes no new file but holds a writable target is written in place instead, as
// text editors do: every write is still checked and reported, but a failure then leaves the
// target partly written.
//
// While a ReplacingFile is open SIGXFSZ is ignored, so that a write past the file size limit
// fails and is reported instead of ending the process. Signals that were ignored stay ignored;
// every disposition found at Open is restored when the last ReplacingFile closes.
#include <sys/types.h>

#include <cstdio>
#include <string>

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Whether Commit waits for the bytes to reach the disk: always for a user's work; output that
    // can be made again from its source (a rendered module) may leave it to the kernel.
    enum class Sync { kToDisk, kToCache };

    // Creates the temporary file for target (or opens the target to write in place). False,
    // with errno set, when target cannot be written: an existing file without write access
    // (EACCES), a folder (EISDIR) or another kind of file (EINVAL), a folder that does not
    // exist or takes no new file.
    bool Open(const std::string& target, Sync sync = Sync::kToDisk);
    // The file's stream, binary, for writing; valid between Open and Commit.
    std::FILE* stream();
    // The file being written, for a writer that opens it by name and writes it from the start
    // (instead of using stream()); valid between Open and Commit.
    const std::string& path() const { return path_; }
    bool in_place() const { return in_place_; }
    // Flushes, syncs (unless opened with Sync::kToCache) and closes the file and renames it over
    // the target. False, with errno set, on any failure, an earlier failed write on the stream
    // included; the target is then as it was (written in place: as far as the writes went).
    bool Commit();

  private:
    bool OpenTemporary(const std::string& folder, const std::string& extension);
    bool OpenInPlace();
    // Guards the file against signals and opens its stream; closes fd on failure.
    bool Attach(int fd, const std::string& guarded_path);
    void Discard();

    std::string target_;
    std::string path_;
    std::FILE* stream_ = nullptr;
    mode_t mode_ = 0;  // given to the temporary file at Commit
    bool in_place_ = false;
    bool to_disk_ = true;
    bool stream_used_ = false;
    int guard_ = -1;  // the signal guard's slot of the temporary file; -1 for none
};

#pragma once
// Real file-system failures for tests, on the calling thread (or process) only while the guard
// lives.
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/replacing_file.h"

// Writes past the given size fail with EFBIG (SIGXFSZ is ignored meanwhile): a full disk.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
};

// The calling thread, when it runs as root, without the capabilities that override permission
// bits: a test then meets them as any user does.
class ScopedPermissionsApply {
  public:
    ScopedPermissionsApply();
    ~ScopedPermissionsApply();
    ScopedPermissionsApply(const ScopedPermissionsApply&) = delete;
    ScopedPermissionsApply& operator=(const ScopedPermissionsApply&) = delete;

  private:
    bool capabilities_dropped_ = false;
};

// A folder whose permission bits forbid new files, and the permission bits applying.
class ScopedReadOnlyFolder {
  public:
    explicit ScopedReadOnlyFolder(std::string folder);
    ~ScopedReadOnlyFolder();
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

  private:
    std::string folder_;
    mode_t saved_mode_ = 0;
    ScopedPermissionsApply permissions_;
};

// Write, reserve and close faults met by every ReplacingFile in the process while the guard lives.
class ScopedReplacingFileFaults {
  public:
    explicit ScopedReplacingFileFaults(ReplacingFileFaults faults);
    ~ScopedReplacingFileFaults();
    ScopedReplacingFileFaults(const ScopedReplacingFileFaults&) = delete;
    ScopedReplacingFileFaults& operator=(const ScopedReplacingFileFaults&) = delete;
    // Whether every fault has happened.
    bool Spent() const {
        return faults_.write_fails_at < 0 && !faults_.reserve_fails && !faults_.close_fails;
    }

  private:
    ReplacingFileFaults faults_;
};

// An environment variable set to a value (unset for nullptr) while the guard lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

// A fresh empty folder under the system's temporary folder, removed with its contents.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The current folder moved, while the guard lives, to a new chain of folders under parent whose
// absolute name is exactly length bytes long (names of up to 255 bytes); the chain and the files
// left at its end are removed afterwards.
class ScopedDeepCurrentFolder {
  public:
    ScopedDeepCurrentFolder(const std::string& parent, size_t length);
    ~ScopedDeepCurrentFolder();
    ScopedDeepCurrentFolder(const ScopedDeepCurrentFolder&) = delete;
    ScopedDeepCurrentFolder& operator=(const ScopedDeepCurrentFolder&) = delete;
    bool Ok() const { return ok_; }

  private:
    int saved_ = -1;  // the folder to return to
    std::vector<std::string> names_;
    bool ok_ = false;
};

// A read-only stream over bytes whose reads fail with EIO from byte fail_at on: a disk that
// cannot read a sector.
class FailingReadStream {
  public:
    FailingReadStream(std::vector<uint8_t> bytes, size_t fail_at);
    ~FailingReadStream();
    FailingReadStream(const FailingReadStream&) = delete;
    FailingReadStream& operator=(const FailingReadStream&) = delete;
    std::FILE* Stream() const { return stream_; }

  private:
    static ssize_t Read(void* cookie, char* buffer, size_t size);

    std::vector<uint8_t> bytes_;
    size_t fail_at_;
    size_t position_ = 0;
    std::FILE* stream_ = nullptr;
};

#pragma once
// Writes a file so that the one already there survives every failure: the bytes go to a new
// temporary file in the target's folder, which replaces the target only when all of it has been
// written, flushed and synced. Until Commit succeeds the target is untouched, and a temporary
// file that was not committed is removed.
#include <cstdio>
#include <string>

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file for target. False when target cannot be written (an existing
    // file without write access, a folder that does not exist or takes no new file).
    bool Open(const std::string& target);
    // The temporary file's stream, binary, for writing; valid between Open and Commit.
    std::FILE* stream() const { return stream_; }
    // Flushes, syncs and closes the temporary file and renames it over the target, which keeps
    // its permission bits. False on any failure, an earlier failed write on the stream included;
    // the target is then as it was.
    bool Commit();

  private:
    void Discard();

    std::string target_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

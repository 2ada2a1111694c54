#pragma once
// The output file is written under a temporary name beside the target and renamed over it only
// once complete, so a failed or interrupted render leaves no half-written file. The temporary
// name keeps the target's extension, which selects the container.
#include <string>

class TemporaryOutput {
  public:
    TemporaryOutput() = default;
    // Removes the temporary file unless it was committed.
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // Creates an empty temporary file in the target's folder; false (errno set) if it cannot.
    // While it exists, SIGINT, SIGTERM and SIGHUP remove it before the process ends.
    bool Create(const std::string& target);
    const std::string& path() const { return path_; }
    // Renames the temporary file over the target; false (errno set) on failure, when the
    // temporary file is removed.
    bool Commit();

  private:
    void Remove();

    std::string target_;
    std::string path_;
};

#pragma once
// For fuzz targets of readers that take a file name: the input as a memory file that each run
// rewrites, under a name any reader opens, and the check that stops the fuzzer with a crash.
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
  public:
    FuzzInputFile();
    ~FuzzInputFile();
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // Makes the file hold exactly these bytes; false when it cannot.
    bool Write(const uint8_t* data, size_t size);
    const std::string& Path() const { return path_; }

  private:
    int fd_;
    std::string path_;
};

// A failed check is a crash the fuzzer reports, with the input that caused it.
inline void FuzzCheck(bool condition) {
    if (!condition) __builtin_trap();
}

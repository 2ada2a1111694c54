/*
 * Truncates a memory file before each write, so no tail of a longer earlier input remains, and
 * names it through /proc/self/fd.
 */
#include "base/fuzz_input_testing.h"

#include <sys/mman.h>
#include <unistd.h>

FuzzInputFile::FuzzInputFile()
    : fd_(memfd_create("fuzz_input", MFD_CLOEXEC)), path_("/proc/self/fd/" + std::to_string(fd_)) {}

FuzzInputFile::~FuzzInputFile() {
    if (fd_ >= 0) close(fd_);
}

bool FuzzInputFile::Write(const uint8_t* data, size_t size) {
    return fd_ >= 0 && ftruncate(fd_, 0) == 0 &&
           pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size);
}

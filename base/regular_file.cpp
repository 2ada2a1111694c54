#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Opens name with flags and O_NONBLOCK, keeps the descriptor only for a regular file and then
// clears O_NONBLOCK. -1 on failure, with error set as OpenedFile says.
int OpenWithoutWaiting(const std::string& name, int flags, int& error) {
    const int fd = open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat status {};
    const int file_flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &status) != 0 || file_flags < 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        error = kNotRegularFile;
    } else if (fcntl(fd, F_SETFL, file_flags & ~O_NONBLOCK) != 0) {
        error = errno;
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& name) {
    OpenedFile opened;
    const int fd = OpenWithoutWaiting(name, O_RDONLY, opened.error);
    if (fd < 0) return opened;
    opened.stream.reset(fdopen(fd, "rb"));
    if (!opened.stream) {
        opened.error = errno;
        close(fd);
    }
    return opened;
}

std::string OpenErrorText(int error) {
    return error == kNotRegularFile ? "Not a regular file" : std::strerror(error);
}

#pragma once
// What an operation on a file or a setting came to: done, or the kind of failure with what the
// caller needs to tell the user (the system's error number, a reader's byte offset, a sentence
// of the operation's own). Operations return it and show nothing; each caller chooses the
// notice from it in one place. Used from every layer, so it includes nothing of the project.
#include <cstdint>
#include <string>

enum class FileError : uint8_t {
    kNone,
    kCannotOpen,  // missing, unreadable, no regular file, or not to be created or replaced
    kBadFormat,    // the bytes or the value are not what they must be (not a 669 module, ...)
    kReadError,
    kWriteError,
    kTooLarge,  // more than the card memory holds
    kRefused,   // a check or the user refused it before anything was written
};

struct [[nodiscard]] FileResult {
    FileError kind = FileError::kNone;
    int system_error = 0;  // errno of the failure; 0 when the system did not fail
    int64_t offset = -1;   // a reader's offset in the file where it failed; -1 when none
    std::string message;   // the operation's own sentence for the user, when it has one

    explicit operator bool() const { return kind == FileError::kNone; }
    bool operator==(const FileResult&) const = default;
};

inline FileResult Failure(FileError kind, int system_error = 0, int64_t offset = -1) {
    return {kind, system_error, offset, {}};
}

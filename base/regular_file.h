#pragma once
// Opening the files the programs read, so that no open waits for good: a FIFO without a writer,
// a terminal or another device is opened without blocking and then refused, on the file that was
// opened (a stat before the open would race with a file swapped in between). Only a regular file
// is read.
#include <cstdio>
#include <memory>
#include <string>

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// The error of a file that opened but is neither a regular file nor a folder (a FIFO, a device,
// a socket). It is no host error number.
inline constexpr int kNotRegularFile = -1;

struct OpenedFile {
    Stream stream;  // binary, for reading; null on failure
    int error = 0;  // the host's error number, EISDIR for a folder, or kNotRegularFile
};

// Opens name for reading. The stream blocks on reads as any regular file's does.
OpenedFile OpenRegularFile(const std::string& name);

// The reason for an OpenedFile's error as a message gives it: the host's text ("No such file or
// directory"), or "Not a regular file".
std::string OpenErrorText(int error);

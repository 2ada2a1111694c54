/*
 * Answers the program's DOS queries from a Linux host, reading procfs, sysconf, statvfs and the
 * process environment afresh at each call. Answers the host cannot give come back as nullopt, an
 * empty string or a fallback figure, not as an exception. TestDos looks its environment up in a
 * map, so a test does not depend on the real one.
 */
#include "platform/pc/dos.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace pc {

void HostDos::print_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so the text shows at once even when stdout is a pipe or a file.
    std::fflush(stdout);
}

uint64_t HostDos::free_memory_bytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    // Reads name, number and unit as a triple; a line without a unit would put the triples out of
    // step, but MemAvailable stands near the top, before such lines. A figure of 2048 kB returns
    // 2097152.
    while (meminfo >> key >> kb >> unit) {
        if (key == "MemAvailable:") return kb * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
    // An unknown amount counts as unlimited, so a check against a minimum still passes.
    return std::numeric_limits<uint64_t>::max();
}

std::optional<std::string> HostDos::environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<uint64_t> HostDos::free_disk_bytes(const std::string& folder) {
    struct statvfs fs {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; widening first
    // keeps the product in 64 bits.
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::string HostDos::program_path() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from n.
    return std::string(buffer, static_cast<size_t>(n));
}

std::optional<std::string> TestDos::environment(const std::string& name) {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
}

}  // namespace pc

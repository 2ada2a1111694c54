#pragma once
// The DOS services the program uses besides files and vectors: console lines, the free-memory
// query, the environment, free disk space, the program's own path and the DOS version.
// HostDos answers from the host; TestDos answers with figures a test sets and records the
// console.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DosVersion {
    int major = 5;
    int minor = 0;
};

class DosServices {
  public:
    virtual ~DosServices() = default;
    virtual void print_line(std::string_view line) = 0;
    virtual uint64_t free_memory_bytes() = 0;
    virtual std::optional<std::string> environment(const std::string& name) = 0;
    // Free bytes on the file system that holds folder; nullopt when it cannot be asked.
    virtual std::optional<uint64_t> free_disk_bytes(const std::string& folder) = 0;
    virtual std::string program_path() = 0;
    virtual DosVersion version() { return {}; }
};

class HostDos : public DosServices {
  public:
    void print_line(std::string_view line) override;
    uint64_t free_memory_bytes() override;
    std::optional<std::string> environment(const std::string& name) override;
    std::optional<uint64_t> free_disk_bytes(const std::string& folder) override;
    std::string program_path() override;
};

class TestDos : public DosServices {
  public:
    void print_line(std::string_view line) override { console.emplace_back(line); }
    uint64_t free_memory_bytes() override { return free_memory; }
    std::optional<std::string> environment(const std::string& name) override;
    std::optional<uint64_t> free_disk_bytes(const std::string&) override { return free_disk; }
    std::string program_path() override { return program; }

    uint64_t free_memory = 640 * 1024;
    std::map<std::string, std::string> variables;
    std::optional<uint64_t> free_disk = 100'000'000;
    std::string program = "/opt/orvo669/orvo669";
    std::vector<std::string> console;
};

}  // namespace pc

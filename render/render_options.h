#pragma once
// The command line of orvo669-render:
//   orvo669-render [--from ORDER] [--memory KB] [--no-sanity] [--progress] IN.669 OUT.wav|OUT.flac
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RenderOptions {
    std::optional<uint8_t> from_order;  // sequence entry 0..127; none plays from entry 0
    uint32_t memory_kb = 1024;          // card memory: 256, 512, 768 or 1024
    bool sanity_checking = true;
    bool progress = false;  // the percentage done on stdout, one number a line
    std::string input;
    std::string output;  // ends in .wav or .flac (any case)
};

enum class ParseOutcome { kRender, kHelp, kBadUsage };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::kBadUsage;
    RenderOptions options;
    std::string error;  // for kBadUsage: what was wrong, one line
};

// Arguments without the program name. "--" ends the options.
ParseResult ParseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kRenderUsage;

/*
 * Turns the command line into RenderOptions or a one-line error. A single pass sorts arguments
 * into options and file names; the checks on the two names follow once the pass is over. The first
 * problem found ends the parse, and kRender is set only after every check has passed.
 */
#include "render/render_options.h"

#include <array>
#include <charconv>

#include "platform/audio/file_writer.h"

const char* const kRenderUsage =
    "usage: orvo669-render [--from ORDER] [--memory KB] [--no-sanity] [--progress] "
    "IN.669 OUT.wav|OUT.flac\n"
    "  --from ORDER  start at sequence entry ORDER (0..127; entry 0 if beyond the last)\n"
    "  --memory KB   card memory: 256, 512, 768 or 1024 (default 1024)\n"
    "  --no-sanity   play without the sequence and sample checks\n"
    "  --progress    print the percentage done on standard output, one number (0..100) a\n"
    "                line when it changes; 100 once the file is complete\n";

namespace {

// The usage text and the error messages below spell out these limits too and have to change with
// them.
constexpr unsigned kLastOrder = 127;
constexpr std::array<uint32_t, 4> kMemorySizesKb = {256, 512, 768, 1024};

// Takes decimal digits only. A sign, a space, trailing text as in "12x" or a number too large for
// unsigned gives nullopt.
std::optional<unsigned> ParseNumber(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The outcome is left at its default, kBadUsage.
ParseResult Bad(std::string error) {
    ParseResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

ParseResult ParseRenderOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    RenderOptions& options = result.options;
    std::vector<std::string> files;
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as file names, as does everything after "--".
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once, so mistakes later on the line go unreported.
            result.outcome = ParseOutcome::kHelp;
            return result;
        } else if (argument == "--no-sanity") {
            options.sanity_checking = false;
        } else if (argument == "--progress") {
            options.progress = true;
        } else if (argument == "--from" || argument == "--memory") {
            if (i + 1 == arguments.size()) return Bad(argument + " needs a value");
            // The next argument is the value whatever it looks like: "--from --progress" fails as
            // a bad number.
            const std::string& text = arguments[++i];
            const std::optional<unsigned> value = ParseNumber(text);
            if (argument == "--from") {
                // The range is checked before the cast to uint8_t, which would turn 300 into 44.
                if (!value || *value > kLastOrder) {
                    return Bad("--from takes a sequence entry 0..127, not \"" + text + "\"");
                }
                options.from_order = static_cast<uint8_t>(*value);
            } else {
                bool known = false;
                for (uint32_t kb : kMemorySizesKb) known = known || (value && *value == kb);
                if (!known) {
                    return Bad("--memory takes 256, 512, 768 or 1024, not \"" + text + "\"");
                }
                options.memory_kb = *value;
            }
        } else {
            return Bad("unknown option " + argument);
        }
    }
    if (files.size() != 2) return Bad("expected an input module and an output file");
    options.input = files[0];
    options.output = files[1];
    if (!audio::FileWriter::supported_extension(options.output)) {
        return Bad("the output file must end in .wav or .flac: " + options.output);
    }
    // ".wav" alone is a hidden file's name, not a name with an extension.
    const size_t leaf = options.output.rfind('/') + 1;  // 0 without a folder
    // For "out/.wav" the leaf starts at 4 and the last dot is at 4, so it is refused; in
    // "out/a.wav" the dot is at 5.
    if (options.output.rfind('.') == leaf) {
        return Bad("the output file needs a name before its extension: " + options.output);
    }
    result.outcome = ParseOutcome::kRender;
    return result;
}

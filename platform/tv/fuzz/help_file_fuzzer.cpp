// libFuzzer target: DecodeHelp on any bytes. A file decodes into no more than it holds, every
// cross-reference lies inside its line, and what decodes encodes back into the same topics.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tv/help_file.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The bytes the topics' fields take in a help file, index entries included.
size_t HeldBytes(const std::vector<tv::HelpTopic>& topics) {
    size_t held = 8;
    for (const tv::HelpTopic& t : topics) {
        held += 6 + 2 + t.title.size() + 2 + 2 + 8 * t.refs.size();
        for (const std::string& line : t.lines) held += 2 + line.size();
    }
    return held;
}

bool Same(const tv::HelpTopic& a, const tv::HelpTopic& b) {
    if (a.number != b.number || a.title != b.title || a.lines != b.lines ||
        a.refs.size() != b.refs.size()) {
        return false;
    }
    for (size_t i = 0; i < a.refs.size(); ++i) {
        const tv::HelpCrossRef& x = a.refs[i];
        const tv::HelpCrossRef& y = b.refs[i];
        if (x.line != y.line || x.column != y.column || x.length != y.length ||
            x.target != y.target) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<tv::HelpTopic> topics;
    if (!tv::DecodeHelp(bytes, topics)) {
        Check(topics.empty());
        return 0;
    }
    Check(HeldBytes(topics) <= size);
    for (const tv::HelpTopic& t : topics) {
        for (const tv::HelpCrossRef& ref : t.refs) {
            Check(ref.line >= 0 && static_cast<size_t>(ref.line) < t.lines.size());
            Check(ref.column >= 0 && ref.length >= 0 &&
                  static_cast<size_t>(ref.column + ref.length) <= t.lines[ref.line].size());
        }
    }
    std::vector<tv::HelpTopic> again;
    Check(tv::DecodeHelp(tv::EncodeHelp(topics), again));
    Check(again.size() == topics.size());
    for (size_t i = 0; i < topics.size(); ++i) Check(Same(again[i], topics[i]));
    return 0;
}

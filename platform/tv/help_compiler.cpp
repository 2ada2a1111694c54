/*
 * Turns help source text into topics in one pass over the lines, followed by a check of the
 * cross-references. CompileHelp converts each line to CP437, opens a topic at a .topic line and
 * hands other lines to ParseTextLine, which adds the resolved text and its references to the last
 * topic. Reference targets are gathered with their source lines and checked at the end, because a
 * topic may refer to one that comes later. The first fault stops the work, and `topics` may then
 * hold a partial result.
 */
#include "platform/tv/help_compiler.h"

#include <charconv>
#include <set>

#include "platform/tv/cp437.h"

namespace tv {
namespace {

// The whole text must be decimal digits: from_chars has to stop exactly at the end, so "5x" fails,
// and so does 70000, which is above 0xFFFF. On failure `value` is left as it was.
bool ParseNumber(std::string_view text, uint16_t& value) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v > 0xFFFF) {
        return false;
    }
    value = static_cast<uint16_t>(v);
    return true;
}

std::string Where(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// One text line: braces resolved, references collected.
bool ParseTextLine(std::string_view raw, int line_index, HelpTopic& topic,
                   std::vector<std::pair<uint16_t, int>>& targets, int source_line,
                   std::string& error) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // Doubled braces are tested first, so "{{" is not taken for the start of a reference.
        if ((c == '{' || c == '}') && i + 1 < raw.size() && raw[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        if (c == '}') {
            error = Where(source_line, "'}' without '{'");
            return false;
        }
        if (c != '{') {
            text += c;
            continue;
        }
        size_t close = raw.find('}', i);
        // Searches backwards from the closing brace, so the last colon separates text and number:
        // "{a:b:5}" shows "a:b" and refers to topic 5. A colon before position i belongs to
        // earlier text and does not count.
        size_t colon = raw.rfind(':', close);
        if (close == std::string_view::npos || colon == std::string_view::npos || colon < i) {
            error = Where(source_line, "cross-reference needs {text:topic}");
            return false;
        }
        std::string_view shown = raw.substr(i + 1, colon - i - 1);
        uint16_t target = 0;
        if (shown.empty() || !ParseNumber(raw.substr(colon + 1, close - colon - 1), target)) {
            error = Where(source_line, "cross-reference needs {text:topic}");
            return false;
        }
        HelpCrossRef ref;
        ref.line = line_index;
        // Measured in the resolved text, not in the source: in "{{x}} {B:5}" the text so far is
        // "{x} ", so the column is 4.
        ref.column = static_cast<int>(text.size());
        ref.length = static_cast<int>(shown.size());
        ref.target = target;
        topic.refs.push_back(ref);
        targets.emplace_back(target, source_line);
        text += shown;
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    // Checked after the braces are resolved, so the markup of a reference does not count towards
    // the limit.
    if (static_cast<int>(text.size()) > kMaxHelpLine) {
        error = Where(source_line, "line longer than " + std::to_string(kMaxHelpLine));
        return false;
    }
    topic.lines.push_back(std::move(text));
    return true;
}

void TrimBlankTail(HelpTopic& topic) {
    while (!topic.lines.empty() && topic.lines.back().find_first_not_of(' ') == std::string::npos) {
        topic.lines.pop_back();
    }
}

}  // namespace

bool CompileHelp(std::string_view source, std::vector<HelpTopic>& topics, std::string& error) {
    topics.clear();
    std::set<uint16_t> numbers;
    std::vector<std::pair<uint16_t, int>> targets;
    int source_line = 0;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        // The last line may lack a newline; it then ends with the source.
        if (end == std::string_view::npos) end = source.size();
        std::string_view utf8_line = source.substr(pos, end - pos);
        if (!utf8_line.empty() && utf8_line.back() == '\r') utf8_line.remove_suffix(1);
        pos = end + 1;
        // Counted before comment lines are skipped, so reported numbers match the source as an
        // editor shows it.
        ++source_line;
        if (!utf8_line.empty() && utf8_line[0] == '#') continue;
        // The source is UTF-8; topics hold the CP437 characters the screen shows, so
        // lengths and reference columns count screen cells.
        std::string cp437_line;
        if (!Utf8ToCp437(utf8_line, cp437_line)) {
            error = Where(source_line, "not UTF-8 text of CP437 characters");
            return false;
        }
        std::string_view line = cp437_line;
        if (line.substr(0, 7) == ".topic ") {
            if (!topics.empty()) TrimBlankTail(topics.back());
            std::string_view rest = line.substr(7);
            // With no space after the number, the substr below takes all of the rest and the title
            // stays empty.
            size_t space = rest.find(' ');
            HelpTopic t;
            if (!ParseNumber(rest.substr(0, space), t.number)) {
                error = Where(source_line, "bad topic number");
                return false;
            }
            if (!numbers.insert(t.number).second) {
                error = Where(source_line, "topic " + std::to_string(t.number) + " repeated");
                return false;
            }
            if (space != std::string_view::npos) t.title = std::string(rest.substr(space + 1));
            topics.push_back(std::move(t));
            continue;
        }
        if (topics.empty()) {
            // Blank lines ahead of the first topic are tolerated; other text there is a fault.
            if (line.find_first_not_of(' ') == std::string_view::npos) continue;
            error = Where(source_line, "text before the first .topic");
            return false;
        }
        HelpTopic& t = topics.back();
        if (!ParseTextLine(line, static_cast<int>(t.lines.size()), t, targets, source_line,
                           error)) {
            return false;
        }
    }
    if (!topics.empty()) TrimBlankTail(topics.back());
    // The targets are in source order, so the first missing one is reported with the line that
    // holds the reference.
    for (const auto& [target, at] : targets) {
        if (!numbers.count(target)) {
            error = Where(at, "reference to missing topic " + std::to_string(target));
            return false;
        }
    }
    if (topics.empty()) {
        error = "no topics";
        return false;
    }
    return true;
}

}  // namespace tv

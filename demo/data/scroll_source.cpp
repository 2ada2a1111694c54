/*
 * Turns the scroll script into character/attribute byte pairs in one forward pass. A blank window
 * is laid down first, then each line's cells, then a closing blank window, all through one helper
 * that stamps the current attribute. That attribute carries over from line to line until the next
 * {HH}. On failure the error text is set and cells keeps whatever was built so far, so callers
 * must go by the return value.
 */
#include "demo/data/scroll_source.h"

#include <sstream>

#include "demo/present/cp437.h"
#include "demo/show/demo_data.h"

namespace demo::data {

namespace {

constexpr uint8_t kStartAttribute = 0x0F;
constexpr uint8_t kSpace = 0x20;
constexpr int kGap = 3;
// Each cell is two bytes, so position 32767 starts at byte 65534, the last even offset that fits.
constexpr size_t kMaxWindowPositions = 0xFFFF / 2;  // the byte offset is 16-bit

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ReadScrollSource(std::string_view source, std::vector<uint8_t>& cells, std::string& error) {
    cells.clear();
    uint8_t attribute = kStartAttribute;
    // Captures attribute by reference, so a change affects only the cells put after it.
    auto put = [&](uint8_t character) {
        cells.push_back(character);
        cells.push_back(attribute);
    };
    for (int i = 0; i < show::kScrollWindowCells; ++i) put(kSpace);
    std::istringstream lines{std::string(source)};
    std::string line;
    int line_number = 0;
    bool first = true;
    while (std::getline(lines, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!first) {
            for (int i = 0; i < kGap; ++i) put(kSpace);
        }
        first = false;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '{') {
                // The length test covers the closing brace too, so line[i + 3] below is read only
                // when it exists. "{1E}" gives high 1 and low 14, hence 0x1E.
                const int high = i + 3 < line.size() ? HexDigit(line[i + 1]) : -1;
                const int low = high >= 0 ? HexDigit(line[i + 2]) : -1;
                if (low < 0 || line[i + 3] != '}') {
                    error = "line " + std::to_string(line_number) + ": bad {HH}";
                    return false;
                }
                attribute = static_cast<uint8_t>(high << 4 | low);
                i += 4;
                continue;
            }
            // The loop has no increment of its own and relies on this call to move i past the
            // character.
            const int code = present::NextCp437(line, i);
            if (code < 0) {
                error = "line " + std::to_string(line_number) + ": character not in code page 437";
                return false;
            }
            put(static_cast<uint8_t>(code));
        }
    }
    for (int i = 0; i < show::kScrollWindowCells; ++i) put(kSpace);
    // The last window starts 80 cells before the end: 40000 characters make 40160 cells and a last
    // start of 40080, which is refused.
    if (cells.size() / 2 - show::kScrollWindowCells > kMaxWindowPositions) {
        error = "the scroll text is longer than a 16-bit scroll offset reaches";
        return false;
    }
    return true;
}

}  // namespace demo::data

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo::data {

// Reads the scroll text: every line that is not empty and does not start with '#' is a piece
// of text; pieces follow each other with three spaces between them. "{HH}" changes the
// attribute (it starts as 0Fh); other characters are UTF-8 and must exist in code page 437.
// The cells (character, attribute) begin and end with a blank window of 80 cells, so the text
// comes in from the right and leaves to the left.
bool ReadScrollSource(std::string_view source, std::vector<uint8_t>& cells, std::string& error);

}  // namespace demo::data

// The printf-style format routine: %d (signed decimal), %x and %X (upper-case hexadecimal
// of the 32-bit value, no leading zeros), %s, %c and %%, with an optional '-' or '0' flag
// and a width.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tv {

class FormatArg {
  public:
    FormatArg(int32_t value) : number_(value) {}  // NOLINT: implicit on purpose
    FormatArg(std::string_view text) : text_(text), is_text_(true) {}    // NOLINT
    FormatArg(const char* text) : text_(text), is_text_(true) {}         // NOLINT
    FormatArg(const std::string& text) : text_(text), is_text_(true) {}  // NOLINT

    int32_t Number() const { return number_; }
    std::string_view Text() const { return text_; }
    bool IsText() const { return is_text_; }

  private:
    int32_t number_ = 0;
    std::string_view text_;
    bool is_text_ = false;
};

// A directive without an argument, or of the wrong kind, writes nothing.
std::string FormatStr(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace tv

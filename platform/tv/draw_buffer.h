// A line of cells composed before it is written to a view, and the "~" hot-key text helpers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tv/cell.h"

namespace tv {

class DrawBuffer {
  public:
    static constexpr int kMaxWidth = 256;
    DrawBuffer() : cells_(kMaxWidth) {}

    void MoveChar(int x, uint8_t ch, uint8_t attr, int count);
    // Text in one attribute; returns the number of cells written.
    int MoveStr(int x, std::string_view text, uint8_t attr);
    // Text with "~" marks: outside them in the low byte of `attrs`, inside in the high byte.
    int MoveCStr(int x, std::string_view text, uint16_t attrs);
    void PutAttribute(int x, uint8_t attr);
    void PutChar(int x, uint8_t ch);
    const Cell* Data() const { return cells_.data(); }
    Cell& operator[](int x) { return cells_[static_cast<size_t>(x)]; }

  private:
    std::vector<Cell> cells_;
};

// The number of cells a "~"-marked text takes.
int CStrLen(std::string_view text);
// The upper-cased character after the first "~", or 0.
char HotKey(std::string_view text);

}  // namespace tv

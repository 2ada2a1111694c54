// The screen of cells that views draw into; the display sends it to the terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/tv/cell.h"
#include "platform/tv/geometry.h"

namespace tv {

class ScreenBuffer {
  public:
    // Resizes and clears to blanks.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Point Size() const { return {width_, height_}; }
    friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

    // Writes `count` cells at (x, y); whatever lies outside the buffer is dropped.
    void Put(int x, int y, const Cell* cells, int count);
    Cell At(int x, int y) const;
    const Cell* Row(int y) const { return &cells_[static_cast<size_t>(y) * width_]; }

    // The CP437 characters of line y from column x (all of it by default).
    std::string Text(int y, int x = 0, int count = -1) const;
    // The whole screen as UTF-8 text, one line per row, for test failure messages.
    std::string Dump() const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace tv

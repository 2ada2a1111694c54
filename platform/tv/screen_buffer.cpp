/*
 * Keeps the cells row by row in one vector, cell (x, y) at y * width + x. Put, At and Text check
 * their coordinates against the current size, so callers may reach past the edges.
 */
#include "platform/tv/screen_buffer.h"

#include "platform/tv/cp437.h"

namespace tv {

void ScreenBuffer::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    cells_.assign(static_cast<size_t>(width_) * height_, Cell{});
}

void ScreenBuffer::Put(int x, int y, const Cell* cells, int count) {
    if (y < 0 || y >= height_) return;
    for (int i = 0; i < count; ++i) {
        int cx = x + i;
        if (cx >= 0 && cx < width_) cells_[static_cast<size_t>(y) * width_ + cx] = cells[i];
    }
}

Cell ScreenBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Cell{};
    return cells_[static_cast<size_t>(y) * width_ + x];
}

std::string ScreenBuffer::Text(int y, int x, int count) const {
    std::string out;
    if (y < 0 || y >= height_) return out;
    // The count includes columns left of the screen: x = -2 with count = 5 gives columns 0 to 2.
    int end = count < 0 ? width_ : std::min(width_, x + count);
    for (int i = std::max(x, 0); i < end; ++i) out += static_cast<char>(At(i, y).ch);
    return out;
}

std::string ScreenBuffer::Dump() const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
        out += Cp437ToUtf8(Text(y));
        out += '\n';
    }
    return out;
}

}  // namespace tv

#pragma once

#include <cstdint>
#include <vector>

#include "demo/pc/ega.h"
#include "demo/present/png_file.h"

namespace demo::present {

// One picture of the EGA in 80 x 25 text mode: 640 x 350 pixels, 0x00RRGGBB each.
struct Frame {
    static constexpr int kWidth = pc::Ega::kPixelsPerRow;
    static constexpr int kHeight = pc::Ega::kScanLines;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0);

    uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
};

uint32_t PackRgb(pc::Rgb rgb);

// The palette registers an attribute byte selects: foreground bits 0..3, background bits 4..6
// (bit 7 blinks on the EGA; blinking is not shown).
inline int ForegroundIndex(uint8_t attribute) {
    return attribute & 0x0F;
}
inline int BackgroundIndex(uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}

// Draws the text screen as the EGA scans it out: from the start address, shifted up by the
// preset row scan, each cell's glyph from font block 0 in its attribute's colours through the
// palette registers.
void RenderFrame(const pc::Ega& ega, Frame& frame);

// The overscan (border) colour.
uint32_t BorderColour(const pc::Ega& ega);

// The picture inside its overscan border, as a monitor shows it: kBorderWidth pixels left and
// right of the 640 x 350 picture, kBorderHeight lines above and below, in the border colour.
constexpr int kBorderWidth = 16;
constexpr int kBorderHeight = 14;
constexpr int kFramedWidth = Frame::kWidth + 2 * kBorderWidth;
constexpr int kFramedHeight = Frame::kHeight + 2 * kBorderHeight;

// The picture of `frame` (rendered from `ega`) inside the EGA's border colour.
Image FramedPicture(const pc::Ega& ega, const Frame& frame);

}  // namespace demo::present

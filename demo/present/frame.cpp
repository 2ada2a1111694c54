/*
 * Turns the EGA's registers, text memory and font into pixels in software. Rendering goes line by
 * line: each output line is mapped to a text row and a glyph line, then the cells across it supply
 * character, attribute and colours. Framing copies an already rendered frame into a larger image
 * filled with the border colour, so the frame must be rendered first.
 */
#include "demo/present/frame.h"

#include <algorithm>
#include <array>

namespace demo::present {

uint32_t PackRgb(pc::Rgb rgb) {
    return uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
}

void RenderFrame(const pc::Ega& ega, Frame& frame) {
    std::array<uint32_t, pc::Ega::kPaletteRegisters> colours{};
    for (int i = 0; i < pc::Ega::kPaletteRegisters; ++i) {
        colours[i] = PackRgb(pc::EgaColour(ega.PaletteRegisters()[i]));
    }
    const pc::Ega::FontBlock& font = ega.Font(0);
    const int height = ega.CharHeight();
    // The start address counts character cells, and a cell takes two bytes.
    const int start = ega.StartAddress() * 2;
    for (int y = 0; y < Frame::kHeight; ++y) {
        const int line = y + ega.PresetRowScan();
        const int row = line / height;
        const int glyph_line = line % height;
        uint32_t* out = &frame.pixels[y * Frame::kWidth];
        for (int column = 0; column < pc::Ega::kColumns; ++column) {
            const auto offset =
                static_cast<uint16_t>(start + (row * pc::Ega::kColumns + column) * 2);
            const uint8_t character = ega.ReadText(offset);
            const uint8_t attribute = ega.ReadText(static_cast<uint16_t>(offset + 1));
            const uint32_t fg = colours[ForegroundIndex(attribute)];
            const uint32_t bg = colours[BackgroundIndex(attribute)];
            const uint8_t bits = font[character * pc::Ega::kGlyphStride + glyph_line];
            // Bit 7 is the leftmost pixel.
            for (int x = 0; x < pc::Ega::kCellWidth; ++x) {
                *out++ = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

uint32_t BorderColour(const pc::Ega& ega) {
    return PackRgb(pc::EgaColour(ega.Border()));
}

Image FramedPicture(const pc::Ega& ega, const Frame& frame) {
    Image image{kFramedWidth, kFramedHeight,
                std::vector<uint32_t>(static_cast<size_t>(kFramedWidth) * kFramedHeight,
                                      BorderColour(ega))};
    for (int y = 0; y < Frame::kHeight; ++y) {
        // The first picture pixel lands at index 14 * 672 + 16 = 9424.
        std::copy_n(
            &frame.pixels[static_cast<size_t>(y) * Frame::kWidth], Frame::kWidth,
            &image.pixels[static_cast<size_t>(y + kBorderHeight) * kFramedWidth + kBorderWidth]);
    }
    return image;
}

}  // namespace demo::present

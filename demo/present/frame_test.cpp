/*
 * Checks the renderer pixel by pixel, the border put around its picture, and a PNG round trip. The
 * drawing tests share one prepared EGA whose single 'A' has a known shape and known colours.
 * Expected pixels come from those settings or from a second frame, so no reference pictures are
 * needed.
 */
#include "demo/present/frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "demo/present/png_file.h"

namespace demo::present {
namespace {

// An EGA in text mode with glyph 'A' a diagonal and cell (3, 2) an 'A' in attribute 0xC9.
pc::Ega PreparedEga() {
    pc::Ega ega;
    ega.SetCrtcRegister(pc::Ega::kCrtcMaxScanLine, 13);
    // Line n lights only pixel n, so a mirrored or shifted glyph would fail the comparison.
    for (int line = 0; line < 8; ++line)
        ega.Font(0)['A' * pc::Ega::kGlyphStride + line] = 0x80 >> line;
    for (int i = 0; i < 16; ++i) ega.SetPaletteRegister(i, static_cast<uint8_t>(i));
    ega.SetPaletteRegister(9, 0x3A);  // light green
    ega.SetPaletteRegister(4, 0x21);  // the background with bit 7 of the attribute ignored
    // A text row is 80 cells of two bytes, so the offset is 326. The low byte 41h is the
    // character, and the high byte C9h selects foreground 9 and background 4.
    ega.WriteTextWord(2 * 160 + 3 * 2, 0xC941);
    return ega;
}

TEST(DemoRenderFrame, GlyphAtItsCellInPaletteColours) {
    const pc::Ega ega = PreparedEga();
    Frame frame;
    RenderFrame(ega, frame);
    const uint32_t fg = PackRgb(pc::EgaColour(0x3A));
    const uint32_t bg = PackRgb(pc::EgaColour(0x21));
    // A literal value pins the colour conversion, which the loop below uses on both sides of its
    // comparison.
    EXPECT_EQ(fg, 0x55FF55u);
    const int x0 = 3 * 8, y0 = 2 * 14;
    for (int line = 0; line < 14; ++line) {
        for (int x = 0; x < 8; ++x) {
            const bool lit = line < 8 && x == line;
            ASSERT_EQ(frame.At(x0 + x, y0 + line), lit ? fg : bg) << "x " << x << " line " << line;
        }
    }
    EXPECT_EQ(frame.At(x0 - 1, y0), 0u);  // the cell before: character 0 on colour 0
}

TEST(DemoRenderFrame, PresetRowScanMovesThePictureUp) {
    pc::Ega ega = PreparedEga();
    Frame straight, moved;
    RenderFrame(ega, straight);
    ega.SetCrtcRegister(pc::Ega::kCrtcPresetRowScan, 5);
    RenderFrame(ega, moved);
    // The last five lines of the moved picture have no counterpart in the straight one and are
    // left out. The step of 7 does not divide the 8-pixel cell evenly, so the samples fall on
    // every glyph column in turn.
    for (int y = 0; y + 5 < Frame::kHeight; ++y) {
        for (int x = 0; x < Frame::kWidth; x += 7) {
            ASSERT_EQ(moved.At(x, y), straight.At(x, y + 5)) << x << "," << y;
        }
    }
}

TEST(DemoFramedPicture, ThePictureSitsInsideTheBorderColour) {
    pc::Ega ega = PreparedEga();
    ega.SetBorder(0x28);
    Frame frame;
    RenderFrame(ega, frame);
    const Image image = FramedPicture(ega, frame);
    ASSERT_EQ(image.width, 640 + 2 * 16);
    ASSERT_EQ(image.height, 350 + 2 * 14);
    const uint32_t border = 0x550055;  // 28h: low red and low blue
    for (int x = 0; x < image.width; x += 3) {
        // These are the first and last lines of the upper band, 0..13, and of the lower band,
        // 364..377.
        for (const int y : {0, 13, 364, 377}) {
            ASSERT_EQ(image.pixels[y * image.width + x], border) << x << "," << y;
        }
    }
    for (int y = 14; y < 364; y += 5) {
        // Likewise the outer and inner edges of the side bands, columns 0..15 and 656..671.
        for (const int x : {0, 15, 656, 671}) {
            ASSERT_EQ(image.pixels[y * image.width + x], border) << x << "," << y;
        }
        for (int x = 0; x < 640; x += 9) {
            ASSERT_EQ(image.pixels[y * image.width + 16 + x], frame.At(x, y - 14)) << x << "," << y;
        }
    }
}

TEST(DemoPngFile, WritesAndReadsBack) {
    const std::string path =
        testing::TempDir() + "demo_png_test_" + std::to_string(getpid()) + ".png";
    // The pure red, green and blue pixels and 0x123456 would reveal swapped channels.
    Image image{3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF}};
    ASSERT_TRUE(WritePng(path, image));
    Image back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::remove(path.c_str());
    EXPECT_FALSE(ReadPng(path, back));
}

}  // namespace
}  // namespace demo::present

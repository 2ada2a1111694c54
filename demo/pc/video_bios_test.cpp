/*
 * Checks the BIOS services through their effects: tests build their own EGA and BIOS, make calls,
 * and read back text memory, font, registers or the returned information. They cover the mode
 * reset, the palette round trip, a partial font load, and configurations without an EGA or with a
 * monochrome display.
 */
#include "demo/pc/video_bios.h"

#include <gtest/gtest.h>

#include <vector>

#include "demo/pc/rom_font.h"

namespace demo::pc {
namespace {

TEST(DemoVideoBios, ModeThreeResetsTextFontPaletteAndCrtc) {
    Ega ega;
    VideoBios bios(ega, VideoConfig{});
    bios.SetMode(VideoBios::kTextMode80x25);
    // Text, palette, border, row scan and font are changed first, so the checks below hold only if
    // the second mode set really restores them.
    ega.WriteTextWord(0, 0x1F41);
    bios.SetPaletteRegister(1, 0x3F);
    bios.SetPaletteRegister(VideoBios::kBorderRegister, 0x28);
    ega.SetCrtcRegister(Ega::kCrtcPresetRowScan, 5);
    ega.Font(0)[0x41 * Ega::kGlyphStride] = 0xAA;

    bios.SetMode(VideoBios::kTextMode80x25);
    EXPECT_EQ(ega.ReadTextWord(0), 0x0720);
    // The last word of text memory shows that the clearing loop reaches the end.
    EXPECT_EQ(ega.ReadTextWord(Ega::kTextMemoryBytes - 2), 0x0720);
    EXPECT_EQ(ega.PaletteRegisters()[1], 0x01);
    EXPECT_EQ(ega.PaletteRegisters()[6], 0x14);
    EXPECT_EQ(ega.Border(), 0);
    EXPECT_EQ(ega.PresetRowScan(), 0);
    EXPECT_EQ(ega.CharHeight(), 14);
    Ega::FontBlock rom{};
    LoadRomFont(rom);
    EXPECT_EQ(ega.Font(0), rom);
    // The ROM glyph of 'A' (41h) shows "41"; space stays blank.
    EXPECT_EQ(rom[0x41 * Ega::kGlyphStride + 4], (5 << 5) | (2 << 1));
    for (int line = 0; line < Ega::kGlyphStride; ++line) {
        EXPECT_EQ(rom[0x20 * Ega::kGlyphStride + line], 0);
    }
}

TEST(DemoVideoBios, PaletteRoundTripWithBorder) {
    Ega ega;
    VideoBios bios(ega, VideoConfig{});
    VideoBios::PaletteBytes values{};
    // The values 0, 3, 6 .. 48 all differ, so two swapped registers would show. The last one, 16 *
    // 3 = 48, is the border.
    for (int i = 0; i < VideoBios::kPaletteBytes; ++i) values[i] = static_cast<uint8_t>(i * 3);
    bios.SetAllPaletteRegisters(values);
    EXPECT_EQ(bios.ReadAllPaletteRegisters(), values);
    EXPECT_EQ(ega.Border(), 48);
    bios.SetPaletteRegister(0x12, 0x3F);  // not a register: nothing changes
    EXPECT_EQ(bios.ReadAllPaletteRegisters(), values);
}

TEST(DemoVideoBios, UserFontLoadsGlyphsAndSetsTheCharacterHeight) {
    Ega ega;
    VideoBios bios(ega, VideoConfig{});
    bios.SetMode(VideoBios::kTextMode80x25);
    std::vector<uint8_t> table(3 * 8);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i + 1);
    bios.LoadUserFont(table, 3, 0x41, 8, 0);
    EXPECT_EQ(ega.CharHeight(), 8);
    EXPECT_EQ(ega.Font(0)[0x41 * Ega::kGlyphStride], 1);
    EXPECT_EQ(ega.Font(0)[0x43 * Ega::kGlyphStride + 7], 24);
    // 44h is the first code after the three loaded ones, so it must keep its ROM shape.
    EXPECT_EQ(ega.Font(0)[0x44 * Ega::kGlyphStride + 4], (5 << 5) | (5 << 1));  // ROM "44"
}

TEST(DemoVideoBios, WithoutAnEgaTheInformationCallAnswersNothing) {
    Ega ega;
    VideoBios none(ega, VideoConfig{false, true, 3});
    EXPECT_EQ(none.GetEgaInfo().bl, VideoBios::kEgaInfoSubfunction);
    none.SetMode(VideoBios::kTextMode80x25);
    // A new EGA reports mode 0, so a 0 here means the mode set did not reach it.
    EXPECT_EQ(ega.Mode(), 0);
    VideoBios mono(ega, VideoConfig{true, false, 1});
    EXPECT_EQ(mono.GetEgaInfo().bh, 1);
    EXPECT_EQ(mono.GetEgaInfo().bl, 1);
}

}  // namespace
}  // namespace demo::pc

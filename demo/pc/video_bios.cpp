/*
 * Carries out the video BIOS calls by writing to the EGA's registers, text memory and font blocks.
 * No display state is kept here, so the palette is read back from the EGA itself. Setting mode 3
 * resets text, font, palette and CRT registers together, so a user font, changed palette or scroll
 * offset has to be set after it.
 */
#include "demo/pc/video_bios.h"

#include <algorithm>
#include <cstddef>

#include "demo/pc/rom_font.h"

namespace demo::pc {

namespace {

constexpr uint16_t kBlankCell = 0x0720;  // space, light grey on black
// Mode 3 palette on a 350-line display: colour 6 is brown (rgB-less 0x14), 8..15 the bright set.
constexpr Ega::Palette kStandardPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kStandardCursorStart = 11;
constexpr uint8_t kStandardCursorEnd = 12;
constexpr int kMaxGlyphHeight = 32;

}  // namespace

void VideoBios::SetMode(uint8_t mode) {
    if (!config_.ega_present || mode != kTextMode80x25) return;
    ega_.SetMode(mode);
    // The 16-bit offset would wrap before ending the loop if the text memory size reached 64K.
    for (uint16_t offset = 0; offset < Ega::kTextMemoryBytes; offset += 2) {
        ega_.WriteTextWord(offset, kBlankCell);
    }
    LoadRomFont(ega_.Font(0));
    for (int i = 0; i < Ega::kPaletteRegisters; ++i)
        ega_.SetPaletteRegister(i, kStandardPalette[i]);
    ega_.SetBorder(0);
    ega_.SetCrtcRegister(Ega::kCrtcPresetRowScan, 0);
    // The register holds the number of the last scan line, so 14 lines are stored as 13.
    ega_.SetCrtcRegister(Ega::kCrtcMaxScanLine, kRomGlyphHeight - 1);
    ega_.SetCrtcRegister(Ega::kCrtcCursorStart, kStandardCursorStart);
    ega_.SetCrtcRegister(Ega::kCrtcCursorEnd, kStandardCursorEnd);
    ega_.SetCrtcRegister(Ega::kCrtcStartHigh, 0);
    ega_.SetCrtcRegister(Ega::kCrtcStartLow, 0);
    ega_.SetCrtcRegister(Ega::kCrtcCursorHigh, 0);
    ega_.SetCrtcRegister(Ega::kCrtcCursorLow, 0);
}

void VideoBios::SetCursorShape(uint16_t cx) {
    if (!config_.ega_present) return;
    ega_.SetCrtcRegister(Ega::kCrtcCursorStart, static_cast<uint8_t>(cx >> 8));
    ega_.SetCrtcRegister(Ega::kCrtcCursorEnd, static_cast<uint8_t>(cx));
}

void VideoBios::SetPaletteRegister(uint8_t bl, uint8_t bh) {
    if (!config_.ega_present) return;
    // Register numbers 10h and 12h upwards match neither test and change nothing.
    if (bl < Ega::kPaletteRegisters) {
        ega_.SetPaletteRegister(bl, bh);
    } else if (bl == kBorderRegister) {
        ega_.SetBorder(bh);
    }
}

void VideoBios::SetAllPaletteRegisters(const PaletteBytes& values) {
    if (!config_.ega_present) return;
    for (int i = 0; i < Ega::kPaletteRegisters; ++i) ega_.SetPaletteRegister(i, values[i]);
    ega_.SetBorder(values[Ega::kPaletteRegisters]);
}

VideoBios::PaletteBytes VideoBios::ReadAllPaletteRegisters() const {
    PaletteBytes values{};
    const Ega::Palette& palette = ega_.PaletteRegisters();
    std::copy(palette.begin(), palette.end(), values.begin());
    values[Ega::kPaletteRegisters] = ega_.Border();
    return values;
}

void VideoBios::LoadUserFont(std::span<const uint8_t> table, uint16_t count, uint16_t first,
                             uint8_t bytes_per_glyph, uint8_t block) {
    // A height of 0 has to be refused here, as the register write at the end would turn it into
    // 255.
    if (!config_.ega_present || block >= Ega::kFontBlocks || bytes_per_glyph == 0 ||
        bytes_per_glyph > kMaxGlyphHeight) {
        return;
    }
    Ega::FontBlock& font = ega_.Font(block);
    // Glyphs that would run past the last character code are dropped and do not wrap round to code
    // 0.
    for (size_t glyph = 0; glyph < count && first + glyph < Ega::kGlyphs; ++glyph) {
        for (size_t line = 0; line < bytes_per_glyph; ++line) {
            const size_t source = glyph * bytes_per_glyph + line;
            // This leaves only the inner loop, but later glyphs start further on in the table and
            // so stop at their first line.
            if (source >= table.size()) break;
            font[(first + glyph) * Ega::kGlyphStride + line] = table[source];
        }
    }
    // The height changes whichever block was loaded, and even when count is 0.
    ega_.SetCrtcRegister(Ega::kCrtcMaxScanLine, static_cast<uint8_t>(bytes_per_glyph - 1));
}

EgaInfo VideoBios::GetEgaInfo() const {
    // 10h lies outside the memory codes 0..3, so a caller can tell that no EGA answered.
    if (!config_.ega_present) return EgaInfo{0, kEgaInfoSubfunction};
    return EgaInfo{static_cast<uint8_t>(config_.colour ? 0 : 1), config_.memory_code};
}

}  // namespace demo::pc

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace demo::pc {

// The EGA as a text-mode program sees it: the colour text window at segment 0xB800, the attribute
// controller's 16 palette registers and overscan register, character generator RAM (plane 2)
// and the CRT controller behind its index/data port pair.
class Ega {
  public:
    static constexpr uint16_t kTextSegment = 0xB800;
    static constexpr size_t kTextMemoryBytes = 0x8000;  // B800:0000..7FFF
    static constexpr int kColumns = 80;
    static constexpr int kRowBytes = kColumns * 2;
    static constexpr int kPaletteRegisters = 16;
    static constexpr int kFontBlocks = 4;
    static constexpr int kGlyphs = 256;
    static constexpr int kGlyphStride = 32;  // bytes per glyph in plane 2, one per scan line
    static constexpr int kScanLines = 350;
    static constexpr int kPixelsPerRow = 640;
    static constexpr int kCellWidth = 8;

    // CRT controller (colour addresses).
    static constexpr uint16_t kCrtcIndexPort = 0x3D4;
    static constexpr uint16_t kCrtcDataPort = 0x3D5;
    static constexpr int kCrtcRegisters = 0x19;
    static constexpr uint8_t kCrtcPresetRowScan = 0x08;  // bits 4..0: first scan line of row 0
    static constexpr uint8_t kCrtcMaxScanLine = 0x09;    // bits 4..0: character height - 1
    static constexpr uint8_t kCrtcCursorStart = 0x0A;    // bit 5 set: cursor off
    static constexpr uint8_t kCrtcCursorEnd = 0x0B;
    static constexpr uint8_t kCrtcStartHigh = 0x0C;
    static constexpr uint8_t kCrtcStartLow = 0x0D;
    static constexpr uint8_t kCrtcCursorHigh = 0x0E;
    static constexpr uint8_t kCrtcCursorLow = 0x0F;
    static constexpr uint8_t kScanFieldMask = 0x1F;
    static constexpr uint8_t kCursorOffBit = 0x20;

    using Palette = std::array<uint8_t, kPaletteRegisters>;
    using FontBlock = std::array<uint8_t, kGlyphs * kGlyphStride>;

    // Text memory; offsets at or above kTextMemoryBytes lie outside the EGA's window: writes there
    // are lost and reads return 0xFF, as for a bus without memory.
    uint8_t ReadText(uint16_t offset) const;
    void WriteText(uint16_t offset, uint8_t value);
    uint16_t ReadTextWord(uint16_t offset) const;
    void WriteTextWord(uint16_t offset, uint16_t value);

    void WriteCrtcIndex(uint8_t index) { crtc_index_ = index; }
    // Indexes past the last register select nothing: writes are ignored, reads return 0xFF.
    void WriteCrtcData(uint8_t value);
    uint8_t ReadCrtcData() const;
    uint8_t CrtcRegister(uint8_t index) const { return crtc_[index]; }
    void SetCrtcRegister(uint8_t index, uint8_t value) {
        crtc_[index] = value;
        ++generation_;
    }

    uint8_t PresetRowScan() const { return crtc_[kCrtcPresetRowScan] & kScanFieldMask; }
    int CharHeight() const { return (crtc_[kCrtcMaxScanLine] & kScanFieldMask) + 1; }
    uint16_t StartAddress() const {
        return static_cast<uint16_t>(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]);
    }

    const Palette& PaletteRegisters() const { return palette_; }
    void SetPaletteRegister(int index, uint8_t value) {
        palette_[index] = value & kColourMask;
        ++generation_;
    }
    uint8_t Border() const { return border_; }
    void SetBorder(uint8_t value) {
        border_ = value & kColourMask;
        ++generation_;
    }

    const FontBlock& Font(int block) const { return fonts_[block]; }
    FontBlock& Font(int block) { return fonts_[block]; }

    uint8_t Mode() const { return mode_; }
    void SetMode(uint8_t mode) { mode_ = mode; }

    // Bumped by every change a presenter shows, so it can skip unchanged frames.
    uint64_t Generation() const { return generation_; }

  private:
    static constexpr uint8_t kColourMask = 0x3F;  // rgbRGB

    std::array<uint8_t, kTextMemoryBytes> text_{};
    Palette palette_{};
    uint8_t border_ = 0;
    std::array<FontBlock, kFontBlocks> fonts_{};
    std::array<uint8_t, kCrtcRegisters> crtc_{};
    uint8_t crtc_index_ = 0;
    uint8_t mode_ = 0;
    uint64_t generation_ = 0;
};

// The 64 EGA colours: palette value bits 0..2 are blue, green, red at 2/3 intensity, bits 3..5
// the same at 1/3.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};
Rgb EgaColour(uint8_t palette_value);

}  // namespace demo::pc

#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "demo/pc/ega.h"

namespace demo::pc {

// What the BIOS's EGA information call (INT 10h AH=12h BL=10h) returns in BH and BL. A BIOS
// without EGA support leaves both as the caller set them (BL = 10h).
struct EgaInfo {
    uint8_t bh = 0;  // 0 colour, 1 monochrome
    uint8_t bl = 0;  // installed memory: 0 = 64K .. 3 = 256K
};

struct VideoConfig {
    bool ega_present = true;
    bool colour = true;
    uint8_t memory_code = 3;
};

// The video BIOS services (INT 10h) the show calls, working on the EGA. Without an EGA the
// services leave the EGA untouched.
class VideoBios {
  public:
    static constexpr uint8_t kTextMode80x25 = 0x03;
    static constexpr uint8_t kEgaInfoSubfunction = 0x10;
    static constexpr uint8_t kBorderRegister = 0x11;
    static constexpr int kPaletteBytes = Ega::kPaletteRegisters + 1;
    using PaletteBytes = std::array<uint8_t, kPaletteBytes>;

    VideoBios(Ega& ega, VideoConfig config) : ega_(ega), config_(config) {}

    // AH=00h: set the video mode. Mode 3 clears text memory to light-grey spaces, loads the ROM
    // font, the standard palette and the CRT controller's text timing (14 scan lines a row,
    // preset row scan 0, cursor on scan lines 11..12).
    void SetMode(uint8_t mode);
    // AH=01h: cursor start scan line in CH (bit 5 hides it), end in CL.
    void SetCursorShape(uint16_t cx);
    // AX=1000h: palette register BL (0..15, or 11h the border) <- BH.
    void SetPaletteRegister(uint8_t bl, uint8_t bh);
    // AX=1002h: the 16 palette registers and the border from ES:DX.
    void SetAllPaletteRegisters(const PaletteBytes& values);
    // AX=1009h: the 16 palette registers and the border into ES:DX.
    PaletteBytes ReadAllPaletteRegisters() const;
    // AX=1110h: load CX glyphs of BH bytes from character code DX into font block BL and set the
    // character height to BH scan lines (25 rows of 14 lines for BH = 14). Glyph rows past the
    // end of the table are left as they are.
    void LoadUserFont(std::span<const uint8_t> table, uint16_t count, uint16_t first,
                      uint8_t bytes_per_glyph, uint8_t block);
    // AH=12h BL=10h.
    EgaInfo GetEgaInfo() const;

  private:
    Ega& ega_;
    VideoConfig config_;
};

}  // namespace demo::pc

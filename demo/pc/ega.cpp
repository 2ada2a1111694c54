/*
 * Guards text memory and CRTC registers against out-of-range access and converts palette values to
 * RGB. Word access is built from two byte accesses, so each half gets its own range check.
 * Accepted writes bump the generation counter even when the value is unchanged; ignored ones do
 * not.
 */
#include "demo/pc/ega.h"

namespace demo::pc {

namespace {
constexpr uint8_t kOpenBus = 0xFF;
constexpr uint8_t kPrimary = 0xAA;
constexpr uint8_t kSecondary = 0x55;
constexpr uint8_t kBlue = 0x01, kGreen = 0x02, kRed = 0x04;
constexpr uint8_t kBlueLow = 0x08, kGreenLow = 0x10, kRedLow = 0x20;

uint8_t Component(uint8_t value, uint8_t primary_bit, uint8_t secondary_bit) {
    return static_cast<uint8_t>(((value & primary_bit) ? kPrimary : 0) +
                                ((value & secondary_bit) ? kSecondary : 0));
}
}  // namespace

uint8_t Ega::ReadText(uint16_t offset) const {
    return offset < kTextMemoryBytes ? text_[offset] : kOpenBus;
}

void Ega::WriteText(uint16_t offset, uint8_t value) {
    if (offset >= kTextMemoryBytes) return;
    text_[offset] = value;
    ++generation_;
}

uint16_t Ega::ReadTextWord(uint16_t offset) const {
    // The cast wraps offset 0xFFFF to 0 for the high byte, keeping the access inside the 64K
    // segment.
    return static_cast<uint16_t>(ReadText(offset) | ReadText(static_cast<uint16_t>(offset + 1))
                                                        << 8);
}

void Ega::WriteTextWord(uint16_t offset, uint16_t value) {
    WriteText(offset, static_cast<uint8_t>(value));
    WriteText(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void Ega::WriteCrtcData(uint8_t value) {
    // The index port accepts any byte, so this check is what keeps the access within the array.
    if (crtc_index_ >= kCrtcRegisters) return;
    crtc_[crtc_index_] = value;
    ++generation_;
}

uint8_t Ega::ReadCrtcData() const {
    return crtc_index_ < kCrtcRegisters ? crtc_[crtc_index_] : kOpenBus;
}

// For example, 0x14 has red's 2/3 bit and green's 1/3 bit set, giving AA, 55, 00.
Rgb EgaColour(uint8_t value) {
    return Rgb{Component(value, kRed, kRedLow), Component(value, kGreen, kGreenLow),
               Component(value, kBlue, kBlueLow)};
}

}  // namespace demo::pc

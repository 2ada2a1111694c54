#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo::present {

// An RGB picture, 0x00RRGGBB a pixel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// 8-bit RGB PNG files (libpng).
bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& image);

}  // namespace demo::present

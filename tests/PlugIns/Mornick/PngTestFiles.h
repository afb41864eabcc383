// Reading the PNG files the plug-in writes, and writing small solid-colour image fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PngFileInfo {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = -1;                                // 6 RGBA, 3 palette
    std::vector<std::array<std::uint8_t, 3>> palette;  // the PLTE entries
    std::vector<std::uint8_t> transparency;            // the tRNS alphas
    std::vector<std::uint32_t> pixels;                 // decoded, 0xAARRGGBB

    std::uint32_t Pixel(int x, int y) const
    {
        return pixels.at(static_cast<std::size_t>(y * width + x));
    }
};

// Fails the current test when the file is not a readable PNG.
PngFileInfo ReadPngFile(const std::string& path);

// Solid images of one 0xAARRGGBB colour.
void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color);
// Binary PPM, which goes through the general image loaders.
void WriteSolidPpm(const std::string& path, int width, int height, std::uint32_t color);

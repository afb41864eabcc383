// A 32-bit picture with straight (not premultiplied) alpha, the form the plug-in saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ArgbPicture {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, rows from the top, pixels from the left.
    std::vector<std::uint32_t> pixels;

    void Resize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    std::uint32_t& At(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

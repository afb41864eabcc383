// Reduces a 32-bit picture to at most 256 colours with an octree of the colours' bits.
//
// Colours go into the tree pixel by pixel; whenever it holds more than 256 leaves the
// least-used reducible node of the deepest level is merged into one leaf. A picture with at
// most 256 distinct colours keeps them exactly. One object serves one picture.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "PlugIns/Mornick/ArgbPicture.h"
#include "PlugIns/Mornick/BitmapTextStyle.h"

// An 8-bit picture: one palette index per pixel and a palette of 256 entries (0xAARRGGBB).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::array<std::uint32_t, 256> palette {};
};

class OctreeQuantizer {
public:
    // With `transparent` set, the palette entry of `backgroundColor` gets alpha 0.
    OctreeQuantizer(int transparent, ColorRef backgroundColor);
    ~OctreeQuantizer();
    OctreeQuantizer(const OctreeQuantizer&) = delete;
    OctreeQuantizer& operator=(const OctreeQuantizer&) = delete;

    // False when the colours do not fit the palette.
    [[nodiscard]] bool Quantize(const ArgbPicture& source, IndexedPicture* target);

private:
    struct Node;

    std::uint32_t GetPixel(int x, int y) const;
    [[nodiscard]] bool BuildPalette(std::array<std::uint32_t, 256>* palette);
    [[nodiscard]] bool AssignPaletteIndexes(Node* node, std::array<std::uint32_t, 256>* palette);
    std::unique_ptr<Node> NewNode(int level);
    void Insert(std::uint32_t color);
    void Reduce();
    void DeleteChildren(Node* node);
    void Unlink(Node* node);
    // The palette index of the colour; -1 when the tree has no place for it.
    int LookUp(std::uint32_t color) const;

    int m_maxDepth = 8;
    int m_leafCount = 0;
    Node* m_reducibleLists[8] = {};  // head of each level's list, the most recently added first
    int m_height = 0;
    int m_width = 0;
    int m_maxColors = 256;
    std::unique_ptr<Node> m_root;
    int m_paletteCount = 0;
    const ArgbPicture* m_source = nullptr;
    int m_transparent = 0;
    std::uint32_t m_background = 0;  // 0xFFRRGGBB
};

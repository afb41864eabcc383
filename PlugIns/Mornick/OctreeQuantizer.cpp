/*
 * Builds a palette of at most 256 colours in two passes over the pixels. The first adds each pixel
 * to an octree and merges nodes as soon as the leaves exceed the limit; the second gives each
 * pixel the index of the leaf its colour leads to. Palette indexes are handed out between the
 * passes, when the tree has stopped changing. m_root owns the nodes, while the per-level lists
 * hold plain pointers into the same tree.
 */
#include "PlugIns/Mornick/OctreeQuantizer.h"

#include <iterator>

struct OctreeQuantizer::Node {
    int level = 0;
    bool leaf = false;
    bool inList = false;
    // Sums over every pixel that passed the node; wide enough for any picture size.
    std::uint64_t pixelCount = 0;
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    int paletteIndex = 0;
    int childCount = 0;
    std::unique_ptr<Node> children[8];
    // Links in the list of the node's level, which own nothing and count only while inList is set.
    Node* next = nullptr;
    Node* previous = nullptr;
};

namespace {

// Bit (7 - level) of red, green and blue, as a child index 0-7.
int ChildIndex(std::uint32_t color, int level)
{
    // Level 0 takes the top bit, level 7 the lowest. For 0xFF8040, level 0 reads 1, 1, 0 and gives
    // child 6; level 1 reads 1, 0, 1 and gives child 5.
    const int shift = 7 - level;
    const unsigned red = (color >> (16 + shift)) & 1;
    const unsigned green = (color >> (8 + shift)) & 1;
    const unsigned blue = (color >> shift) & 1;
    return static_cast<int>(red * 4 + green * 2 + blue);
}

}  // namespace

// ColorRef has red in its low byte, so red and blue change places: 0x00336699 becomes 0xFF996633.
OctreeQuantizer::OctreeQuantizer(int transparent, ColorRef backgroundColor)
    : m_transparent(transparent),
      m_background(0xFF000000u | ((backgroundColor & 0xFF) << 16) | (backgroundColor & 0xFF00) |
                   ((backgroundColor >> 16) & 0xFF))
{
}

// Defined here because destroying m_root needs the complete Node.
OctreeQuantizer::~OctreeQuantizer() = default;

bool OctreeQuantizer::Quantize(const ArgbPicture& source, IndexedPicture* target)
{
    m_source = &source;
    m_width = source.width;
    m_height = source.height;
    // NewNode reads the depth and counts leaves, so both are set before the root is made.
    m_maxDepth = 8;
    m_leafCount = 0;
    std::fill(std::begin(m_reducibleLists), std::end(m_reducibleLists), nullptr);
    m_root = NewNode(0);

    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Insert(GetPixel(x, y));
            // A pixel adds at most one leaf and a merge removes at least one, so a single call
            // brings the count back to the limit.
            if (m_leafCount > m_maxColors)
                Reduce();
        }
    }

    target->width = m_width;
    target->height = m_height;
    bool ok = BuildPalette(&target->palette);
    if (ok && m_transparent) {
        // A background that no pixel shows has no entry to make transparent.
        const int index = LookUp(m_background);
        if (index >= 0)
            target->palette[static_cast<std::size_t>(index)] &= 0x00FFFFFFu;
    }
    if (ok) {
        target->indices.assign(
            static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
        std::size_t next = 0;
        for (int y = 0; y < m_height && ok; ++y) {
            for (int x = 0; x < m_width && ok; ++x) {
                const int index = LookUp(GetPixel(x, y));
                ok = index >= 0;
                target->indices[next++] = static_cast<std::uint8_t>(index);
            }
        }
    }
    m_root.reset();
    // The list heads point into the tree just freed.
    std::fill(std::begin(m_reducibleLists), std::end(m_reducibleLists), nullptr);
    m_source = nullptr;
    return ok;
}

std::uint32_t OctreeQuantizer::GetPixel(int x, int y) const
{
    return m_source->At(x, y);
}

bool OctreeQuantizer::BuildPalette(std::array<std::uint32_t, 256>* palette)
{
    // Entries past the colours found stay opaque black; no pixel refers to them.
    palette->fill(0xFF000000u);
    m_paletteCount = 0;
    return AssignPaletteIndexes(m_root.get(), palette);
}

bool OctreeQuantizer::AssignPaletteIndexes(Node* node, std::array<std::uint32_t, 256>* palette)
{
    // Must stop at the same nodes as Insert and LookUp. A node at m_maxDepth may still have
    // children, which get no entry of their own.
    if (node->leaf || node->level >= m_maxDepth) {
        if (m_paletteCount >= static_cast<int>(palette->size()) || node->pixelCount == 0)
            return false;
        node->paletteIndex = m_paletteCount;
        const auto mean = [node](std::uint64_t sum) {
            return static_cast<std::uint32_t>(sum / node->pixelCount) & 0xFF;
        };
        (*palette)[static_cast<std::size_t>(m_paletteCount++)] =
            0xFF000000u | (mean(node->red) << 16) | (mean(node->green) << 8) | mean(node->blue);
        return true;
    }
    for (const std::unique_ptr<Node>& child : node->children) {
        if (child && !AssignPaletteIndexes(child.get(), palette))
            return false;
    }
    return true;
}

std::unique_ptr<OctreeQuantizer::Node> OctreeQuantizer::NewNode(int level)
{
    auto node = std::make_unique<Node>();
    node->level = level;
    if (level >= m_maxDepth) {
        node->leaf = true;
        ++m_leafCount;
    }
    return node;
}

void OctreeQuantizer::Insert(std::uint32_t color)
{
    Node* node = m_root.get();
    for (;;) {
        // Every node on the path is summed, not only the leaf, so a merged node already has the
        // totals of its children. Alpha is ignored.
        node->red += (color >> 16) & 0xFF;
        node->green += (color >> 8) & 0xFF;
        node->blue += color & 0xFF;
        ++node->pixelCount;
        if (node->leaf || node->level >= m_maxDepth)
            return;
        std::unique_ptr<Node>& child = node->children[ChildIndex(color, node->level)];
        if (!child) {
            child = NewNode(node->level + 1);
            ++node->childCount;
            // A node with one child stays unlisted, as merging it would free no leaf.
            if (node->childCount > 1 && !node->inList) {
                Node*& head = m_reducibleLists[node->level];
                node->next = head;
                node->previous = nullptr;
                if (head != nullptr)
                    head->previous = node;
                head = node;
                node->inList = true;
            }
        }
        node = child.get();
    }
}

void OctreeQuantizer::Reduce()
{
    int level = m_maxDepth - 1;
    while (level >= 0 && m_reducibleLists[level] == nullptr)
        --level;
    if (level < 0)
        return;
    // The least-used node; among equals the first in the list.
    Node* chosen = m_reducibleLists[level];
    for (Node* node = chosen->next; node != nullptr; node = node->next) {
        if (node->pixelCount < chosen->pixelCount)
            chosen = node;
    }
    Unlink(chosen);
    DeleteChildren(chosen);
    chosen->leaf = true;
    ++m_leafCount;
    // The levels skipped by the search have no node with two children, so each node just below the
    // chosen level leads to a single leaf. It can stand for that leaf without changing
    // m_leafCount. With a depth of 8 and a choice at level 6, the depth becomes 7.
    if (chosen->level < m_maxDepth - 1)
        m_maxDepth = chosen->level + 1;
}

void OctreeQuantizer::DeleteChildren(Node* node)
{
    for (std::unique_ptr<Node>& child : node->children) {
        if (!child)
            continue;
        // Goes down first, so that leaves and list entries deeper in the branch are taken out
        // before the reset frees them.
        DeleteChildren(child.get());
        if (child->leaf)
            --m_leafCount;
        // A deeper node may still be listed at a level that no longer gets reduced.
        if (child->inList)
            Unlink(child.get());
        child.reset();
    }
    node->childCount = 0;
}

void OctreeQuantizer::Unlink(Node* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_reducibleLists[node->level] = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
    node->inList = false;
}

int OctreeQuantizer::LookUp(std::uint32_t color) const
{
    const Node* node = m_root.get();
    // Merging makes the walk stop higher up, so several colours can share an index. A child is
    // missing only for a colour that was never inserted.
    while (!(node->leaf || node->level >= m_maxDepth)) {
        node = node->children[ChildIndex(color, node->level)].get();
        if (node == nullptr)
            return -1;
    }
    return node->paletteIndex;
}

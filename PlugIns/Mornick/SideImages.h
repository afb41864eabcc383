// The left, middle and right images of one element, loaded once for measuring and drawing.
//
// An image whose file cannot be read is reported as a warning once, at loading, and then
// counts as absent (size 0, not drawn). PNG files are read directly, every other format that
// the image loaders know through gdk-pixbuf. Relative paths resolve against the current
// folder, which the host makes the project folder for the run.
#pragma once

#include <string>

#include "PlugIns/Mornick/GraphicsHandles.h"

struct BitmapTextStyle;
class CPlugInReporter;

class CSideImages {
public:
    enum Side { Left = 0, Middle = 1, Right = 2 };

    CSideImages(const BitmapTextStyle& style, const CPlugInReporter& reporter);

    // Null when the side has no path or its file could not be used.
    cairo_surface_t* Surface(Side side) const { return m_surfaces[side].get(); }
    // 0 when the side has no usable image.
    int Width(Side side) const;
    int Height(Side side) const;

private:
    CairoSurfacePtr m_surfaces[3];
};

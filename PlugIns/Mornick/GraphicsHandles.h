// Owning handles for the cairo, pango and GLib objects the plug-in draws with.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <memory>
#include <pango/pango.h>

// Stateless deleters let unique_ptr release each library object on every return path; unique_ptr
// skips them for null.
struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct GObjectRelease {
    // Drops one reference only, so a PangoContext lives on while a layout made from it still holds
    // its own.
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const
    {
        pango_font_description_free(description);
    }
};

using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoPtr = std::unique_ptr<cairo_t, CairoRelease>;
// Wrap only a reference the caller owns; a borrowed pointer would be released twice.
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectRelease>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionRelease>;

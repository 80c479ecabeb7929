#pragma once
// Pictures: SVG text rasterised with librsvg into cairo ARGB surfaces, written as PNG or JPEG.
#include <cairo.h>

#include <memory>
#include <string>

namespace artgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

class Raster {
public:
    // Renders `svg` scaled to fit w x h pixels on a transparent surface; null with `error` set
    // when the SVG does not parse.
    static Surface renderSvg(const std::string& svg, int w, int h, std::string& error);
    // The advance width in pixels of `text` (SVG character data, escaped) in bold `family` at
    // `size` pixels, as librsvg lays it out; 0 when it cannot be measured. Thread-safe.
    static double textWidth(const std::string& text, const std::string& family, double size);
    // Writes PNG (any extension but .jpg) or JPEG (.jpg, flattened on black); false on failure.
    static bool write(cairo_surface_t* surface, const std::string& path, std::string& error);
    static bool writePng(cairo_surface_t* surface, const std::string& path);
    static bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality);
};

}  // namespace artgen

/*
 * Rasterises SVG text with librsvg into cairo surfaces, measures text the same way, and stores
 * surfaces as PNG or JPEG. Rendering and writing are separate steps, with the surface owned by the
 * caller in between. Only text measuring keeps state, a cache shared by all threads behind a
 * mutex.
 */
#include "Raster.h"

#include <jpeglib.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "Params.h"

namespace artgen {

Surface Raster::renderSvg(const std::string& svg, int w, int h, std::string& error) {
    GError* gerr = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
    if (!handle) {
        // The GError belongs to this function, so its message is copied before it is freed.
        error = gerr ? gerr->message : "cannot parse SVG";
        if (gerr) g_error_free(gerr);
        return nullptr;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(surface.get());
    RsvgRectangle viewport{0.0, 0.0, static_cast<double>(w), static_cast<double>(h)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
    cairo_destroy(cr);
    // Released before the result is looked at, so success and failure both free the handle and the
    // context.
    g_object_unref(handle);
    if (!ok) {
        error = gerr ? gerr->message : "cannot render SVG";
        if (gerr) g_error_free(gerr);
        return nullptr;
    }
    // Finishes pending drawing, so that the pixels can be read directly afterwards.
    cairo_surface_flush(surface.get());
    return surface;
}

// Lays the text out in a throwaway SVG and asks for the geometry of that one element, without
// drawing it. A failed measurement is cached as 0 too and is not tried again.
double Raster::textWidth(const std::string& text, const std::string& family, double size) {
    static std::mutex mutex;
    static std::map<std::string, double> measured;
    char sizeText[32];
    std::snprintf(sizeText, sizeof sizeText, "%.3f", size);
    // Uses the size as printed into the SVG, so sizes equal to three decimals share one entry. The
    // line breaks keep family, size and text apart.
    const std::string key = family + '\n' + sizeText + '\n' + text;
    {
        // The lock is dropped while librsvg measures. Two threads may then measure the same text,
        // and the second simply stores its result over the first.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = measured.find(key);
        if (it != measured.end()) return it->second;
    }
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8000\" height=\"1000\">"
        "<text id=\"t\" x=\"10\" y=\"500\" font-family=\"" +
        family + "\" font-weight=\"bold\" font-size=\"" + sizeText + "\">" + text + "</text></svg>";
    double width = 0;
    GError* gerr = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
    if (handle) {
        RsvgRectangle viewport{0.0, 0.0, 8000.0, 1000.0}, ink{}, logical{};
        if (rsvg_handle_get_geometry_for_layer(handle, "#t", &viewport, &ink, &logical, &gerr))
            width = logical.width;
        g_object_unref(handle);
    }
    if (gerr) g_error_free(gerr);
    std::lock_guard<std::mutex> lock(mutex);
    measured[key] = width;
    return width;
}

bool Raster::writePng(cairo_surface_t* surface, const std::string& path) {
    if (!makeParentDirs(path)) return false;
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Raster::writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
    if (!makeParentDirs(path)) return false;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and include a quality, so they come after
    // the one and before the other.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // The library advances next_scanline with each row written, so it is both the loop counter and
    // the row index.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Cairo keeps premultiplied native-endian ARGB: over black the channels are the colour.
        const uint32_t* src =
            reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // Half-transparent red is stored as 0x80400000 and comes out as 0x40, 0, 0, a dark
            // red.
            row[x * 3 + 0] = static_cast<unsigned char>((src[x] >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes the last buffered bytes, so a full disk can show only here.
    return std::fclose(f) == 0;
}

bool Raster::write(cairo_surface_t* surface, const std::string& path, std::string& error) {
    // The match is case-sensitive: a.JPG is written as PNG.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const bool ok = jpeg ? writeJpeg(surface, path, 90) : writePng(surface, path);
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace artgen

/*
 * Packs frames into one picture and writes it with a property list that tells where each frame
 * lies. Frames are first gathered with add, which takes over their surfaces; write then chooses a
 * sheet width, places and paints the frames, and saves the PNG before the plist. Positions are
 * stored in the frames themselves, which links the packing to the list written afterwards.
 */
#include "SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "Params.h"

namespace artgen {

namespace {
// Transparent pixels kept between frames and along the sheet's border.
constexpr int kPadding = 2;
}

// One pass over the input, so the ampersands it adds are not escaped again. Text that is already
// escaped would be escaped twice.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void SpriteSheet::add(const std::string& name, Surface surface) {
    Frame f;
    f.name = name;
    // The size must be read before the move below, which leaves the parameter empty.
    f.w = cairo_image_surface_get_width(surface.get());
    f.h = cairo_image_surface_get_height(surface.get());
    f.surface = std::move(surface);
    frames_.push_back(std::move(f));
}

bool SpriteSheet::write(const std::string& plistPath, const std::string& textureFileName,
                        std::string& error) {
    // Shelf packing: tallest first, rows left to right, a new row when the width is used up.
    std::vector<Frame*> order;
    double area = 0;
    int widest = 0;
    for (Frame& f : frames_) {
        // Pointers into frames_ hold only while the vector does not grow; through them the sorted
        // order and the original order share the same positions.
        order.push_back(&f);
        area += static_cast<double>(f.w + kPadding) * (f.h + kPadding);
        // A frame needs a gap on both sides to fit alone in a row, whereas the area counts one gap
        // for each frame.
        widest = std::max(widest, f.w + 2 * kPadding);
    }
    // The stable sort keeps frames of equal size in the order they were added, so the same input
    // gives the same layout.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        return a->h != b->h ? a->h > b->h : a->w > b->w;
    });
    // Widths are powers of two from 64 up, doubled until the widest frame fits and a square of
    // that width holds the area plus 15 percent for packing waste. One 100 x 50 frame needs 104
    // across, so the width becomes 128.
    int sheetW = 64;
    while (sheetW < widest || sheetW * sheetW < area * 1.15) sheetW *= 2;
    int x = kPadding, y = kPadding, rowH = 0;
    for (Frame* f : order) {
        // Starts a new row when the frame and its right gap no longer fit.
        if (x + f->w + kPadding > sheetW) {
            x = kPadding;
            y += rowH + kPadding;
            rowH = 0;
        }
        f->x = x;
        f->y = y;
        x += f->w + kPadding;
        rowH = std::max(rowH, f->h);
    }
    int sheetH = y + rowH + kPadding;
    // Rounds up to a multiple of 4: the 100 x 50 frame gives 2 + 50 + 2 = 54, which becomes 56. A
    // sheet without frames comes out as 64 x 4.
    sheetH = (sheetH + 3) / 4 * 4;

    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH));
    cairo_t* cr = cairo_create(sheet.get());
    for (Frame* f : order) {
        cairo_set_source_surface(cr, f->surface.get(), f->x, f->y);
        // Limits the painting to the frame's own cell, so the gaps keep the transparency of the
        // new surface.
        cairo_rectangle(cr, f->x, f->y, f->w, f->h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const std::string pngPath =
        (std::filesystem::path(plistPath).parent_path() / textureFileName).string();
    if (!Raster::writePng(sheet.get(), pngPath)) {
        error = "cannot write " + pngPath;
        return false;
    }

    std::ostringstream p;
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Listed in the order added, not as packed. Frames are neither trimmed nor turned, hence the
    // zero offset and a source size equal to the frame size.
    for (const Frame& f : frames_) {
        p << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
          << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{"
          << f.w << "," << f.h << "}}</string>\n"
          << "            <key>offset</key>\n            <string>{0,0}</string>\n"
          << "            <key>rotated</key>\n            <false/>\n"
          << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << f.w << ","
          << f.h << "}}</string>\n"
          << "            <key>sourceSize</key>\n            <string>{" << f.w << "," << f.h
          << "}</string>\n        </dict>\n";
    }
    p << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>2</integer>\n"
      << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(textureFileName)
      << "</string>\n"
      << "        <key>size</key>\n        <string>{" << sheetW << "," << sheetH << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureFileName)
      << "</string>\n    </dict>\n</dict>\n</plist>\n";
    if (!writeFile(plistPath, p.str())) {
        error = "cannot write " + plistPath;
        return false;
    }
    return true;
}

}  // namespace artgen

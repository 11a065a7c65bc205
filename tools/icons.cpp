#include "icons.hpp"

#include <cairo-svg.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zuva::bake {

namespace {

// Drawn on a square of `s` units: a sky-blue button face filling most of it, the title's orange
// "Z" with its white outline and shadow, and the sparkle the home screen's buttons wear.
void drawIcon(cairo_t* cr, double s, const TextFont& text) {
    const double m = s * 0.06;
    buttonFace(cr, m, m, s - 2 * m, s - 2 * m, s * 0.2, hex("29B6F6"));
    drawText(cr, text, "Z", s / 2, s * 0.47, {s * 0.74, hex("FB8C00"), {1, 1, 1}, s * 0.045, true, 0});
    star(cr, s * 0.79, s * 0.24, s * 0.085, s * 0.035, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
}

// The same face for a home screen that cuts its own shape out of the icon (a phone's round or
// rounded mask, an iPad's rounded square): the sky blue runs to every edge, so no transparent
// corner shows black, and the "Z" stays inside the middle 80 %, the part no mask cuts off.
void drawFullBleed(cairo_t* cr, double s, const TextFont& text) {
    cairo_rectangle(cr, 0, 0, s, s);
    cairo_set_source_rgb(cr, 0x29 / 255.0, 0xB6 / 255.0, 0xF6 / 255.0);
    cairo_fill(cr);
    drawText(cr, text, "Z", s / 2, s * 0.48, {s * 0.56, hex("FB8C00"), {1, 1, 1}, s * 0.035, true, 0});
    star(cr, s * 0.70, s * 0.30, s * 0.065, s * 0.027, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
}

} // namespace

void bakeIcons(const std::string& dir, const std::string& name, const TextFont& text) {
    for (int px : {48, 128, 256}) {
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        const fs::path folder = fs::path(dir) / "hicolor" / size / "apps";
        fs::create_directories(folder);
        Canvas c(px, px);
        drawIcon(c.cr(), px, text);
        c.save((folder / (name + ".png")).string());
    }
    // The browser's: the manifest's 192 and 512 px and its maskable one, and the iPad's 180 px
    // home-screen picture.
    const fs::path web = fs::path(dir) / "web";
    fs::create_directories(web);
    for (int px : {192, 512}) {
        Canvas c(px, px);
        drawIcon(c.cr(), px, text);
        c.save((web / ("icon-" + std::to_string(px) + ".png")).string());
    }
    for (const auto& [px, file] : {std::pair{512, "icon-maskable-512.png"}, std::pair{180, "apple-touch-icon.png"}}) {
        Canvas c(px, px);
        drawFullBleed(c.cr(), px, text);
        c.save((web / file).string());
    }
    const fs::path folder = fs::path(dir) / "hicolor" / "scalable" / "apps";
    fs::create_directories(folder);
    const std::string svg = (folder / (name + ".svg")).string();
    cairo_surface_t* surface = cairo_svg_surface_create(svg.c_str(), 256, 256);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    drawIcon(cr, 256, text);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) throw std::runtime_error("could not write " + svg);
}

} // namespace zuva::bake

/*
 * Wraps cairo and FreeType for drawing shapes, text and emoji, and saves the result as PNG. The
 * shape helpers add an outline to the current path and leave colour and filling to the caller,
 * while the button and disc functions stack several filled shapes from back to front. A fill
 * clears the path unless it is told to preserve it, which is how one outline gets both a fill and
 * a stroke. Canvas, Emoji and TextFont own their library handles and release them in their
 * destructors.
 */
#include "paint.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zuva::bake {

// Takes six digits without '#', red first: in "29B6F6" red is 0x29 = 41, which becomes 41 / 255,
// about 0.16.
Rgb hex(const std::string& s) {
    if (s.size() != 6) throw std::runtime_error("bad colour '" + s + "'");
    const unsigned v = static_cast<unsigned>(std::stoul(s, nullptr, 16));
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

void setSource(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// `squeeze` narrows the drawing horizontally: 100 pixels at 0.5 give a width of 200 units, all of
// which land in the 100 pixels. Height is the same in units and pixels.
Canvas::Canvas(int w, int h, double squeeze)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)),
      width_(w / squeeze), height_(h) {
    cairo_scale(cr_, squeeze, 1.0);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::save(const std::string& path) const {
    cairo_surface_flush(surface_);
    // Always RGBA, even when every pixel is opaque: the engine expects an alpha channel.
    const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    // Rows in a cairo surface may be padded, so each row is found through the stride, while the
    // copy for libpng is packed tightly.
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + y * stride);
        for (int x = 0; x < w; ++x) {
            // ARGB32 is a native 32-bit number with alpha in the top byte, so shifts pick the
            // channels regardless of byte order.
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned char* d = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Cairo stores colours multiplied by alpha, PNG wants them plain. A stored 64 at alpha
            // 128 gives (64 * 255 + 64) / 128 = 128; adding a / 2 rounds to nearest, and alpha 0
            // skips the division.
            auto un = [a](unsigned c) { return static_cast<unsigned char>(a ? (c * 255 + a / 2) / a : 0); };
            d[0] = un((p >> 16) & 255), d[1] = un((p >> 8) & 255), d[2] = un(p & 255), d[3] = static_cast<unsigned char>(a);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + image.message);
}

Emoji::Emoji(const std::string& path) {
    if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, path.c_str(), 0, &face_))
        throw std::runtime_error("cannot open the emoji font " + path);
    // The colour font has a single bitmap strike (109 ppem, 136 x 128 glyphs).
    if (FT_Select_Size(face_, 0)) throw std::runtime_error("the emoji font has no bitmap strike");
}

// The face is released before the library because FT_Done_FreeType also frees the faces that
// belong to it.
Emoji::~Emoji() {
    for (auto& [cp, s] : cache_) cairo_surface_destroy(s);
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

// The surface stays owned by the cache, so callers must not destroy it, and it lasts as long as
// this Emoji.
cairo_surface_t* Emoji::glyph(unsigned cp) {
    if (auto it = cache_.find(cp); it != cache_.end()) return it->second;
    // Index 0 is FreeType's answer for a character the font lacks.
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0) throw std::runtime_error("the emoji font has no glyph for U+" + std::to_string(cp));
    if (FT_Load_Glyph(face_, index, FT_LOAD_COLOR) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
        throw std::runtime_error("cannot load emoji glyph");
    const FT_Bitmap& bm = face_->glyph->bitmap;
    // The copy below takes 4 bytes per pixel, which would overrun a grey or one-bit bitmap.
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) throw std::runtime_error("emoji glyph is not in colour");
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    // FreeType's BGRA is premultiplied, byte for byte what cairo's ARGB32 holds on little endian.
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Copied row by row since the two row lengths can differ. The copy is needed because the
    // bitmap sits in the face's glyph slot, which the next load overwrites.
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + y * stride, bm.buffer + y * bm.pitch, static_cast<std::size_t>(w) * 4);
    // Tells cairo that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(s);
    cache_[cp] = s;
    return s;
}

void Emoji::draw(cairo_t* cr, unsigned cp, double cx, double cy, double boxW, double boxH) {
    cairo_surface_t* g = glyph(cp);
    const double gw = cairo_image_surface_get_width(g), gh = cairo_image_surface_get_height(g);
    // The smaller ratio keeps the proportions: a 136 x 128 glyph in a 68 x 128 box is scaled by
    // 0.5 to 68 x 64 and centred.
    const double k = std::min(boxW / gw, boxH / gh);
    cairo_save(cr);
    cairo_translate(cr, cx - gw * k / 2, cy - gh * k / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, g, 0, 0);
    // The filter belongs to the pattern that set_source_surface has just made, so it has to be set
    // after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

TextFont::TextFont(const std::string& path) {
    if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, path.c_str(), 0, &face_))
        throw std::runtime_error("cannot open the font " + path);
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
}

// The cairo face was built on face_, so it is released first, then the face, then the library.
TextFont::~TextFont() {
    cairo_font_face_destroy(cairoFace_);
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
}

void TextFont::use(cairo_t* cr, double size) const {
    cairo_set_font_face(cr, cairoFace_);
    cairo_set_font_size(cr, size);
}

// The font and size remain set on the context afterwards.
cairo_text_extents_t TextFont::measure(cairo_t* cr, const std::string& text, double size) const {
    use(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e;
}

void drawText(cairo_t* cr, const TextFont& font, const std::string& text, double cx, double cy, TextStyle st) {
    cairo_text_extents_t e = font.measure(cr, text, st.size);
    // A maxWidth of 0 means no limit. The style is a copy, so shrinking the text does not alter
    // the caller's, and the new size needs new extents for centring.
    if (st.maxWidth > 0 && e.width + st.outlineWidth > st.maxWidth) {
        st.size *= st.maxWidth / (e.width + st.outlineWidth);
        e = font.measure(cr, text, st.size);
    }
    // Centres the visible ink, not the advance width. With cx = 100, width 40 and x_bearing 2, x
    // is 78 and the ink runs from 80 to 120.
    const double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_save(cr);
    font.use(cr, st.size);
    if (st.shadow) {
        cairo_new_path(cr);
        // The shadow's offset grows with the text: at size 100 it is 4 units right and 6 down.
        cairo_move_to(cr, x + st.size * 0.04, y + st.size * 0.06);
        cairo_text_path(cr, text.c_str());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (st.outlineWidth > 0) {
        setSource(cr, st.outline);
        // A stroke straddles its path, and the fill drawn afterwards covers the inner half, so
        // twice the width leaves outlineWidth visible. Filling first would let the outline eat
        // into the letters.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    setSource(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A larger radius would make the corner arcs overlap: a 40 x 20 box asked for 15 gets 10 and
    // becomes a pill.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled matrix, so neither radius may be 0. The path outlives the
// restore, and a later stroke has the same width all round because the scale is gone by then.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, so 4 points make 8 corners 45 degrees apart. As y grows
        // downwards, -M_PI / 2 puts the first tip at the top when rot is 0.
        const double a = rot - M_PI / 2 + i * M_PI / points;
        const double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Goes from the bottom tip up to the notch and back down with mirrored control points. At s =
    // 100 the tip is 45 below cy and the notch 30 above it.
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

// Takes over the pattern and releases it at the end, so callers hand in a fresh one and must not
// destroy it. The context holds its own reference while the pattern is its source.
void fillPattern(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops, bool preserve) {
    for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(pattern, s.at, s.c.r, s.c.g, s.c.b, s.alpha);
    cairo_set_source(cr, pattern);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void fillGloss(cairo_t* cr, const Rgb& c, double y0, double y1, bool preserve) {
    const Rgb top = c.lighter(0.35), bottom = c.darker(0.18);
    fillPattern(cr, cairo_pattern_create_linear(0, y0, 0, y1), {{0, top}, {1, bottom}}, preserve);
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c) {
    // Lip and face are both h - depth tall and offset by depth, so together they fill h. At h =
    // 100 the depth is 7; at h = 20 the minimum of 2 applies.
    const double depth = std::max(2.0, h * 0.07);
    // Shadow lip, face, then a soft highlight across the top half.
    roundedRect(cr, x, y + depth, w, h - depth, r);
    setSource(cr, c.darker(0.35));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - depth, r);
    // The path is preserved for the stroke that outlines the face below.
    fillGloss(cr, c, y, y + h - depth, true);
    setSource(cr, c.darker(0.25));
    cairo_set_line_width(cr, std::max(1.0, h * 0.025));
    cairo_stroke(cr);
    roundedRect(cr, x + w * 0.08, y + (h - depth) * 0.07, w * 0.84, (h - depth) * 0.38, r * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

void discFace(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    // The dark disc sits lower than the face and shows as a rim: at r = 100 it ends 102 below cy,
    // the face 92.
    ellipse(cr, cx, cy + r * 0.05, r, r * 0.97);
    setSource(cr, c.darker(0.4));
    cairo_fill(cr);
    ellipse(cr, cx, cy - r * 0.02, r * 0.96, r * 0.94);
    const Rgb a = c.lighter(0.45), b = c.darker(0.12);
    // The small inner circle lies up and to the left of the centre, which puts the brightest spot
    // there. The path is kept for the white ring.
    fillPattern(cr, cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r), {{0, a}, {1, b}}, true);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    ellipse(cr, cx, cy - r * 0.45, r * 0.55, r * 0.28);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
}

} // namespace zuva::bake

// Drawing helpers of the baker: a cairo canvas drawn in "natural" units and squeezed on the
// way to the file, colour emoji glyphs from FreeType, and Andika text through cairo-ft.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace zuva::bake {

struct Rgb {
    double r = 1, g = 1, b = 1;
    Rgb mix(const Rgb& o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};
Rgb hex(const std::string& rrggbb);
void setSource(cairo_t* cr, const Rgb& c, double alpha = 1.0);

// A transparent ARGB picture of width x height pixels. Drawing happens in natural units: the
// context is scaled by (squeeze, 1), so the drawing area is width() = pixels / squeeze wide.
class Canvas {
public:
    Canvas(int pixelWidth, int pixelHeight, double squeeze = 1.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void save(const std::string& path) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    double width_, height_;
};

class Emoji {
public:
    explicit Emoji(const std::string& fontPath);
    ~Emoji();
    Emoji(const Emoji&) = delete;
    Emoji& operator=(const Emoji&) = delete;
    // The glyph's colour bitmap (premultiplied ARGB), owned by this cache.
    cairo_surface_t* glyph(unsigned codepoint);
    // Draws the glyph fitted into the box centred at (cx, cy), keeping its proportions.
    void draw(cairo_t* cr, unsigned codepoint, double cx, double cy, double boxW, double boxH);

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<unsigned, cairo_surface_t*> cache_;
};

class TextFont {
public:
    explicit TextFont(const std::string& fontPath);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    void use(cairo_t* cr, double size) const;
    // Width and ink height of the text at this size.
    cairo_text_extents_t measure(cairo_t* cr, const std::string& text, double size) const;

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

struct TextStyle {
    double size = 40;
    Rgb fill{1, 1, 1};
    Rgb outline{0.2, 0.2, 0.3};
    double outlineWidth = 0; // 0: none
    bool shadow = false;
    double maxWidth = 0; // shrink the size until the text fits; 0: no limit
};
// Draws text with its ink centred on (cx, cy).
void drawText(cairo_t* cr, const TextFont& font, const std::string& text, double cx, double cy, TextStyle style);

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heart(cairo_t* cr, double cx, double cy, double size);

struct Stop {
    double at;
    Rgb c;
    double alpha = 1;
};
// Fills the current path with the gradient and its colour stops, then releases the pattern.
void fillPattern(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops, bool preserve = false);
// Fills the current path with a top-to-bottom gradient from light to dark of the colour.
void fillGloss(cairo_t* cr, const Rgb& c, double y0, double y1, bool preserve = false);
// A bright glossy rounded button face filling the box.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& c);
// A glossy disc button.
void discFace(cairo_t* cr, double cx, double cy, double r, const Rgb& c);

} // namespace zuva::bake

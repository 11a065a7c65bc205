// The picture recipes. Each draws in the canvas's natural units (see Canvas): pictures in their
// true proportions (the game keeps them so on any window), and the backdrops squeezed as much
// as a 16:9 window stretches them.
#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace zuva::bake {

// The whole value is read as base 16, so "1F34E" gives 127822. Reading stops at the first
// character that is not a hex digit, and a value that starts with none throws
// std::invalid_argument. "feet" would come out as 0xFEE, which is why entryPicture looks for the
// names of its own drawings before it calls this.
unsigned codepoint(const std::string& h) { return static_cast<unsigned>(std::stoul(h, nullptr, 16)); }

namespace {

// Bright colours that cycle over keys and tiles.
const Rgb kRainbow[] = {hex("E53935"), hex("FB8C00"), hex("FDD835"), hex("43A047"), hex("1E88E5"), hex("8E24AA"),
                        hex("EC407A"), hex("00ACC1")};
// The index wraps, so rainbow(8) is the red of rainbow(0) again and callers may pass number * 2 +
// 1 without a range check. A negative index becomes a huge unsigned value, which still wraps
// evenly because the table holds eight colours: -1 gives the last one.
Rgb rainbow(int i) { return kRainbow[static_cast<std::size_t>(i) % std::size(kRainbow)]; }

// What a recipe gets to work with for one picture. It holds references to the canvas, asset and
// fonts that bakePicture has on hand, so it is good for the length of that call and must not be
// kept.
struct Ctx {
    Canvas& c;
    const Asset& a;
    Fonts& f;
    cairo_t* cr;
    // Copies of the canvas's natural width and height. With a squeeze below 1, W is larger than
    // the pixel width, so layouts must be worked out from these and not from the size= field.
    double W, H;
    // The content entry's own value wins over the asset line's, which makes the line a default for
    // a whole family. An empty value in the entry counts as not given and falls through to the
    // line.
    std::string arg(const std::string& k) const {
        if (a.entry && !a.entry->get(k).empty()) return a.entry->get(k);
        return a.rule->get(k);
    }
    // With a set this is the entry's index, counted from 0; without one it is the file number,
    // which is -1 for an asset that was given none. For offset=1, file number 9 shows entry 8, so
    // this returns 8 and the recipes that print index() + 1 show 9.
    int index() const { return a.entry ? a.entry->index : a.number; }
};

// Uses up the current path unless preserve is set, and a preserved path stays in the context and
// joins whatever is added next. The width is in the units of the transform in force at the call,
// so inside a scaled box it scales with the drawing.
void stroke(cairo_t* cr, const Rgb& c, double w, bool preserve = false) {
    setSource(cr, c);
    cairo_set_line_width(cr, w);
    preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
}
// Shapes with an outline are filled first with preserve set and then stroked. The stroke lies half
// inside the edge, so filling second would paint over its inner half.
void fill(cairo_t* cr, const Rgb& c, double alpha = 1, bool preserve = false) {
    setSource(cr, c, alpha);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
}
// Above y0 and below y1 cairo carries the end colours on, so the two heights need not cover the
// whole path. fillPattern releases the pattern made here, and the path is used up.
void vgradient(cairo_t* cr, double y0, double y1, const Rgb& a, const Rgb& b) {
    fillPattern(cr, cairo_pattern_create_linear(0, y0, 0, y1), {{0, a}, {1, b}});
}

// ---------------------------------------------------------------- scenery

void cloud(cairo_t* cr, double x, double y, double s, double alpha = 0.95) {
    // Each puff is an x offset, a y offset and a radius in units of s, so the cloud reaches from
    // -1.35 s to 1.3 s around x. The puffs go into one path and are filled together: filled one by
    // one, a see-through cloud would show darker patches where they overlap.
    const double parts[][3] = {{-0.9, 0.15, 0.45}, {-0.35, -0.2, 0.6}, {0.3, -0.25, 0.55}, {0.85, 0.1, 0.45}, {0, 0.2, 0.6}};
    for (auto& p : parts) ellipse(cr, x + p[0] * s, y + p[1] * s + 0.06 * s, p[2] * s, p[2] * s * 0.8);
    // The first pass lies 0.06 s lower and is bluish, so a thin shaded rim shows under the white
    // pass that covers it. Its opacity follows the cloud's: 0.95 gives 0.57.
    cairo_set_source_rgba(cr, 0.75, 0.85, 0.95, alpha * 0.6);
    cairo_fill(cr);
    for (auto& p : parts) ellipse(cr, x + p[0] * s, y + p[1] * s, p[2] * s, p[2] * s * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

// Twelve rays 30 degrees apart go down first as thin triangles from 1.15 r to 1.7 r, then the disc
// of radius r, then the face. The picture therefore takes 1.7 r on each side of the centre, not r.
void sun(cairo_t* cr, double x, double y, double r) {
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, x + std::cos(a - 0.12) * r * 1.15, y + std::sin(a - 0.12) * r * 1.15);
        cairo_line_to(cr, x + std::cos(a) * r * 1.7, y + std::sin(a) * r * 1.7);
        cairo_line_to(cr, x + std::cos(a + 0.12) * r * 1.15, y + std::sin(a + 0.12) * r * 1.15);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.85, 0.2, 0.8);
    cairo_fill(cr);
    ellipse(cr, x, y, r, r);
    // The inner circle of the gradient sits up and to the left of the middle, which moves the
    // bright spot there and makes the flat disc look like a ball.
    fillPattern(cr, cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r), {{0, {1, 0.98, 0.6}}, {1, {1, 0.75, 0.1}}});
    // A friendly face.
    ellipse(cr, x - r * 0.32, y - r * 0.1, r * 0.08, r * 0.12);
    ellipse(cr, x + r * 0.32, y - r * 0.1, r * 0.08, r * 0.12);
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.05, 0.9);
    cairo_fill(cr);
    // Angles grow clockwise on screen because y points down, so 36 to 144 degrees passes through
    // the bottom and makes a smile. The fill just before has emptied the path; with a point left
    // in it, cairo_arc would draw a line from there to the corner of the mouth.
    cairo_arc(cr, x, y + r * 0.1, r * 0.42, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.05, 0.9);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
}

// A rolling hill: a wave across the width with its crest near y, filled down to the bottom.
void hill(cairo_t* cr, double W, double H, double y, double amp, double phase, double waves, const Rgb& top,
          const Rgb& bottom) {
    // The outline runs from the bottom left corner along 65 points of the wave to the bottom right
    // corner. For y = 560 and amp = 50 the wave stays between 510 and 610, and the gradient starts
    // at 510, so the highest crest gets the full top colour. A fractional number of waves is fine,
    // since the ends need not match.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    for (int i = 0; i <= 64; ++i) {
        const double x = W * i / 64.0;
        cairo_line_to(cr, x, y + amp * std::sin(phase + waves * 2 * M_PI * i / 64.0));
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    vgradient(cr, y - amp, H, top, bottom);
}

// The stem is drawn first so that the petals and the yellow middle cover its upper end. It reaches
// 2.2 s below (x, y), which is the lowest point of the flower and the one to keep inside the
// picture.
void flower(cairo_t* cr, double x, double y, double s, const Rgb& petal) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + s * 2.2);
    stroke(cr, hex("2E7D32"), s * 0.35);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        ellipse(cr, x + std::cos(a) * s * 0.7, y + std::sin(a) * s * 0.7, s * 0.55, s * 0.55);
    }
    fill(cr, petal);
    ellipse(cr, x, y, s * 0.45, s * 0.45);
    fill(cr, hex("FFD54F"));
}

void grassTufts(cairo_t* cr, double W, double y0, double H, int count, unsigned seed) {
    unsigned s = seed;
    // A small generator of its own, so the same seed gives the same grass at each bake. The
    // unsigned arithmetic wraps by definition. The result uses bits 8 to 23, because the lowest
    // bits of such a generator repeat after very few steps, and lies between 0 and 1.
    auto rnd = [&s] { s = s * 1103515245u + 12345u; return ((s >> 8) & 0xFFFF) / 65535.0; };
    for (int i = 0; i < count; ++i) {
        // The three draws happen in the order written, and another draw put between them would
        // move the tufts that follow. Blades come out 8 to 18 units high.
        const double x = rnd() * W, y = y0 + rnd() * (H - y0), h = 8 + rnd() * 10;
        // Three blades per tuft: their feet stand 3 units apart and their tips 6, so they fan out.
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x + k * 3, y);
            cairo_line_to(cr, x + k * 6, y - h);
        }
        cairo_set_source_rgba(cr, 0.15, 0.45, 0.1, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void sky(cairo_t* cr, double W, double H, const Rgb& top, const Rgb& bottom) {
    cairo_rectangle(cr, 0, 0, W, H);
    // The gradient ends at three quarters of the height and the bottom colour carries on below it,
    // so the part near the horizon is already pale where the hills begin.
    vgradient(cr, 0, H * 0.75, top, bottom);
}

void meadow(Ctx& x, bool withSun) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    // Painted from back to front: sky, sun, clouds, then three hills, each standing lower than the
    // one before and covering its foot. Moving a hill up in this order would hide the nearer ones
    // behind it.
    sky(cr, W, H, hex("4FB3F0"), hex("D6F1FF"));
    if (withSun) sun(cr, W * 0.88, H * 0.14, H * 0.07);
    cloud(cr, W * 0.12, H * 0.12, H * 0.06);
    cloud(cr, W * 0.45, H * 0.08, H * 0.045, 0.85);
    cloud(cr, W * 0.68, H * 0.2, H * 0.05, 0.9);
    hill(cr, W, H, H * 0.56, H * 0.05, 0.5, 1.3, hex("9CCC65"), hex("689F38"));
    hill(cr, W, H, H * 0.66, H * 0.04, 2.0, 1.7, hex("7CB342"), hex("558B2F"));
    hill(cr, W, H, H * 0.8, H * 0.025, 1.0, 2.2, hex("8BC34A"), hex("33691E"));
    grassTufts(cr, W, H * 0.7, H, 90, 7);
    const Rgb petals[] = {hex("FF80AB"), hex("FFFFFF"), hex("FFEB3B"), hex("BA68C8"), hex("FF7043")};
    for (int i = 0; i < 26; ++i) {
        // Stepping by a golden-ratio fraction and keeping the remainder spreads the flowers evenly
        // without a visible grid. Flower 1 lands at 0.876 H and flower 2 at 0.792 H. The heights
        // stay below 0.96 H, and a stem is 0.024 H long, so the stems end inside the picture.
        const double fx = std::fmod(i * 0.3819 * W + 37, W), fy = H * (0.74 + 0.22 * std::fmod(i * 0.618, 1.0));
        flower(cr, fx, fy, H * 0.011, petals[i % 5]);
    }
}

void scene(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    // The scene= name picks the backdrop. "home" is the meadow with a path laid over it, so a
    // change to meadow() shows in both.
    const std::string kind = x.arg("scene");
    if (kind == "meadow") {
        meadow(x, true);
    } else if (kind == "home") {
        meadow(x, true);
        // A winding path up to the title stone.
        cairo_move_to(cr, W * 0.42, H);
        // The two curves are the left and right edge of the path. It is 0.2 W wide at the bottom
        // of the picture and narrows to 0.03 W at half height, which makes it seem to run into the
        // distance. It is drawn over the finished meadow, flowers included, and lets a little of
        // it show through.
        cairo_curve_to(cr, W * 0.45, H * 0.85, W * 0.55, H * 0.8, W * 0.5, H * 0.5);
        cairo_line_to(cr, W * 0.53, H * 0.5);
        cairo_curve_to(cr, W * 0.6, H * 0.8, W * 0.55, H * 0.88, W * 0.62, H);
        cairo_close_path(cr);
        fill(cr, hex("F4D9A0"), 0.85);
    } else if (kind == "sunset") {
        sky(cr, W, H, hex("7E57C2"), hex("FFB74D"));
        // The first hill is painted after the sun and stands at about 0.53 H in the middle, above
        // the sun's centre at 0.55 H. It covers the lower part of the disc, so the sun looks half
        // set.
        sun(cr, W * 0.5, H * 0.55, H * 0.12);
        cloud(cr, W * 0.2, H * 0.18, H * 0.05, 0.7);
        cloud(cr, W * 0.8, H * 0.12, H * 0.06, 0.7);
        hill(cr, W, H, H * 0.58, H * 0.05, 0.2, 1.4, hex("BA68C8"), hex("6A1B9A"));
        hill(cr, W, H, H * 0.7, H * 0.04, 1.8, 1.8, hex("9575CD"), hex("4527A0"));
        hill(cr, W, H, H * 0.84, H * 0.02, 0.6, 2.5, hex("7986CB"), hex("283593"));
        for (int i = 0; i < 40; ++i) {
            // The stars' centres stay above 0.42 H, while the highest hill crest is at 0.53 H.
            // That is why they can be drawn last without one being centred on a hill.
            const double sx = std::fmod(i * 0.618 * W, W), sy = H * 0.42 * std::fmod(i * 0.377, 1.0);
            star(cr, sx, sy, 5, 2, 4);
            cairo_set_source_rgba(cr, 1, 1, 0.85, 0.7);
            cairo_fill(cr);
        }
    } else if (kind == "rainbow") {
        sky(cr, W, H, hex("29B6F6"), hex("E1F5FE"));
        const Rgb bands[] = {hex("EF5350"), hex("FFA726"), hex("FFEE58"), hex("66BB6A"), hex("42A5F5"), hex("AB47BC")};
        for (int i = 0; i < 6; ++i) {
            // Whole ellipses are stroked around a point near the bottom edge; the lower parts fall
            // outside the picture or behind the hill that follows. At the top the rings are 0.04 H
            // apart and 0.035 H thick, so the see-through bands do not overlap there.
            ellipse(cr, W * 0.5, H * 0.95, W * (0.46 - i * 0.03), H * (0.72 - i * 0.04));
            setSource(cr, bands[i], 0.55);
            cairo_set_line_width(cr, H * 0.035);
            cairo_stroke(cr);
        }
        cloud(cr, W * 0.1, H * 0.6, H * 0.09);
        cloud(cr, W * 0.9, H * 0.6, H * 0.09);
        cloud(cr, W * 0.3, H * 0.12, H * 0.05, 0.8);
        cloud(cr, W * 0.74, H * 0.16, H * 0.05, 0.8);
        hill(cr, W, H, H * 0.82, H * 0.03, 0.7, 1.5, hex("9CCC65"), hex("558B2F"));
        grassTufts(cr, W, H * 0.84, H, 60, 3);
    } else if (kind == "sunburst") {
        cairo_rectangle(cr, 0, 0, W, H);
        fill(cr, hex("FFB300"));
        // Stepping by two makes twelve wedges of 15 degrees with gaps of 15 degrees between them,
        // where the darker ground shows. The radius is the full W, which reaches past the corners
        // as long as the picture is not much taller than wide.
        for (int i = 0; i < 24; i += 2) {
            cairo_move_to(cr, W / 2, H / 2);
            cairo_arc(cr, W / 2, H / 2, W, i * M_PI / 12, (i + 1) * M_PI / 12);
            cairo_close_path(cr);
        }
        fill(cr, hex("FFCA28"));
        cairo_rectangle(cr, 0, 0, W, H);
        // A second layer over the rays: nearly solid light in the middle, almost clear halfway out
        // and an orange tint at the edge, so the rays show best between the two.
        fillPattern(cr, cairo_pattern_create_radial(W / 2, H / 2, H * 0.1, W / 2, H / 2, W * 0.7), {{0, {1, 1, 0.85}, 0.9}, {0.5, {1, 0.95, 0.6}, 0.2}, {1, {0.9, 0.4, 0.1}, 0.5}});
        cloud(cr, W * 0.12, H * 0.85, H * 0.09);
        cloud(cr, W * 0.88, H * 0.88, H * 0.1);
        cloud(cr, W * 0.5, H * 0.95, H * 0.08);
    } else {
        // A misspelt name stops the bake with an error instead of leaving an empty backdrop.
        throw std::runtime_error("unknown scene " + kind);
    }
}

// ---------------------------------------------------------------- buttons and icons

void icon(cairo_t* cr, const std::string& name, double cx, double cy, double r) {
    // Icons are laid out around (cx, cy) in fractions of r, and most of their points stay within
    // about 0.6 r. The path is cleared first because a point left by the caller would be joined to
    // the icon's first line or arc.
    const Rgb white{1, 1, 1};
    cairo_new_path(cr);
    if (name == "play") {
        cairo_move_to(cr, cx - r * 0.35, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.55, cy);
        cairo_line_to(cr, cx - r * 0.35, cy + r * 0.5);
        cairo_close_path(cr);
        fill(cr, white, 1, true);
        // Stroking the triangle in its own white makes it 0.06 r larger all round.
        stroke(cr, white, r * 0.12);
    } else if (name == "share") {
        // The two lines are stroked as one bent path from the upper dot through the left one to
        // the lower one, and the three dots are then filled over its ends and its corner.
        const double p[3][2] = {{cx + r * 0.38, cy - r * 0.4}, {cx - r * 0.4, cy}, {cx + r * 0.38, cy + r * 0.4}};
        cairo_move_to(cr, p[0][0], p[0][1]);
        cairo_line_to(cr, p[1][0], p[1][1]);
        cairo_line_to(cr, p[2][0], p[2][1]);
        stroke(cr, white, r * 0.13);
        for (auto& q : p) ellipse(cr, q[0], q[1], r * 0.2, r * 0.2);
        fill(cr, white);
    } else if (name == "sound-on" || name == "sound-off") {
        cairo_move_to(cr, cx - r * 0.55, cy - r * 0.18);
        cairo_line_to(cr, cx - r * 0.3, cy - r * 0.18);
        cairo_line_to(cr, cx + r * 0.05, cy - r * 0.48);
        cairo_line_to(cr, cx + r * 0.05, cy + r * 0.48);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.18);
        cairo_line_to(cr, cx - r * 0.55, cy + r * 0.18);
        cairo_close_path(cr);
        fill(cr, white, 1, true);
        stroke(cr, white, r * 0.06);
        // Both sound icons share the speaker drawn above. What follows sits to the right of it:
        // two arcs of radius 0.42 r and 0.62 r for "on", or a red cross for "off".
        if (name == "sound-on") {
            for (int i = 1; i <= 2; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, cx + r * 0.05, cy, r * (0.22 + 0.2 * i), -0.8, 0.8);
                stroke(cr, white, r * 0.1);
            }
        } else {
            cairo_move_to(cr, cx + r * 0.22, cy - r * 0.25);
            cairo_line_to(cr, cx + r * 0.62, cy + r * 0.25);
            cairo_move_to(cr, cx + r * 0.62, cy - r * 0.25);
            cairo_line_to(cr, cx + r * 0.22, cy + r * 0.25);
            stroke(cr, hex("FF5252"), r * 0.13);
        }
    } else if (name == "home") {
        cairo_move_to(cr, cx - r * 0.6, cy - r * 0.02);
        cairo_line_to(cr, cx, cy - r * 0.58);
        cairo_line_to(cr, cx + r * 0.6, cy - r * 0.02);
        stroke(cr, white, r * 0.14);
        cairo_rectangle(cr, cx - r * 0.4, cy - r * 0.1, r * 0.8, r * 0.6);
        fill(cr, white);
        roundedRect(cr, cx - r * 0.12, cy + r * 0.15, r * 0.24, r * 0.35, r * 0.05);
        fill(cr, hex("B71C1C"));
    } else if (name == "levels") {
        for (int i = 0; i < 4; ++i) {
            // i % 2 is the column and i / 2, in whole numbers, the row. Square 3 starts at +0.05 r
            // in both directions and ends at +0.5 r, so the four squares fill -0.5 r to 0.5 r with
            // a gap of 0.1 r. The brackets matter: without them the division would no longer be a
            // whole one.
            roundedRect(cr, cx - r * 0.5 + (i % 2) * r * 0.55, cy - r * 0.5 + (i / 2) * r * 0.55, r * 0.45, r * 0.45,
                        r * 0.1);
        }
        fill(cr, white);
    } else {
        throw std::runtime_error("unknown icon " + name);
    }
}

// This is the recipe called "button" in the table; the name "round-button" leads to roundFrame
// instead.
void roundButton(Ctx& x) {
    const Rgb c = hex(x.arg("rgb"));
    const double r = std::min(x.W, x.H) * 0.46;
    discFace(x.cr, x.W / 2, x.H / 2, r, c);
    // The play triangle's centre of mass lies left of the icon's middle, by 0.04 r of the button,
    // so it is moved 0.06 r to the right to look centred. The icon's own radius is 0.8 of the
    // disc's.
    icon(x.cr, x.arg("icon"), x.W / 2 + (x.arg("icon") == "play" ? r * 0.06 : 0), x.H / 2 - r * 0.02, r * 0.8);
}

// ---------------------------------------------------------------- small pictures

void key(Ctx& x, const std::string& label, const Rgb& c) {
    buttonFace(x.cr, 1, 1, x.W - 2, x.H - 2, x.H * 0.25, c);
    // The last value caps the text at 0.86 of the key's width. A single letter keeps the full
    // size, while a two-digit label on a narrow key is shrunk to fit.
    drawText(x.cr, x.f.text, label, x.W / 2, x.H * 0.44,
             {x.H * 0.62, {1, 1, 1}, c.darker(0.5), x.H * 0.045, false, x.W * 0.86});
}

void numberPicture(Ctx& x) {
    // Entries count from 0 and the picture shows numbers from 1, so entry 0 shows "1" with one
    // star. The colour uses n - 1, which gives it the same colour as the number key of that entry.
    const int n = x.index() + 1;
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    const Rgb c = rainbow(n - 1);
    drawText(cr, x.f.text, std::to_string(n), W / 2, H * 0.32,
             {H * 0.58, c, c.darker(0.55), H * 0.025, true, W * 0.8});
    // n stars in up to two rows of ten, so a child can count them.
    const int rows = n > 10 ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        // Up to ten stars stand in one row; above that the upper row takes the larger half. For n
        // = 13 the upper row gets 7 stars and the lower 6, so star 7 is the first of the lower
        // row, with column 0.
        const int row = rows == 2 ? (i < (n + 1) / 2 ? 0 : 1) : 0;
        const int inRow = rows == 2 ? (row == 0 ? (n + 1) / 2 : n / 2) : n;
        const int col = row == 0 ? i : i - (n + 1) / 2;
        // The spacing is worked out as if a row had at least five stars, so that one or two do not
        // grow huge. It is also capped at 0.17 H, a little less than the 0.18 H between the rows,
        // so the rows stay apart.
        const double s = std::min(W * 0.9 / std::max(inRow, 5), H * 0.17);
        // Subtracting half of the last column's number centres the row: seven stars get offsets
        // from -3 to 3, and six from -2.5 to 2.5.
        const double sx = W / 2 + (col - (inRow - 1) / 2.0) * s;
        const double sy = H * (rows == 2 ? 0.72 + row * 0.18 : 0.8);
        star(cr, sx, sy, s * 0.48, s * 0.22, 5);
        fill(cr, hex("FFD600"), 1, true);
        stroke(cr, hex("E65100"), s * 0.06);
    }
}

void balloon(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    const Rgb c = hex(x.arg("rgb"));
    const double cx = W / 2, cy = H * 0.36, rx = W * 0.4, ry = H * 0.32;
    // Drawn from back to front: the string, the knot, then the body. The string starts at 0.72 H,
    // behind the knot, and the knot's tip is 2 units inside the body, so no gap shows where the
    // parts meet.
    cairo_move_to(cr, cx, cy + ry + H * 0.04);
    cairo_curve_to(cr, cx - W * 0.1, H * 0.8, cx + W * 0.1, H * 0.88, cx, H * 0.99);
    stroke(cr, hex("616161"), 2.5);
    cairo_move_to(cr, cx, cy + ry - 2);
    cairo_line_to(cr, cx - W * 0.06, cy + ry + H * 0.05);
    cairo_line_to(cr, cx + W * 0.06, cy + ry + H * 0.05);
    cairo_close_path(cr);
    fill(cr, c.darker(0.15));
    ellipse(cr, cx, cy, rx, ry);
    const Rgb a = c.lighter(0.5), b = c.darker(0.2);
    // The path is kept so that the next stroke can outline the same ellipse. The bright spot lies
    // up and to the left, where the white reflection is added last.
    fillPattern(cr, cairo_pattern_create_radial(cx - rx * 0.35, cy - ry * 0.4, rx * 0.1, cx, cy, ry * 1.1), {{0, a}, {0.5, c}, {1, b}}, true);
    stroke(cr, c.darker(0.45), 2.5);
    ellipse(cr, cx - rx * 0.38, cy - ry * 0.45, rx * 0.14, ry * 0.22);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

void colourButton(Ctx& x) {
    const Rgb c = hex(x.arg("rgb"));
    buttonFace(x.cr, 2, 2, x.W - 4, x.H - 4, x.H * 0.2, hex("FFF8E1"));
    // A paint splat of the colour.
    auto* cr = x.cr;
    const double cx = x.W / 2, cy = x.H * 0.46, r = x.H * 0.3;
    cairo_new_path(cr);
    // Points alternate between 1.08 r and 0.86 r, which gives eight blunt spikes. Step 16 falls on
    // the starting point again with the same radius, so closing the path adds no extra edge.
    for (int i = 0; i <= 16; ++i) {
        const double a = i * 2 * M_PI / 16, rr = r * (i % 2 ? 0.86 : 1.08);
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    fill(cr, c, 1, true);
    // The outline is the colour made darker and then moved 30 % towards a dark grey. White paint
    // gets an outline of about 0.48 and black one of 0.09, so even black keeps an edge that
    // differs from its fill.
    stroke(cr, c.darker(0.45).mix({0.3, 0.3, 0.3}, 0.3), r * 0.08);
    ellipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.2, r * 0.14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

// Leaves the outline as the current path and paints nothing, so the caller chooses fill and
// stroke. Most shapes stay within r of the centre, and the factors even out how large they look.
void shapePath(cairo_t* cr, const std::string& s, double cx, double cy, double r) {
    cairo_new_path(cr);
    auto polygon = [&](int n, double rot) {
        for (int i = 0; i < n; ++i) {
            // With rot = 0 the first corner points straight up, as in the pentagon. The hexagon is
            // turned by 30 degrees, which puts corners at either side and a flat edge on top.
            const double a = rot - M_PI / 2 + i * 2 * M_PI / n;
            i == 0 ? cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a))
                   : cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
    };
    if (s == "circle") ellipse(cr, cx, cy, r, r);
    else if (s == "triangle") { cairo_move_to(cr, cx, cy - r); cairo_line_to(cr, cx + r, cy + r * 0.8); cairo_line_to(cr, cx - r, cy + r * 0.8); cairo_close_path(cr); }
    else if (s == "square") cairo_rectangle(cr, cx - r * 0.82, cy - r * 0.82, r * 1.64, r * 1.64);
    else if (s == "ellipse") ellipse(cr, cx, cy, r, r * 0.62);
    else if (s == "rectangle") cairo_rectangle(cr, cx - r, cy - r * 0.58, r * 2, r * 1.16);
    else if (s == "kite") { cairo_move_to(cr, cx, cy - r); cairo_line_to(cr, cx + r * 0.65, cy - r * 0.25); cairo_line_to(cr, cx, cy + r); cairo_line_to(cr, cx - r * 0.65, cy - r * 0.25); cairo_close_path(cr); }
    else if (s == "heart") heart(cr, cx, cy + r * 0.12, r * 1.65);
    else if (s == "hexagon") polygon(6, M_PI / 6);
    else if (s == "pentagon") polygon(5, 0);
    else if (s == "crescent") {
        // The outer arc goes clockwise from 63 to 297 degrees by way of the left side. The second
        // arc, smaller and moved to the right, comes back the other way from 279 to 81 degrees.
        // Cairo joins their ends with short lines, which leaves a sickle open to the right.
        cairo_arc(cr, cx, cy, r, 0.35 * M_PI, 1.65 * M_PI);
        cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.05, r * 0.78, 1.55 * M_PI, 0.45 * M_PI);
        cairo_close_path(cr);
    }
    else if (s == "star") star(cr, cx, cy + r * 0.08, r * 1.05, r * 0.45, 5);
    else if (s == "semicircle") { cairo_arc(cr, cx, cy + r * 0.4, r, M_PI, 2 * M_PI); cairo_close_path(cr); }
    else if (s == "ring") {
        // Under this rule the inner circle becomes a hole whichever way the circles run. The rule
        // stays set in the context after the return, so a caller that may ask for "ring" has to
        // put the winding rule back, as shape() does.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        ellipse(cr, cx, cy, r, r);
        ellipse(cr, cx, cy, r * 0.55, r * 0.55);
    }
    else if (s == "cross") {
        // t is half the width of an arm. The twelve corners go clockwise from the top left of the
        // upper arm.
        const double t = r * 0.36;
        cairo_move_to(cr, cx - t, cy - r); cairo_line_to(cr, cx + t, cy - r); cairo_line_to(cr, cx + t, cy - t);
        cairo_line_to(cr, cx + r, cy - t); cairo_line_to(cr, cx + r, cy + t); cairo_line_to(cr, cx + t, cy + t);
        cairo_line_to(cr, cx + t, cy + r); cairo_line_to(cr, cx - t, cy + r); cairo_line_to(cr, cx - t, cy + t);
        cairo_line_to(cr, cx - r, cy + t); cairo_line_to(cr, cx - r, cy - t); cairo_line_to(cr, cx - t, cy - t);
        cairo_close_path(cr);
    }
    else throw std::runtime_error("unknown shape " + s);
}

void shape(Ctx& x) {
    auto* cr = x.cr;
    const std::string s = x.arg("shape");
    const Rgb c = rainbow(x.index() + 3);
    const double cx = x.W / 2, cy = x.H / 2, r = std::min(x.W, x.H) * 0.42;
    // The cylinder needs a body and a separate lid in two tones, which a single path cannot give.
    // It is drawn here and returns early, because shapePath does not know the name and would
    // throw.
    if (s == "cylinder") {
        const double w = r * 0.75, top = cy - r * 0.8, bottom = cy + r * 0.8, ry = r * 0.25;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w, top);
        cairo_line_to(cr, cx - w, bottom);
        cairo_save(cr);
        cairo_translate(cr, cx, bottom);
        // Scaling turns the unit circle into a flat ellipse for the curved bottom. The scale is
        // taken back before anything is stroked: the path keeps its form, but a line drawn under
        // the scale would be thick in one direction and thin in the other.
        cairo_scale(cr, w, ry);
        // Going backwards from 180 to 0 degrees passes through 90, which is down on screen, so the
        // bottom edge bulges towards the viewer.
        cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
        cairo_restore(cr);
        cairo_line_to(cr, cx + w, top);
        cairo_close_path(cr);
        const Rgb l = c.lighter(0.3), d = c.darker(0.3);
        fillPattern(cr, cairo_pattern_create_linear(cx - w, 0, cx + w, 0), {{0, d}, {0.35, l}, {1, d}}, true);
        stroke(cr, c.darker(0.5), r * 0.05);
        // The lid goes on last and covers the straight upper edge of the body, which would
        // otherwise show as a line across it.
        ellipse(cr, cx, top, w, ry);
        fill(cr, c.lighter(0.45), 1, true);
        stroke(cr, c.darker(0.5), r * 0.05);
        return;
    }
    shapePath(cr, s, cx, cy, r);
    fillGloss(cr, c, cy - r, cy + r, true);
    stroke(cr, c.darker(0.5), r * 0.05);
    // Undoes the even-odd rule that "ring" leaves behind; for the other shapes this changes
    // nothing.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void nameLabel(Ctx& x) {
    // The braces fill TextStyle in the order of its fields: size, fill, outline, outline width,
    // shadow, greatest width. A long word is shrunk until it takes 0.92 of the picture.
    drawText(x.cr, x.f.text, x.arg("word"), x.W / 2, x.H / 2,
             {x.H * 0.62, hex("4A148C"), {1, 1, 1}, x.H * 0.05, false, x.W * 0.92});
}

void card(Ctx& x) {
    auto* cr = x.cr;
    // Three layers: a soft shadow, an amber plate and a cream panel. The plate ends 3 units from
    // the sides and 6 from the bottom, the panel 11 and 14, so the amber border is 8 units wide
    // all round. Changing one inset means changing its partner.
    roundedRect(cr, 4, 6, x.W - 8, x.H - 8, x.H * 0.16);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, x.W - 6, x.H - 9, x.H * 0.16);
    fill(cr, hex("FFB300"));
    roundedRect(cr, 11, 11, x.W - 22, x.H - 25, x.H * 0.11);
    vgradient(cr, 11, x.H - 14, hex("FFFFFF"), hex("FFF3C4"));
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks left or right and i / 2 top or bottom, which gives one small star in each
        // corner of the panel.
        const double sx = i % 2 ? x.W - 22 : 22, sy = i / 2 ? x.H - 26 : 22;
        star(cr, sx, sy, 6, 2.6, 5);
        fill(cr, hex("FF8F00"));
    }
}

// A toy xylophone: eight bright bars, longest on the left, on two wooden rails, and two
// mallets. Drawn because no glyph of the emoji font shows one. Fits the box like a glyph would
// (136 x 128), centred on (cx, cy).
void xylophone(cairo_t* cr, double cx, double cy, double boxW, double boxH) {
    // The smaller of the two scales keeps the proportions and fits the whole toy in the box. The
    // point (68, 64), the middle of the 136 x 128 drawing, lands on (cx, cy).
    const double k = std::min(boxW / 136, boxH / 128);
    cairo_save(cr);
    cairo_translate(cr, cx - 68 * k, cy - 64 * k);
    cairo_scale(cr, k, k);
    // Rails, closer together on the right where the bars are short.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 10, 80 + side * 30);
        cairo_line_to(cr, 126, 80 + side * 17);
        stroke(cr, hex("8D5A2B"), 7);
    }
    for (int i = 0; i < 8; ++i) {
        // Bars start every 14.6 units and are 11.5 wide, so 3.1 units stay free between them. Half
        // the length falls from 36 for the first bar to 17.8 for the eighth, which ends at x =
        // 125.7, inside the box.
        const double x = 12 + i * 14.6, half = 36 - i * 2.6;
        roundedRect(cr, x, 80 - half, 11.5, half * 2, 3);
        fillGloss(cr, rainbow(i), 80 - half, 80 + half, true);
        stroke(cr, rainbow(i).darker(0.35), 1.5);
        for (double side : {-1.0, 1.0}) {
            ellipse(cr, x + 5.75, 80 + side * (half - 5), 1.9, 1.9);
            fill(cr, {0.85, 0.85, 0.88});
        }
    }
    // Two mallets lying across the top, heads outward.
    for (double dir : {-1.0, 1.0}) {
        // Each handle starts 4 units past the middle on the side away from its head, so the two
        // cross. The left head is at (24, 14) and the right one at (112, 14).
        const double hx = 68 + dir * 44, hy = 14;
        cairo_move_to(cr, 68 - dir * 4, 48);
        cairo_line_to(cr, hx, hy);
        stroke(cr, hex("C49A6C"), 4);
        ellipse(cr, hx, hy, 8, 8);
        fillGloss(cr, dir < 0 ? hex("E53935") : hex("1E88E5"), hy - 8, hy + 8);
    }
    cairo_restore(cr);
}

// The body parts no glyph shows as the word means them, drawn in the same 136 x 128 box a glyph
// has (so that mark= rings them alike), in one skin tone: the nail on a big fingertip, closed
// lips, a pair of bare feet and a child's head above its shoulders.
const Rgb kSkin = hex("F2C08F"), kSkinShade = hex("D99A64"), kSkinLine = hex("9A5F33");

// Runs draw with the glyph's box fitted into boxW x boxH about (cx, cy).
void inGlyphBox(cairo_t* cr, double cx, double cy, double boxW, double boxH, const std::function<void()>& draw) {
    // A box of 272 x 128 gives min(2, 1) = 1, so the drawing keeps its proportions and is centred
    // in the spare width. markPart uses the same formula, and the two must stay alike or a ring
    // would miss its part.
    const double k = std::min(boxW / 136, boxH / 128);
    cairo_save(cr);
    cairo_translate(cr, cx - 68 * k, cy - 64 * k);
    cairo_scale(cr, k, k);
    // Saving and restoring covers the transform, colours, clip and line settings but not the path.
    // A drawing passed in here should therefore finish by filling or stroking what it has built.
    draw();
    cairo_restore(cr);
}

// Fills the current path with skin, shaded at its sides between x0 and x1.
void fillSkin(cairo_t* cr, double x0, double x1, bool preserve = false) {
    // The stops run across x from one side to the other, with the lightest tone left of the
    // middle. Outside x0 to x1 the shade of the edge carries on, so the range may be a little
    // narrower than the shape.
    fillPattern(cr, cairo_pattern_create_linear(x0, 0, x1, 0),
                {{0, kSkinShade}, {0.3, kSkin}, {0.45, kSkin.lighter(0.25)}, {0.75, kSkin}, {1, kSkinShade}}, preserve);
}

// One finger pointing up, seen from its back, so close that its nail is the biggest thing in the
// picture: a pale pink nail with a white tip and moon, outlined in deep pink. The finger fades
// out below, where the hand would be.
void fingertip(cairo_t* cr) {
    // The finger is painted into a layer of its own, so that skin, outline and creases can fade
    // out as one picture. Fading each by itself would let the skin show through the outline where
    // they overlap.
    cairo_push_group(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 132);
    cairo_curve_to(cr, 32, 100, 36, 72, 36, 44);
    // From 180 to 360 degrees the arc runs over the top, which makes the round tip. It reaches y =
    // 12, and the two curves beside it carry on from its ends at y = 44.
    cairo_arc(cr, 68, 44, 32, M_PI, 2 * M_PI);
    cairo_curve_to(cr, 100, 72, 104, 100, 106, 132);
    cairo_close_path(cr);
    fillSkin(cr, 32, 104, true);
    stroke(cr, kSkinLine, 3);
    for (double y : {90.0, 97.0}) {
        cairo_move_to(cr, 52, y);
        cairo_curve_to(cr, 60, y + 4, 76, y + 4, 84, y);
        stroke(cr, kSkinShade.darker(0.15), 2.2);
    }
    // The finished layer becomes the source, and the mask below lets it through fully above y = 96
    // and not at all below 128. The flat lower edge of the finger at y = 132 is therefore never
    // seen.
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 96, 0, 128);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    // This pattern was not handed to fillPattern, so it has to be released here.
    cairo_pattern_destroy(fade);
    // The nail.
    auto nail = [cr] { roundedRect(cr, 46, 18, 44, 50, 19); };
    // The nail's outline is built three times, since filling, clipping and stroking each use up
    // the path.
    nail();
    vgradient(cr, 18, 68, hex("FFD6DE"), hex("F4A3B4"));
    cairo_save(cr);
    nail();
    // Within the clip the white tip and the moon can be a plain rectangle and an ellipse that
    // stick out over the nail. The rectangle runs from y = 14 to 27, of which the part below the
    // nail's edge at 18 remains.
    cairo_clip(cr);
    cairo_rectangle(cr, 40, 14, 56, 13);
    fill(cr, hex("FFFBF5"));
    ellipse(cr, 68, 66, 15, 9);
    fill(cr, hex("FFEEF2"));
    ellipse(cr, 56, 43, 3.5, 13);
    fill(cr, {1, 1, 1}, 0.75);
    cairo_restore(cr);
    // Stroked after the clip is gone; inside it the outer half of the line would be cut away.
    nail();
    stroke(cr, hex("C2185B"), 3.5);
}

// Closed lips, full and red, meeting in one line: no teeth, no tongue.
void lips(cairo_t* cr) {
    // The lower edge of this path and the upper edge of the lower lip are the same curves through
    // (68, 68), run in opposite directions, so the lips meet without a gap. The dark mouth line
    // further down follows them too: move one and the others have to follow.
    auto upper = [cr] {
        cairo_new_path(cr);
        cairo_move_to(cr, 6, 66);
        cairo_curve_to(cr, 20, 56, 34, 36, 50, 36);
        cairo_curve_to(cr, 58, 36, 63, 41, 68, 45);
        cairo_curve_to(cr, 73, 41, 78, 36, 86, 36);
        cairo_curve_to(cr, 102, 36, 116, 56, 130, 66);
        cairo_curve_to(cr, 108, 68, 88, 63, 68, 68);
        cairo_curve_to(cr, 48, 63, 28, 68, 6, 66);
        cairo_close_path(cr);
    };
    auto lower = [cr] {
        cairo_new_path(cr);
        cairo_move_to(cr, 6, 66);
        cairo_curve_to(cr, 28, 68, 48, 63, 68, 68);
        cairo_curve_to(cr, 88, 63, 108, 68, 130, 66);
        cairo_curve_to(cr, 116, 86, 96, 102, 68, 102);
        cairo_curve_to(cr, 40, 102, 20, 86, 6, 66);
        cairo_close_path(cr);
    };
    lower();
    vgradient(cr, 66, 102, hex("EC5B76"), hex("B71C3C"));
    upper();
    vgradient(cr, 36, 68, hex("E2405E"), hex("C2193F"));
    ellipse(cr, 82, 83, 17, 5.5);
    fill(cr, {1, 1, 1}, 0.45);
    ellipse(cr, 48, 46, 8, 3);
    fill(cr, {1, 1, 1}, 0.35);
    // Both outlines come after both fills. Stroked straight after its own fill, the first lip's
    // line would be half covered by the second lip.
    upper();
    stroke(cr, hex("8E1530"), 3);
    lower();
    stroke(cr, hex("8E1530"), 3);
    cairo_move_to(cr, 10, 66);
    cairo_curve_to(cr, 28, 68, 48, 63, 68, 68);
    cairo_curve_to(cr, 88, 63, 108, 68, 126, 66);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, hex("6D0F24"), 3.5);
    // The round ends were wanted for the mouth line alone, so the cap goes back to cairo's
    // default.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A pair of bare feet seen from above, as a child sees its own: toes up, the big toes inside,
// each toe with its nail, the ankles in rolled-up trouser legs.
void feet(cairo_t* cr) {
    // The right foot about its own middle; the left is its mirror image.
    const double toes[][4] = {{-12, 24, 10.5, 13}, {4.5, 23.5, 6.5, 8.5}, {14, 28.5, 5.6, 7.2}, {21, 35.5, 4.9, 6.2}, {26.5, 43.5, 4.3, 5.2}};
    // The sole without its toes, from the ball at the top to the ankle at y = 100. It is a
    // function because it is needed twice, once for the outline and once for the skin.
    auto top = [cr] {
        cairo_new_path(cr);
        cairo_move_to(cr, -17, 100);
        cairo_curve_to(cr, -17, 80, -19, 60, -21, 36);
        cairo_curve_to(cr, -10, 30, 14, 34, 24, 46);
        cairo_curve_to(cr, 25, 62, 20, 84, 18, 100);
        cairo_close_path(cr);
    };
    auto foot = [&](double x, double side) {
        cairo_save(cr);
        // A point goes through these calls from the last to the first: it is turned by 0.07
        // radians about (0, 70), then mirrored if side is -1, then moved to x. Since the turn
        // comes before the mirroring, both feet point their toes outward by the same amount.
        cairo_translate(cr, x, 0);
        cairo_scale(cr, side, 1);
        cairo_translate(cr, 0, 70);
        cairo_rotate(cr, 0.07);
        cairo_translate(cr, 0, -70);
        // The outline of the whole foot first, so that only its outer edge shows.
        top();
        for (auto& t : toes) ellipse(cr, t[0], t[1], t[2], t[3]);
        // The line is 5 wide around the sole and each toe; the fills that follow cover its inner
        // parts. What remains is one edge of about 2.5 units around the whole foot, with no lines
        // between toes and sole.
        stroke(cr, kSkinLine, 5);
        top();
        fillSkin(cr, -20, 24);
        // From the little toe to the big one, so that each toe overlaps its smaller neighbour and
        // the big toe lies on top.
        for (auto it = std::rbegin(toes); it != std::rend(toes); ++it) {
            const auto& t = *it;
            ellipse(cr, t[0], t[1], t[2], t[3]);
            fillSkin(cr, t[0] - t[2], t[0] + t[2], true);
            stroke(cr, kSkinShade.darker(0.2), 1.4);
            // The nail sits a little above the toe's middle, at 0.6 of its width and 0.45 of its
            // height.
            ellipse(cr, t[0], t[1] - t[3] * 0.3, t[2] * 0.6, t[3] * 0.45);
            fill(cr, hex("FFE3E6"), 1, true);
            stroke(cr, kSkinShade.darker(0.1), 1.1);
        }
        // A rolled-up trouser leg over the ankle: feet seen from above, not a footprint.
        roundedRect(cr, -21, 92, 43, 28, 5);
        // The trouser leg spans y = 92 to 120 and so hides the straight lower end of the foot at y
        // = 100.
        fillPattern(cr, cairo_pattern_create_linear(-21, 0, 22, 0), {{0, hex("2F5A9E")}, {0.4, hex("5C8FD6")}, {1, hex("2F5A9E")}}, true);
        stroke(cr, hex("1A3366"), 2.2);
        cairo_move_to(cr, -20, 101);
        cairo_line_to(cr, 21, 101);
        stroke(cr, hex("1A3366"), 1.6);
        cairo_restore(cr);
    };
    // Side -1 mirrors the foot. The big toe lies at negative x in the foot's own drawing, so both
    // big toes end up on the inside.
    foot(40, -1);
    foot(96, 1);
}

// A child's head above its neck and shoulders, seen from the front: short hair, ears, a smile.
// The catalogue rings the whole head.
void head(cairo_t* cr) {
    // Built from back to front: shirt, neck, ears, face, hair, features. The neck runs from y = 74
    // to 104, so its top vanishes behind the chin at 83 and its foot overlaps the collar at 100.
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 132);
    cairo_curve_to(cr, 16, 112, 30, 102, 56, 100);
    cairo_line_to(cr, 80, 100);
    cairo_curve_to(cr, 106, 102, 120, 112, 124, 132);
    cairo_close_path(cr);
    fillGloss(cr, hex("43A047"), 100, 132, true);
    stroke(cr, hex("1B5E20"), 2.5);
    roundedRect(cr, 59, 74, 18, 30, 6);
    fill(cr, kSkinShade, 1, true);
    stroke(cr, kSkinLine, 2.2);
    // The ears are centred on the sides of the face, and the face painted afterwards hides their
    // inner halves.
    for (double side : {-1.0, 1.0}) ellipse(cr, 68 + side * 28, 54, 5.5, 8.5);
    fill(cr, kSkin, 1, true);
    stroke(cr, kSkinLine, 2.2);
    ellipse(cr, 68, 50, 28, 33);
    fillSkin(cr, 40, 96, true);
    stroke(cr, kSkinLine, 2.5);
    // Hair: a cap of short hair with a fringe.
    cairo_new_path(cr);
    cairo_arc(cr, 68, 50, 29.5, M_PI * 1.04, M_PI * 1.96);
    cairo_curve_to(cr, 95, 36, 88, 30, 78, 32);
    cairo_curve_to(cr, 72, 36, 66, 33, 60, 31);
    cairo_curve_to(cr, 50, 30, 43, 36, 40.5, 46);
    cairo_close_path(cr);
    fill(cr, hex("6D4C41"), 1, true);
    stroke(cr, hex("3E2723"), 2);
    ellipse(cr, 58, 26, 9, 3.5);
    fill(cr, {1, 1, 1}, 0.25);
    for (double side : {-1.0, 1.0}) {
        const double ex = 68 + side * 11;
        ellipse(cr, ex, 52, 3.6, 4.8);
        fill(cr, hex("3E2723"));
        // The sparkle is moved to the right in both eyes and not mirrored, as if one light shone
        // on them. The cheeks below are mirrored.
        ellipse(cr, ex + 1.2, 50.2, 1.3, 1.3);
        fill(cr, {1, 1, 1});
        ellipse(cr, 68 + side * 18, 64, 5, 3);
        fill(cr, hex("FF7A8A"), 0.4);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 68, 60, 3.2, 0.15 * M_PI, 0.85 * M_PI);
    stroke(cr, kSkinLine, 2);
    cairo_new_path(cr);
    cairo_arc(cr, 68, 64, 9, 0.2 * M_PI, 0.8 * M_PI);
    stroke(cr, hex("8E2B2B"), 2.5);
}

// A ring that points out one part of a picture (the cheek of a face, the nail of a finger):
// white under bright red, so it shows on any colour. mark=X,Y,R places it in fractions of the
// glyph's box (136 x 128, drawn fitted into boxW x boxH about (cx, cy)), R of its height.
void markPart(cairo_t* cr, const std::string& mark, double cx, double cy, double boxW, double boxH) {
    double fx = 0, fy = 0, fr = 0;
    // Three numbers must be read or the bake stops; text after the third is ignored.
    if (std::sscanf(mark.c_str(), "%lf,%lf,%lf", &fx, &fy, &fr) != 3) throw std::runtime_error("mark= needs X,Y,R: " + mark);
    const double k = std::min(boxW / 136, boxH / 128);
    // For mark=0.5,0.25,0.2 and a box of 272 x 256 around (200, 200), k is 2, so the ring's centre
    // is (200, 136) and its radius 51.2. The fractions count from the upper left corner of the
    // drawn glyph, not of the box, which may have spare room on two sides.
    const double x = cx + (fx - 0.5) * 136 * k, y = cy + (fy - 0.5) * 128 * k, r = fr * 128 * k;
    ellipse(cr, x, y, r, r);
    // The white line is 0.34 r wide and the red one on the same path 0.18 r, so 0.08 r of white
    // shows on either side of the red.
    stroke(cr, {1, 1, 1}, r * 0.34, true);
    stroke(cr, hex("E53935"), r * 0.18);
}

// The picture of a content entry fitted into the box: its emoji glyph, or the drawing named
// in place of a code point, with the part it names ringed where the entry says (mark=).
void entryPicture(Ctx& x, double cx, double cy, double boxW, double boxH) {
    const std::string what = x.arg("emoji");
    // A ring at the glyph's edge (a chin, a fingertip) needs room around the glyph.
    const bool marked = !x.arg("mark").empty();
    // The box shrinks before both the drawing and the ring use it, so they stay in step. It leaves
    // 7 % free on each side for a ring that reaches past the glyph.
    if (marked) boxW *= 0.86, boxH *= 0.86;
    static const std::map<std::string, void (*)(cairo_t*)> drawn = {
        {"fingertip", fingertip}, {"lips", lips}, {"feet", feet}, {"head", head}};
    // Names are tried first and a value that matches none is read as a hex code point. A new
    // drawing needs its name in the table above, and it must fill the same 136 x 128 box if mark=
    // is to hit the right spot.
    if (what == "xylophone")
        xylophone(x.cr, cx, cy, boxW, boxH);
    else if (auto it = drawn.find(what); it != drawn.end())
        inGlyphBox(x.cr, cx, cy, boxW, boxH, [&] { it->second(x.cr); });
    else
        x.f.emoji.draw(x.cr, codepoint(what), cx, cy, boxW, boxH);
    // Drawn after the picture so that the ring lies on top of it.
    if (marked) markPart(x.cr, x.arg("mark"), cx, cy, boxW, boxH);
}

// For the left half the glyph's middle sits on the right edge of the canvas, for the right half on
// the left edge. Put side by side, the two pictures meet in the middle of the glyph. With W = 200
// the glyph may be up to 392 wide, and half of that shows in each.
void halves(Ctx& x, bool left) {
    // The whole face is twice as wide as the half; the canvas shows one side of it.
    const double cx = left ? x.W : 0;
    auto* cr = x.cr;
    cairo_rectangle(cr, 0, 0, x.W, x.H);
    cairo_clip(cr);
    x.f.emoji.draw(cr, codepoint(x.arg("emoji")), cx, x.H / 2, x.W * 2 * 0.98, x.H * 0.98);
    cairo_reset_clip(cr);
}

// This is the recipe called "round-button" in the table. The rim lies between 0.88 r and r, and
// the twelve dots sit in its middle at 0.94 r.
void roundFrame(Ctx& x) {
    auto* cr = x.cr;
    const double cx = x.W / 2, cy = x.H / 2, r = std::min(x.W, x.H) * 0.47;
    ellipse(cr, cx, cy + 3, r, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    fill(cr, hex("FF7043"));
    ellipse(cr, cx, cy, r * 0.88, r * 0.88);
    fillPattern(cr, cairo_pattern_create_radial(cx, cy - r * 0.3, r * 0.1, cx, cy, r), {{0, {1, 1, 1}}, {1, {1, 0.93, 0.78}}});
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        ellipse(cr, cx + std::cos(a) * r * 0.94, cy + std::sin(a) * r * 0.94, r * 0.035, r * 0.035);
    }
    fill(cr, hex("FFE082"));
}

// ---------------------------------------------------------------- characters

void kid(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    // figure=K draws the child at K of the picture's size, standing at its top: the home screen
    // places its children by their middles, and one that stands low on the screen keeps its feet
    // above the edge (and clear of the buttons) that way, at the place it was given.
    const double k = std::stod(x.arg("figure").empty() ? "1" : x.arg("figure"));
    cairo_save(cr);
    // For k = 0.8 the child moves right by a tenth of the width and shrinks towards the top edge.
    // It stays centred from left to right, and the lowest fifth of the picture is left empty.
    cairo_translate(cr, W * (1 - k) / 2, 0);
    cairo_scale(cr, k, k);
    const Rgb skin = hex(x.arg("skin")), hair = hex(x.arg("hair")), shirt = hex(x.arg("shirt"));
    // The moment is read from the asset line alone and not through arg(), so an entry describes
    // how a child looks but cannot change the pose.
    const std::string style = x.arg("style"), moment = x.a.rule->get("moment");
    // "wave" raises one arm and shuts the eyes, "cheer" raises both arms with the eyes open, and
    // another value gives a standing child with both arms down. An unknown moment is not an error
    // here.
    const bool blink = moment == "wave", cheer = moment == "cheer";
    const double hx = W / 2, hy = H * 0.3, hr = W * 0.3;
    const Rgb outline = skin.darker(0.45);
    // The same line is drawn twice, first 4 units wider in the outline colour. A rim of 2 units is
    // left along both sides of the limb.
    auto limb = [&](double x0, double y0, double x1, double y1, const Rgb& c, double w) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        stroke(cr, outline, w + 4);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        stroke(cr, c, w);
    };
    // Legs, then arms behind the body when they hang, in front when raised.
    limb(hx - W * 0.1, H * 0.8, hx - W * 0.11, H * 0.95, hex("3949AB"), W * 0.1);
    limb(hx + W * 0.1, H * 0.8, hx + W * 0.11, H * 0.95, hex("3949AB"), W * 0.1);
    ellipse(cr, hx - W * 0.13, H * 0.965, W * 0.09, H * 0.025);
    ellipse(cr, hx + W * 0.13, H * 0.965, W * 0.09, H * 0.025);
    fill(cr, hex("5D4037"));
    const double sy = H * 0.58; // shoulders
    auto arm = [&](double side, bool up) {
        const double x0 = hx + side * W * 0.17;
        // A raised hand reaches 0.42 W from the middle and its radius is 0.065 W, so it ends about
        // 0.015 W short of the picture's edge. There is no room to lift the arm further out.
        const double x1 = up ? hx + side * W * 0.42 : hx + side * W * 0.27;
        const double y1 = up ? H * 0.28 : H * 0.76;
        limb(x0, sy, x1, y1, shirt.lighter(0.1), W * 0.09);
        ellipse(cr, x1, y1 - (up ? 4 : -2), W * 0.065, W * 0.065);
        fill(cr, skin, 1, true);
        stroke(cr, outline, 2);
    };
    // Both arms are drawn before the body, whose fill then covers their upper ends at the
    // shoulders.
    arm(-1, cheer);
    arm(+1, cheer || blink);
    // Body.
    cairo_new_path(cr);
    cairo_move_to(cr, hx - W * 0.2, sy - H * 0.02);
    cairo_curve_to(cr, hx - W * 0.24, H * 0.7, hx - W * 0.25, H * 0.8, hx - W * 0.22, H * 0.83);
    cairo_line_to(cr, hx + W * 0.22, H * 0.83);
    cairo_curve_to(cr, hx + W * 0.25, H * 0.8, hx + W * 0.24, H * 0.7, hx + W * 0.2, sy - H * 0.02);
    cairo_close_path(cr);
    fillGloss(cr, shirt, sy, H * 0.83, true);
    stroke(cr, shirt.darker(0.4), 2.5);
    star(cr, hx, H * 0.7, W * 0.07, W * 0.03, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    // Hair behind the head.
    if (style == "pigtails") {
        // This hair has to come before the head, which covers its inner part. The hair on top is
        // added after the head.
        ellipse(cr, hx - hr * 1.05, hy + hr * 0.2, hr * 0.32, hr * 0.45);
        ellipse(cr, hx + hr * 1.05, hy + hr * 0.2, hr * 0.32, hr * 0.45);
        fill(cr, hair);
    } else if (style == "bob") {
        roundedRect(cr, hx - hr * 1.12, hy - hr * 0.7, hr * 2.24, hr * 1.75, hr * 0.6);
        fill(cr, hair);
    }
    // Head, ears, face.
    ellipse(cr, hx - hr * 0.98, hy + hr * 0.1, hr * 0.18, hr * 0.22);
    ellipse(cr, hx + hr * 0.98, hy + hr * 0.1, hr * 0.18, hr * 0.22);
    fill(cr, skin, 1, true);
    stroke(cr, outline, 2);
    ellipse(cr, hx, hy, hr, hr * 1.02);
    fill(cr, skin, 1, true);
    stroke(cr, outline, 2.5);
    // Hair on top.
    cairo_new_path(cr);
    if (style == "curly") {
        // Nine circles stand 22.5 degrees apart from the left side over the top to the right,
        // close enough to overlap into one mass of curls.
        for (int i = 0; i < 9; ++i) {
            const double a = M_PI + i * M_PI / 8;
            ellipse(cr, hx + std::cos(a) * hr * 0.92, hy + std::sin(a) * hr * 0.92, hr * 0.26, hr * 0.26);
        }
    } else {
        // Used for each style other than "curly", including a name that matches none of them. The
        // arc runs over the top of the head and the curve back to the left forms the fringe.
        cairo_arc(cr, hx, hy, hr * 1.04, M_PI * 1.02, M_PI * 1.98);
        cairo_curve_to(cr, hx + hr * 0.6, hy - hr * 0.5, hx - hr * 0.2, hy - hr * 0.35, hx - hr * 1.0, hy - hr * 0.1);
        cairo_close_path(cr);
    }
    fill(cr, hair);
    if (style == "pigtails") {
        // The hair ties go over both the bunches and the hair on top, so they have to wait until
        // now.
        ellipse(cr, hx - hr * 0.9, hy - hr * 0.25, hr * 0.12, hr * 0.12);
        ellipse(cr, hx + hr * 0.9, hy - hr * 0.25, hr * 0.12, hr * 0.12);
        fill(cr, hex("FF4081"));
    }
    // Eyes: open with a sparkle, or shut in a happy blink.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = hx + side * hr * 0.36, ey = hy + hr * 0.08;
        if (blink) {
            cairo_new_path(cr);
            cairo_arc(cr, ex, ey - hr * 0.02, hr * 0.14, 0.15 * M_PI, 0.85 * M_PI);
            stroke(cr, hex("2B1B10"), 3);
        } else {
            ellipse(cr, ex, ey, hr * 0.13, hr * 0.17);
            fill(cr, hex("2B1B10"));
            ellipse(cr, ex + hr * 0.04, ey - hr * 0.06, hr * 0.05, hr * 0.05);
            fill(cr, {1, 1, 1});
        }
    }
    ellipse(cr, hx - hr * 0.6, hy + hr * 0.4, hr * 0.15, hr * 0.09);
    ellipse(cr, hx + hr * 0.6, hy + hr * 0.4, hr * 0.15, hr * 0.09);
    cairo_set_source_rgba(cr, 1, 0.4, 0.45, 0.45);
    cairo_fill(cr);
    cairo_new_path(cr);
    if (cheer || blink) {
        // The lower half circle is closed with a straight line and filled, which gives an open,
        // laughing mouth. The calm pose strokes a shallow arc without closing it.
        cairo_arc(cr, hx, hy + hr * 0.38, hr * 0.26, 0, M_PI);
        cairo_close_path(cr);
        fill(cr, hex("C62828"), 1, true);
        stroke(cr, hex("6D1B1B"), 2);
    } else {
        cairo_arc(cr, hx, hy + hr * 0.3, hr * 0.3, 0.2 * M_PI, 0.8 * M_PI);
        stroke(cr, hex("6D1B1B"), 3);
    }
    cairo_restore(cr);
}

void owl(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    // The code point is fixed here, so an emoji= field has no effect on this recipe. The owl is
    // placed below the middle to leave the top of the picture for the cap.
    x.f.emoji.draw(cr, 0x1F989, W / 2, H * 0.6, W * 0.98, H * 0.78);
    // A teacher's cap on its head.
    const double cx = W / 2, cy = H * 0.2;
    cairo_move_to(cr, cx - W * 0.45, cy);
    cairo_line_to(cr, cx, cy - H * 0.08);
    cairo_line_to(cr, cx + W * 0.45, cy);
    cairo_line_to(cr, cx, cy + H * 0.08);
    cairo_close_path(cr);
    fill(cr, hex("263238"), 1, true);
    stroke(cr, hex("000000"), 2);
    roundedRect(cr, cx - W * 0.22, cy + H * 0.02, W * 0.44, H * 0.09, 6);
    fill(cr, hex("37474F"));
    // The cord runs from the middle of the cap to its right side and then hangs down to the
    // tassel, which is centred just below the cord's end.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + W * 0.36, cy + H * 0.03);
    cairo_line_to(cr, cx + W * 0.38, cy + H * 0.14);
    stroke(cr, hex("FFC107"), 3);
    ellipse(cr, cx + W * 0.38, cy + H * 0.15, 6, 8);
    fill(cr, hex("FFC107"));
}

void tree(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    // Trunk, branches, crown, apples, in that order: the crown hides the upper ends of the trunk
    // and branches. The shading runs across the trunk, light in the middle, so that it looks
    // round.
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.38, H);
    cairo_curve_to(cr, W * 0.44, H * 0.75, W * 0.42, H * 0.55, W * 0.45, H * 0.4);
    cairo_line_to(cr, W * 0.57, H * 0.4);
    cairo_curve_to(cr, W * 0.58, H * 0.55, W * 0.56, H * 0.75, W * 0.64, H);
    cairo_close_path(cr);
    fillPattern(cr, cairo_pattern_create_linear(W * 0.38, 0, W * 0.64, 0), {{0, {0.45, 0.28, 0.15}}, {0.5, {0.62, 0.42, 0.25}}, {1, {0.38, 0.23, 0.12}}}, true);
    stroke(cr, hex("3E2414"), 3);
    cairo_move_to(cr, W * 0.5, H * 0.55);
    cairo_line_to(cr, W * 0.25, H * 0.4);
    cairo_move_to(cr, W * 0.52, H * 0.5);
    cairo_line_to(cr, W * 0.78, H * 0.36);
    stroke(cr, hex("6D4C2F"), W * 0.04);
    // The crown keeps clear of the picture's top: the tree stands tall enough on the home screen
    // for its top to meet the screen's edge.
    const double blobs[][3] = {{0.5, 0.2, 0.3}, {0.25, 0.32, 0.24}, {0.75, 0.3, 0.24}, {0.35, 0.135, 0.22},
                               {0.66, 0.135, 0.22}, {0.5, 0.38, 0.26}, {0.16, 0.45, 0.16}, {0.84, 0.44, 0.16}};
    // Heights are fractions of H but both radii are fractions of W, which keeps the blobs round in
    // a picture of any shape. The two highest reach 0.22 W above 0.135 H, so the crown clears the
    // top when H is at least about 1.63 W.
    for (auto& b : blobs) ellipse(cr, W * b[0], H * b[1] + 6, W * b[2], W * b[2]);
    fill(cr, hex("2E7D32"));
    for (auto& b : blobs) ellipse(cr, W * b[0], H * b[1], W * b[2], W * b[2]);
    fill(cr, hex("43A047"));
    // Smaller ellipses up and to the left of each blob give the light side. They share one fill,
    // because see-through ellipses filled one by one would build up where they overlap.
    for (auto& b : blobs) ellipse(cr, W * (b[0] - b[2] * 0.25), H * b[1] - W * b[2] * 0.3, W * b[2] * 0.5, W * b[2] * 0.4);
    cairo_set_source_rgba(cr, 0.7, 0.95, 0.45, 0.45);
    cairo_fill(cr);
    const double apples[][2] = {{0.3, 0.25}, {0.62, 0.18}, {0.72, 0.38}, {0.42, 0.4}, {0.2, 0.44}, {0.52, 0.08}};
    for (auto& a : apples) {
        ellipse(cr, W * a[0], H * a[1], W * 0.045, W * 0.045);
        fill(cr, hex("E53935"), 1, true);
        stroke(cr, hex("8E1B1B"), 1.5);
        ellipse(cr, W * a[0] - W * 0.015, H * a[1] - W * 0.015, W * 0.012, W * 0.012);
        fill(cr, {1, 1, 1}, 0.8);
    }
}

void stone(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.06, H * 0.9);
    cairo_curve_to(cr, W * 0.0, H * 0.5, W * 0.04, H * 0.12, W * 0.25, H * 0.06);
    cairo_curve_to(cr, W * 0.45, H * 0.0, W * 0.7, H * 0.02, W * 0.86, H * 0.08);
    cairo_curve_to(cr, W * 1.0, H * 0.15, W * 1.0, H * 0.6, W * 0.94, H * 0.9);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    vgradient(cr, 0, H, hex("B0BEC5"), hex("607D8B"));
    // The gradient fill has used up the outline, so it is built again for the stroke. A change to
    // one copy has to be made in the other.
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.06, H * 0.9);
    cairo_curve_to(cr, W * 0.0, H * 0.5, W * 0.04, H * 0.12, W * 0.25, H * 0.06);
    cairo_curve_to(cr, W * 0.45, H * 0.0, W * 0.7, H * 0.02, W * 0.86, H * 0.08);
    cairo_curve_to(cr, W * 1.0, H * 0.15, W * 1.0, H * 0.6, W * 0.94, H * 0.9);
    cairo_close_path(cr);
    stroke(cr, hex("455A64"), 4);
    // Speckles, a crack, moss on top, grass at the foot.
    for (int i = 0; i < 30; ++i) {
        // The same even scattering as for the flowers of the meadow, here from 0.1 to 0.9 of the
        // width and 0.2 to 0.85 of the height.
        ellipse(cr, W * (0.1 + 0.8 * std::fmod(i * 0.618, 1.0)), H * (0.2 + 0.65 * std::fmod(i * 0.377, 1.0)), 3, 2);
        cairo_set_source_rgba(cr, 0.3, 0.35, 0.4, 0.35);
        cairo_fill(cr);
    }
    const double moss[][3] = {{0.2, 0.08, 0.08}, {0.3, 0.05, 0.07}, {0.72, 0.06, 0.09}, {0.82, 0.09, 0.06}};
    for (auto& m : moss) ellipse(cr, W * m[0], H * m[1], W * m[2], H * 0.06);
    fill(cr, hex("7CB342"));
    cairo_rectangle(cr, 0, H * 0.88, W, H * 0.12);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_new_path(cr);
    for (int i = 0; i < 40; ++i) {
        // Dividing by 39 puts the first of the 40 blades at 0.05 W and the last at 0.95 W. The
        // tips repeat at 0.84, 0.88 and 0.92 H, which keeps the grass from looking mown.
        const double gx = W * (0.05 + 0.9 * i / 39.0);
        cairo_move_to(cr, gx - 6, H);
        cairo_line_to(cr, gx, H * (0.84 + 0.04 * (i % 3)));
        cairo_line_to(cr, gx + 6, H);
    }
    fill(cr, hex("558B2F"));
}

void title(Ctx& x) {
    const std::string text = x.arg("text");
    // height= has to be given: std::stod throws on an empty value. It is the text size in natural
    // units and the other sizes here derive from it.
    const double h = std::stod(x.arg("height"));
    auto* cr = x.cr;
    // The length is counted in bytes and the letters below are cut out one byte at a time, so a
    // title this short has to be plain ASCII. Longer text is drawn in one piece and shrunk to fit.
    if (text.size() <= 6) {
        // Each letter its own colour, bouncing a little.
        // centre=F puts the word's middle at F of the width (the home title's word stands left
        // of its line, clear of the child behind its right end).
        const auto e = x.f.text.measure(cr, text, h);
        const double centre = std::stod(x.arg("centre").empty() ? "0.5" : x.arg("centre"));
        // The pen starts half the word's advance left of its middle: with W = 800, centre 0.5 and
        // an advance of 300 it starts at 250. Each letter is centred in its own advance and the
        // pen moves on by that much.
        double pen = x.W * centre - e.x_advance / 2;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::string ch(1, text[i]);
            const auto ce = x.f.text.measure(cr, ch, h);
            // Letters take turns, the first 0.04 h low and the next 0.06 h high. Steps of two
            // through the eight colours give four different ones, so the fifth letter has the
            // first one's colour again.
            drawText(cr, x.f.text, ch, pen + ce.x_advance / 2, x.H / 2 + (i % 2 ? -h * 0.06 : h * 0.04),
                     {h, rainbow(static_cast<int>(i) * 2 + 1), {1, 1, 1}, h * 0.07, true, 0});
            pen += ce.x_advance;
        }
    } else {
        drawText(cr, x.f.text, text, x.W / 2, x.H / 2, {h, {1, 1, 1}, hex("6A1B9A"), h * 0.1, true, x.W * 0.95});
    }
}

// ---------------------------------------------------------------- screens

void laptop(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    const Rgb body = hex("26A69A"), rim = hex("00796B");
    const double hinge = H * 0.648; // the lid above, the deck with the keyboard below
    // Lid and its screen.
    roundedRect(cr, W * 0.055, 2, W * 0.89, hinge, 28);
    fillGloss(cr, body, 0, hinge, true);
    stroke(cr, rim, 4);
    roundedRect(cr, W * 0.095, H * 0.035, W * 0.81, hinge - H * 0.07, 16);
    // The pattern's centre is the middle of the screen, not of the whole picture, so the blue glow
    // darkens evenly towards the frame.
    fillPattern(cr, cairo_pattern_create_radial(W / 2, H * 0.3, 20, W / 2, H * 0.3, W * 0.5), {{0, {0.2, 0.32, 0.62}}, {1, {0.08, 0.12, 0.32}}}, true);
    stroke(cr, hex("004D40"), 4);
    for (int i = 0; i < 18; ++i) {
        // The scatter covers 0.12 to 0.88 W and 0.06 to 0.56 H, which lies inside the screen's own
        // 0.095 to 0.905 W and 0.035 to 0.613 H. No star spills onto the frame.
        star(cr, W * (0.12 + 0.76 * std::fmod(i * 0.618, 1.0)), H * (0.06 + 0.5 * std::fmod(i * 0.377, 1.0)), 4, 1.6, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill(cr);
    }
    cairo_move_to(cr, W * 0.12, H * 0.06);
    cairo_line_to(cr, W * 0.3, H * 0.06);
    cairo_line_to(cr, W * 0.16, H * 0.3);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
    ellipse(cr, W / 2, H * 0.018, 4, 4);
    fill(cr, hex("004D40"));
    // Hinge and deck, slightly wider at the front.
    roundedRect(cr, W * 0.2, hinge - 6, W * 0.6, 14, 6);
    fill(cr, rim);
    cairo_new_path(cr);
    // The deck is 0.94 W wide at the hinge and the full W at the front, with its two front corners
    // rounded by the curves.
    cairo_move_to(cr, W * 0.03, hinge + 6);
    cairo_line_to(cr, W * 0.97, hinge + 6);
    cairo_line_to(cr, W, H - 16);
    cairo_curve_to(cr, W, H - 4, W - 8, H - 2, W - 20, H - 2);
    cairo_line_to(cr, 20, H - 2);
    cairo_curve_to(cr, 8, H - 2, 0, H - 4, 0, H - 16);
    cairo_close_path(cr);
    fillGloss(cr, body.lighter(0.15), hinge, H, true);
    stroke(cr, rim, 4);
    // The keyboard well the keys sit in.
    roundedRect(cr, W * 0.04, hinge + 12, W * 0.92, H - hinge - 26, 14);
    vgradient(cr, hinge, H, hex("E0F2F1"), hex("B2DFDB"));
    // The same rectangle again for the outline, since vgradient has used up the first one. It
    // starts 12 units below the hinge and ends 14 above the bottom, which leaves room for the
    // small bar that follows.
    roundedRect(cr, W * 0.04, hinge + 12, W * 0.92, H - hinge - 26, 14);
    stroke(cr, rim.lighter(0.2), 2);
    roundedRect(cr, W * 0.42, H - 11, W * 0.16, 6, 3);
    fill(cr, rim);
}

void levelCard(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    const int n = x.index() + 1;
    const Rgb c = rainbow(n - 1);
    // The frame, badge and title are placed in fixed units while the picture takes what height is
    // left, so the card must be clearly taller than 180 units.
    roundedRect(cr, 10, 16, W - 20, H - 22, 40);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, 8, 6, W - 16, H - 22, 40);
    fillGloss(cr, c, 0, H, true);
    stroke(cr, c.darker(0.4), 5);
    roundedRect(cr, 30, 70, W - 60, H - 180, 26);
    vgradient(cr, 70, H - 110, hex("FFFFFF"), hex("FFF8E1"));
    // Number badge and title.
    discFace(cr, 62, 50, 40, hex("FFC107"));
    drawText(cr, x.f.text, std::to_string(n), 62, 48, {44, {1, 1, 1}, hex("E65100"), 3, false, 64});
    drawText(cr, x.f.text, x.arg("title"), W / 2, H - 66, {52, {1, 1, 1}, c.darker(0.5), 4, true, W - 80});
    // The activity in a picture.
    const double cx = W / 2, cy = 70 + (H - 180) / 2, s = (H - 180);
    auto& em = x.f.emoji;
    auto& tf = x.f.text;
    const TextStyle dark{s * 0.3, hex("4A148C"), {1, 1, 1}, 3, false, 0};
    auto keyAt = [&](double kx, double ky, const std::string& t, int colour) {
        // Keys are always 60 x 52 units, while their columns stand 0.25 s apart. The columns just
        // touch at s = 240, a card 420 high. The rows are 62 apart, so 10 units stay free between
        // them.
        buttonFace(cr, kx - 30, ky - 26, 60, 52, 12, rainbow(colour));
        drawText(cr, tf, t, kx, ky - 3, {34, {1, 1, 1}, rainbow(colour).darker(0.5), 2, false, 50});
    };
    // The picture is chosen by the level's number, not by its title, so changing the order of the
    // entries moves the titles but not the pictures. A number above 14 leaves the panel empty
    // without an error.
    switch (n) {
    case 1:
        em.draw(cr, 0x1F34E, cx - s * 0.45, cy, s * 0.7, s * 0.7);
        keyAt(cx + s * 0.25, cy - 30, "a", 0), keyAt(cx + s * 0.5, cy - 30, "b", 1), keyAt(cx + s * 0.75, cy - 30, "c", 2);
        keyAt(cx + s * 0.25, cy + 32, "d", 3), keyAt(cx + s * 0.5, cy + 32, "e", 4), keyAt(cx + s * 0.75, cy + 32, "f", 5);
        break;
    case 2:
        em.draw(cr, 0x1F41F, cx - s * 0.5, cy, s * 0.6, s * 0.6);
        drawText(cr, tf, "f_sh", cx + s * 0.35, cy, dark);
        break;
    case 3:
        for (int i = 0; i < 3; ++i) {
            buttonFace(cr, cx - s * 0.95 + i * s * 0.65, cy - s * 0.28, s * 0.55, s * 0.5, 14, hex("FFF3E0"));
            const unsigned e[] = {0x1F34E, 0x26BD, 0x1F408};
            em.draw(cr, e[i], cx - s * 0.675 + i * s * 0.65, cy - s * 0.04, s * 0.4, s * 0.36);
        }
        break;
    case 4:
        drawText(cr, tf, "7", cx - s * 0.5, cy, {s * 0.75, rainbow(6), {1, 1, 1}, 4, true, 0});
        keyAt(cx + s * 0.2, cy - 30, "6", 3), keyAt(cx + s * 0.45, cy - 30, "7", 4), keyAt(cx + s * 0.7, cy - 30, "8", 5);
        keyAt(cx + s * 0.2, cy + 32, "9", 0), keyAt(cx + s * 0.45, cy + 32, "10", 1), keyAt(cx + s * 0.7, cy + 32, "11", 2);
        break;
    case 5:
        drawText(cr, tf, "3", cx - s * 0.6, cy, {s * 0.7, rainbow(2).darker(0.1), {1, 1, 1}, 4, true, 0});
        drawText(cr, tf, "th_ee", cx + s * 0.3, cy, dark);
        break;
    case 6:
        // Three in the first row and two in the second. The number beside them is written
        // separately and has to agree with the count of this loop.
        for (int i = 0; i < 5; ++i) em.draw(cr, 0x1F41E, cx - s * 0.8 + (i % 3) * s * 0.35, cy - s * 0.18 + (i / 3) * s * 0.36, s * 0.3, s * 0.3);
        drawText(cr, tf, "5", cx + s * 0.65, cy, {s * 0.6, rainbow(4), {1, 1, 1}, 4, true, 0});
        break;
    case 7: {
        const char* cols[] = {"E53935", "FDD835", "1E88E5"};
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, cx - s * 0.55 + i * s * 0.55, cy, s * 0.24, s * 0.24);
            fill(cr, hex(cols[i]), 1, true);
            stroke(cr, hex(cols[i]).darker(0.4), 4);
        }
        break;
    }
    case 8:
        for (int i = 0; i < 3; ++i) {
            const char* names[] = {"star", "heart", "triangle"};
            // None of these names is "ring", so the fill rule needs no resetting here.
            shapePath(cr, names[i], cx - s * 0.55 + i * s * 0.55, cy, s * 0.22);
            fillGloss(cr, rainbow(i * 2 + 1), cy - s * 0.25, cy + s * 0.25, true);
            stroke(cr, rainbow(i * 2 + 1).darker(0.5), 3);
        }
        break;
    case 9:
        drawText(cr, tf, "2 + 3 = ?", cx, cy, {s * 0.36, hex("1565C0"), {1, 1, 1}, 3, true, W - 100});
        break;
    case 10:
        drawText(cr, tf, "5 - 2 = ?", cx, cy, {s * 0.36, hex("C62828"), {1, 1, 1}, 3, true, W - 100});
        break;
    case 11: {
        // The surface belongs to the font's cache and must not be destroyed here.
        cairo_surface_t* g = em.glyph(0x1F418);
        // The silhouette: the same glyph as a black mask.
        const double gw = cairo_image_surface_get_width(g), gh = cairo_image_surface_get_height(g);
        const double k = s * 0.6 / gh;
        cairo_save(cr);
        // After this shift and scale the glyph's upper left corner is at (0, 0) and it is 0.6 s
        // high, centred 0.45 s left of the middle. A glyph 128 high on a card with s = 220 gives k
        // = 1.03.
        cairo_translate(cr, cx - s * 0.45 - gw * k / 2, cy - gh * k / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        // Only the glyph's opacity counts as a mask. Its colours are replaced by the near-black
        // set above, which gives the shadow shape.
        cairo_mask_surface(cr, g, 0, 0);
        cairo_restore(cr);
        em.draw(cr, 0x1F418, cx + s * 0.45, cy, s * 0.55, s * 0.55);
        cairo_move_to(cr, cx + s * 0.12, cy);
        cairo_line_to(cr, cx - s * 0.08, cy);
        stroke(cr, hex("FF6F00"), 6);
        break;
    }
    case 12:
        em.draw(cr, 0x1F981, cx - s * 0.45, cy, s * 0.62, s * 0.62);
        drawText(cr, tf, "?", cx + s * 0.4, cy - s * 0.12, {s * 0.4, hex("E65100"), {1, 1, 1}, 3, true, 0});
        drawText(cr, tf, "___", cx + s * 0.4, cy + s * 0.15, dark);
        break;
    case 13:
        for (int side = 0; side < 2; ++side) {
            ellipse(cr, cx + (side ? s * 0.55 : -s * 0.55), cy, s * 0.3, s * 0.3);
            // The path is kept because the same disc serves as the clip.
            fill(cr, hex("FF7043"), 1, true);
            cairo_save(cr);
            // The clip lies between save and restore, since clipping can only narrow the area:
            // left in place, the first disc would hide the second.
            cairo_clip(cr);
            // The glyph is moved 0.2 s towards the middle of the card in both discs, so the left
            // disc shows the left side of the face and the right disc the right side.
            em.draw(cr, 0x1F436, cx + (side ? s * 0.55 - s * 0.2 : -s * 0.55 + s * 0.2), cy, s * 0.5, s * 0.5);
            cairo_restore(cr);
        }
        cairo_move_to(cr, cx - s * 0.25, cy);
        cairo_line_to(cr, cx + s * 0.25, cy);
        stroke(cr, hex("1E88E5"), 7);
        break;
    case 14:
        em.draw(cr, 0x1F442, cx - s * 0.5, cy, s * 0.6, s * 0.6);
        roundedRect(cr, cx - s * 0.05, cy - s * 0.2, s * 0.8, s * 0.4, 16);
        fill(cr, hex("FFB300"), 1, true);
        drawText(cr, tf, "ear", cx + s * 0.35, cy - 4, dark);
        break;
    default:
        break;
    }
}

void loadingBadge(Ctx& x) {
    auto* cr = x.cr;
    const double cx = x.W / 2, cy = x.H / 2, r = std::min(x.W, x.H) * 0.47;
    // The star with its inner radius at 0.8 of the outer makes a seal with twelve shallow points.
    // It is drawn first as a shadow 3 units lower, then in red, with the disc and the glyph on
    // top.
    star(cr, cx, cy + 3, r, r * 0.8, 12);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    star(cr, cx, cy, r, r * 0.8, 12);
    fill(cr, hex("E53935"), 1, true);
    stroke(cr, hex("8E1B1B"), 3);
    discFace(cr, cx, cy, r * 0.72, hex("FFC107"));
    x.f.emoji.draw(cr, 0x1F392, cx, cy, r * 0.95, r * 0.95);
}

void loadingTile(Ctx& x) {
    // Steps of three visit all eight colours before one repeats (0, 3, 6, 1, 4, 7, 2, 5), so
    // neighbouring tiles differ clearly.
    const Rgb c = rainbow(x.index() * 3);
    drawText(x.cr, x.f.text, x.arg("word"), x.W / 2, x.H / 2,
             {x.H * 0.82, c, {1, 1, 1}, x.H * 0.06, true, x.W * 0.92});
}

void dot(Ctx& x) {
    auto* cr = x.cr;
    // Only the exact value "1" lights the dot; a missing field or another word gives the pale one.
    const bool lit = x.arg("lit") == "1";
    const double cx = x.W / 2, cy = x.H / 2, r = std::min(x.W, x.H) * 0.4;
    if (lit) {
        ellipse(cr, cx, cy, r * 1.2, r * 1.2);
        // The glow fades to nothing at 1.2 r, which is 0.48 of the shorter side, so it ends just
        // inside the picture without a hard edge.
        fillPattern(cr, cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r * 1.2), {{0, {1, 1, 0.7}, 1}, {1, {1, 0.8, 0.1}, 0}});
        discFace(cr, cx, cy, r * 0.85, hex("FFEB3B"));
    } else {
        discFace(cr, cx, cy, r * 0.8, hex("FFFFFF").mix(hex("90A4AE"), 0.4));
    }
}

// ---------------------------------------------------------------- particle textures

void spriteStar(Ctx& x) {
    auto* cr = x.cr;
    // Half the width serves as the centre and radius in both directions, so this texture has to be
    // square, as do the glow and the bubble below.
    const double c = x.W / 2;
    cairo_rectangle(cr, 0, 0, x.W, x.H);
    fillPattern(cr, cairo_pattern_create_radial(c, c, 1, c, c, c), {{0, {1, 1, 1}, 0.7}, {1, {1, 1, 1}, 0}});
    star(cr, c, c + 1, c * 0.92, c * 0.4, 5);
    fill(cr, {1, 1, 1});
}

void spriteGlow(Ctx& x) {
    const double c = x.W / 2;
    cairo_rectangle(x.cr, 0, 0, x.W, x.H);
    // The rectangle covers the whole texture, but beyond the last circle the gradient stays fully
    // clear, so the corners do not show.
    fillPattern(x.cr, cairo_pattern_create_radial(c, c, 0, c, c, c), {{0, {1, 1, 1}, 1}, {0.4, {1, 1, 1}, 0.5}, {1, {1, 1, 1}, 0}});
}

void spriteBubble(Ctx& x) {
    auto* cr = x.cr;
    const double c = x.W / 2;
    ellipse(cr, c, c, c * 0.95, c * 0.95);
    // Inside half the radius the bubble is almost clear and it grows dense only near the rim, like
    // a thin film seen from the side.
    fillPattern(cr, cairo_pattern_create_radial(c, c, c * 0.5, c, c, c * 0.95), {{0, {1, 1, 1}, 0.08}, {0.85, {1, 1, 1}, 0.5}, {1, {1, 1, 1}, 0.9}});
    ellipse(cr, c * 0.65, c * 0.6, c * 0.2, c * 0.13);
    fill(cr, {1, 1, 1}, 0.9);
}

void spriteLeaf(Ctx& x) {
    auto* cr = x.cr;
    const double W = x.W, H = x.H;
    cairo_move_to(cr, W * 0.1, H * 0.9);
    cairo_curve_to(cr, W * 0.1, H * 0.3, W * 0.5, H * 0.05, W * 0.92, H * 0.08);
    cairo_curve_to(cr, W * 0.95, H * 0.5, W * 0.6, H * 0.92, W * 0.1, H * 0.9);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1}, 1, true);
    stroke(cr, {0.75, 0.75, 0.75}, 1.5);
    // The vein starts at the stalk and stops short of the tip at 0.75 W, so it does not meet the
    // outline there.
    cairo_move_to(cr, W * 0.1, H * 0.9);
    cairo_line_to(cr, W * 0.75, H * 0.25);
    stroke(cr, {0.7, 0.7, 0.7}, 1.5);
}

using Recipe = std::function<void(Ctx&)>;

// Maps the recipe names used in the catalogue to the functions above; renaming a key breaks the
// asset lines that use it. The table is built on the first call and kept. The small wrappers
// supply what the shared helpers need: entry 0 becomes the key "a" or "1", and letter keys fit
// entries 0 to 25.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"emoji", [](Ctx& x) { entryPicture(x, x.W / 2, x.H / 2, x.W * 0.97, x.H * 0.97); }},
        {"emoji-button",
         [](Ctx& x) {
             buttonFace(x.cr, 2, 2, x.W - 4, x.H - 4, x.H * 0.2, hex("FFF3E0"));
             // The picture sits a little above the middle of the button and takes 0.7 of its size,
             // which leaves the face visible all round.
             entryPicture(x, x.W / 2, x.H * 0.46, x.W * 0.7, x.H * 0.7);
         }},
        {"letter-key", [](Ctx& x) { key(x, std::string(1, static_cast<char>('a' + x.index())), rainbow(x.index())); }},
        {"number-key", [](Ctx& x) { key(x, std::to_string(x.index() + 1), rainbow(x.index())); }},
        {"number-picture", numberPicture},
        {"colour-object", balloon},
        {"colour-button", colourButton},
        {"shape", shape},
        {"name-label", nameLabel},
        {"card", card},
        {"halves-left", [](Ctx& x) { halves(x, true); }},
        {"halves-right", [](Ctx& x) { halves(x, false); }},
        {"round-button", roundFrame},
        {"button", roundButton},
        {"background", scene},
        {"laptop", laptop},
        {"tree", tree},
        {"stone", stone},
        {"owl", owl},
        {"kid", kid},
        {"title", title},
        {"level-card", levelCard},
        {"loading-badge", loadingBadge},
        {"loading-tile", loadingTile},
        {"dot", dot},
        {"sprite-star", spriteStar},
        {"sprite-glow", spriteGlow},
        {"sprite-bubble", spriteBubble},
        {"sprite-leaf", spriteLeaf},
    };
    return table;
}

} // namespace

// Bakes one picture: reads size and squeeze, finds the recipe, lets it draw and saves the result.
// asset.rule must be set, while asset.entry may be null. Problems come out as exceptions before
// the save, so a recipe that fails writes no file.
void bakePicture(const Asset& asset, const std::string& path, Fonts& fonts) {
    const auto size = parseSize(asset.rule->get("size"));
    if (!size) throw std::runtime_error("no size");
    // Without the field nothing is squeezed. With size 1000 x 600 and squeeze 0.8 the recipe gets
    // an area 1250 wide and 600 high to draw in, which ends up in 1000 pixels.
    const double squeeze = std::stod(asset.rule->get("squeeze", "1"));
    // Looked up before the canvas is made, so a wrong recipe name is reported without any drawing.
    auto it = recipes().find(asset.rule->recipe);
    if (it == recipes().end()) throw std::runtime_error("unknown picture recipe " + asset.rule->recipe);
    Canvas canvas(size->width, size->height, squeeze);
    Ctx ctx{canvas, asset, fonts, canvas.cr(), canvas.width(), canvas.height()};
    it->second(ctx);
    // A cairo context remembers its first error and ignores drawing calls after it, so one check
    // at the end covers the whole recipe. Without it a half-drawn picture could be saved as if it
    // were complete.
    if (cairo_status(canvas.cr()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(cairo_status_to_string(cairo_status(canvas.cr())));
    canvas.save(path);
}


} // namespace zuva::bake

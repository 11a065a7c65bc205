/*
 * Gathers the baked PNGs that share an atlas name onto one page per name, and writes a manifest of
 * where each picture landed. bakeAtlases groups the catalogue's pictures, decodes them from the
 * output folder and hands their sizes to packPage, which tries page widths through skyline and
 * keeps the page of least area. The regions come back in the order of the sizes, so one index
 * serves pictures and regions alike when blit copies the pixels. The pictures must be baked before
 * this runs.
 */
#include "atlas.hpp"

#include <png.h>

#include "plat/Skyline.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>

namespace zuva::bake {

namespace {

// Packs the pictures, with their extruded edges, in `order` onto a page `pageWidth` wide.
// Returns the page height, or -1 when something is wider than the page or the page grows past
// the largest side.
int skyline(int pageWidth, const std::vector<const Placed*>& order, std::map<const Placed*, std::pair<int, int>>& at) {
    plat::Skyline sky;
    sky.widen(pageWidth);
    int height = 0;
    for (const Placed* p : order) {
        // The packer sees the grown rectangle: with an extrusion of 2, a picture of 100 by 50 asks
        // for 104 by 54.
        const int w = p->width + 2 * kAtlasExtrude, h = p->height + 2 * kAtlasExtrude;
        const auto spot = sky.place(w, h, kAtlasMaxSide);
        if (!spot) return -1;
        // This is the corner of the grown rectangle; packPage adds the extrusion to reach the
        // picture's own corner.
        at[p] = {spot->x, spot->y};
        height = std::max(height, spot->y + h);
    }
    return height;
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

Rgba readRgba(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
    // Set between the two reads: the first fills in the file's own format, and the second converts
    // to the one asked for here. PNG_IMAGE_SIZE below depends on it too, giving 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    Rgba out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path + ": " + image.message);
    return out;
}

bool opaque(const Rgba& picture) {
    for (size_t i = 3; i < picture.pixels.size(); i += 4)
        if (picture.pixels[i] != 255) return false;
    return true;
}

// Copies the picture to (x, y) and repeats its edge pixels outwards, corners included.
void blit(Rgba& page, const Rgba& picture, int x, int y) {
    const int e = kAtlasExtrude;
    for (int py = -e; py < picture.height + e; ++py) {
        // Clamping makes the border: in a picture 10 high, rows -2 and -1 read row 0, and rows 10
        // and 11 read row 9. The picture must have at least one pixel, and (x, y) must lie at
        // least the extrusion inside the page.
        const int sy = std::clamp(py, 0, picture.height - 1);
        for (int px = -e; px < picture.width + e; ++px) {
            const int sx = std::clamp(px, 0, picture.width - 1);
            const auto* s = &picture.pixels[(static_cast<size_t>(sy) * picture.width + sx) * 4];
            auto* d = &page.pixels[(static_cast<size_t>(y + py) * page.width + (x + px)) * 4];
            std::copy(s, s + 4, d);
        }
    }
}

}  // namespace

// The order holds pointers into `sizes`, which also serve as the keys of `at`, so the vector must
// stay unchanged throughout.
Page packPage(const std::vector<Placed>& sizes) {
    std::vector<const Placed*> order;
    int widest = 0;
    for (const Placed& p : sizes) {
        order.push_back(&p);
        widest = std::max(widest, p.width + 2 * kAtlasExtrude);
    }
    // Tallest first packs a skyline tightly; the name settles ties, so the order never depends on
    // anything but the pictures.
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        if (a->height != b->height) return a->height > b->height;
        if (a->width != b->width) return a->width > b->width;
        return a->name < b->name;
    });
    Page best;
    long bestArea = -1;
    // No page narrower than the widest grown picture can work. If that alone is over
    // kAtlasMaxSide, the loop never runs and the throw below reports it.
    for (int width = widest; width <= kAtlasMaxSide; width += 4) {
        std::map<const Placed*, std::pair<int, int>> at;
        const int height = skyline(width, order, at);
        if (height < 0) continue;
        const long area = static_cast<long>(width) * height;
        // On equal area the earlier, narrower page stays. After 104 by 54 (5616), a page of 108 by
        // 54 (5832) is passed over.
        if (bestArea >= 0 && area >= bestArea) continue;
        bestArea = area;
        best = {width, height, {}};
        for (const Placed& p : sizes)
            best.regions.push_back({p.name, at[&p].first + kAtlasExtrude, at[&p].second + kAtlasExtrude, p.width, p.height});
    }
    if (bestArea < 0) throw std::runtime_error("the pictures do not fit on one atlas page");
    return best;
}

int bakeAtlases(const Catalogue& catalogue, const std::string& out) {
    // Atlases in the order the catalogue first names them, their pictures in catalogue order.
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::string>> members;
    for (const Asset& a : catalogue.expand()) {
        const std::string atlas = a.rule->get("atlas");
        if (atlas.empty() || a.kind() != "png") continue;
        // Must come before the line below, whose operator[] creates the entry and would hide that
        // the name is new.
        if (!members.count(atlas)) names.push_back(atlas);
        members[atlas].push_back(a.name);
    }
    std::ofstream manifest(out + "/atlases.txt", std::ios::binary);
    manifest << "# Picture atlases. page FILE WIDTH HEIGHT, then each picture on it:\n"
             << "# NAME X Y WIDTH HEIGHT OPAQUE (1: no transparent pixel). Every region is extruded by "
             << kAtlasExtrude << " pixels.\n";
    for (const std::string& atlas : names) {
        std::vector<Rgba> pictures;
        std::vector<Placed> sizes;
        for (const std::string& name : members[atlas]) {
            pictures.push_back(readRgba(out + "/" + name));
            sizes.push_back({name, 0, 0, pictures.back().width, pictures.back().height});
        }
        Page page;
        try {
            page = packPage(sizes);
        } catch (const std::exception& e) {
            throw std::runtime_error("atlas " + atlas + ": " + e.what());
        }
        // Zero bytes leave the gaps between regions fully transparent.
        Rgba sheet{page.width, page.height, std::vector<std::uint8_t>(static_cast<size_t>(page.width) * page.height * 4, 0)};
        const std::string file = "atlas_" + atlas + ".png";
        manifest << "page " << file << " " << page.width << " " << page.height << "\n";
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Placed& r = page.regions[i];
            blit(sheet, pictures[i], r.x, r.y);
            manifest << r.name << " " << r.x << " " << r.y << " " << r.width << " " << r.height << " "
                     << (opaque(pictures[i]) ? 1 : 0) << "\n";
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(sheet.width);
        image.height = static_cast<png_uint_32>(sheet.height);
        image.format = PNG_FORMAT_RGBA;
        const std::string path = out + "/" + file;
        if (!png_image_write_to_file(&image, path.c_str(), 0, sheet.pixels.data(), 0, nullptr))
            throw std::runtime_error("cannot write " + path + ": " + image.message);
    }
    // A failed open or an earlier failed write stays recorded in the stream, so this one test
    // covers them all.
    if (!manifest.flush()) throw std::runtime_error("cannot write " + out + "/atlases.txt");
    return static_cast<int>(names.size());
}

}  // namespace zuva::bake

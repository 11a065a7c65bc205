// Picture atlases: the pictures a scene shows together, packed into one page each, so that the
// renderer draws them from one texture and consecutive quads merge into one draw.
#pragma once

#include "catalogue.hpp"

#include <string>
#include <vector>

namespace zuva::bake {

// Every region is extruded by this many pixels (its edge pixels repeated outwards), so that
// linear filtering at a region's edge reads the region's own colour, as it would at the edge of
// a picture of its own.
inline constexpr int kAtlasExtrude = 2;
// The largest page side: what every phone's GPU takes.
inline constexpr int kAtlasMaxSide = 4096;

struct Placed {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // the region, without its extrusion
};

// Places rectangles (each grown by the extrusion on every side) on one page of the least area
// this packer finds, no side over kAtlasMaxSide; the same input gives the same page. Throws when
// they do not fit.
struct Page {
    int width = 0, height = 0;
    std::vector<Placed> regions;  // in the order given
};
Page packPage(const std::vector<Placed>& sizes);

// Packs the pictures marked atlas=NAME (already baked under `out`) into out/atlas_NAME.png and
// writes out/atlases.txt, the manifest the game's loader reads; returns how many pages.
int bakeAtlases(const Catalogue& catalogue, const std::string& out);

}  // namespace zuva::bake

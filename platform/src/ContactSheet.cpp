#include "plat/ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/PngFile.h"

namespace plat {

namespace {

constexpr int kGap = 8;
constexpr int kColumns = 4;

// The size a picture file declares, from its first bytes; false when they do not tell.
bool declaredSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(65536);  // a JPEG's size may stand well into the file
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return pictureSizeFromHeader(head.data(), static_cast<size_t>(in.gcount()), w, h) && w > 0 && h > 0;
}

}  // namespace

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path, int cellWidth,
                       std::string* why) {
    // The layout from the files' headers, then one picture at a time onto the sheet: holding
    // them all decoded at once cost 3.7 MB a picture at 1280 x 720, the autoplay's peak.
    std::vector<std::string> files;
    int cellHeight = 0;
    for (const std::string& p : pictures) {
        int w = 0, h = 0;
        if (!declaredSize(p, w, h)) continue;
        cellHeight = std::max(cellHeight, h * cellWidth / w);
        files.push_back(p);
    }
    if (files.empty()) {
        if (why) *why = "no pictures for the contact sheet";
        return false;
    }
    const int cols = std::min<int>(kColumns, static_cast<int>(files.size()));
    const int rows = (static_cast<int>(files.size()) + cols - 1) / cols;
    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, cols * (cellWidth + kGap) + kGap,
                                                    rows * (cellHeight + kGap) + kGap, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet) {
        if (why) *why = std::string("no surface for the contact sheet (") + SDL_GetError() + ")";
        return false;
    }
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 40, 40, 48, 255));
    for (size_t i = 0; i < files.size(); ++i) {
        SurfacePtr s(IMG_Load(files[i].c_str()));
        if (!s) continue;  // its cell stays empty
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        SDL_Rect to{kGap + col * (cellWidth + kGap), kGap + row * (cellHeight + kGap), cellWidth,
                    s->h * cellWidth / std::max(1, s->w)};
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
        SDL_BlitScaled(s.get(), nullptr, sheet.get(), &to);
    }
    return savePng(sheet.get(), path, why);
}

}  // namespace plat

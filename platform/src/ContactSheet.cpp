#include "plat/ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "plat/sdl/Owned.h"
#include "plat/sdl/PngFile.h"

namespace plat {

namespace {

constexpr int kGap = 8;
constexpr int kColumns = 4;

}  // namespace

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path, int cellWidth,
                       std::string* why) {
    std::vector<SurfacePtr> loaded;
    int cellHeight = 0;
    for (const std::string& p : pictures) {
        SurfacePtr s(IMG_Load(p.c_str()));
        if (!s) continue;
        cellHeight = std::max(cellHeight, s->h * cellWidth / std::max(1, s->w));
        loaded.push_back(std::move(s));
    }
    if (loaded.empty()) {
        if (why) *why = "no pictures for the contact sheet";
        return false;
    }
    const int cols = std::min<int>(kColumns, static_cast<int>(loaded.size()));
    const int rows = (static_cast<int>(loaded.size()) + cols - 1) / cols;
    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, cols * (cellWidth + kGap) + kGap,
                                                    rows * (cellHeight + kGap) + kGap, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet) {
        if (why) *why = std::string("no surface for the contact sheet (") + SDL_GetError() + ")";
        return false;
    }
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 40, 40, 48, 255));
    for (size_t i = 0; i < loaded.size(); ++i) {
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        SDL_Rect to{kGap + col * (cellWidth + kGap), kGap + row * (cellHeight + kGap), cellWidth,
                    loaded[i]->h * cellWidth / std::max(1, loaded[i]->w)};
        SDL_SetSurfaceBlendMode(loaded[i].get(), SDL_BLENDMODE_NONE);
        SDL_BlitScaled(loaded[i].get(), nullptr, sheet.get(), &to);
    }
    return savePng(sheet.get(), path, why);
}

}  // namespace plat

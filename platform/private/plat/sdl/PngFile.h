#pragma once
// Writes a picture as PNG and tells the truth about it. SDL_image does not look at its writes
// (a full disk gives a truncated file and success), so the bytes go through a stream of our
// own that remembers every short write, and the close is checked too. A file that could not
// be written whole is removed: a picture half there must not pass for one.

#include <string>

#include <SDL.h>

namespace plat {

// True when the whole file was written; otherwise false with the reason in `why`.
bool savePng(SDL_Surface* picture, const std::string& path, std::string* why = nullptr);

}  // namespace plat

#pragma once
// A contact sheet: pictures laid out in a grid on one PNG, for a look at many screens at once.

#include <string>
#include <vector>

namespace plat {

// Lays the pictures out four to a row, each scaled to `cellWidth` wide, and writes one PNG.
// Pictures that cannot be read are left out; false with a reason when none can, or when the
// sheet cannot be written.
bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path, int cellWidth,
                       std::string* why);

}  // namespace plat

// What the pack's tests share: the catalogue, where a baked file lies, and the skip for a
// build that does not bake.
#pragma once

#include "catalogue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zuva::bake::test {

inline const Catalogue& catalogue() {
    static const Catalogue cat = loadCatalogue(ZUVA_CATALOGUE);
    return cat;
}

inline std::string path(const std::string& name) { return std::string(ZUVA_ASSET_DIR) + "/" + name; }

} // namespace zuva::bake::test

#define REQUIRE_BAKED()                                                       \
    do {                                                                      \
        if (!ZUVA_ASSETS_BAKED) GTEST_SKIP() << "the asset pack is not baked"; \
    } while (0)

// The asset catalogue, as a careless edit might leave it: it reads, or throws a reason naming
// the line; its checks and its expansion end.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "catalogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto cat = zuva::bake::parseCatalogue(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        (void)cat.check();
        (void)cat.expand();
    } catch (const std::runtime_error&) {
    }
    return 0;
}

#include "eng/RenderTexture.h"

#include <filesystem>

#include "eng/Engine.h"
#include "eng/Node.h"

namespace eng {

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_unique<RenderTexture>(width, height);
}

bool RenderTexture::begin() {
    Renderer* r = Engine::current().renderer();
    capturing_ = r && r->beginCapture(width_, height_);
    drawn_ = false;
    return capturing_;
}

void RenderTexture::visit(Node& node) {
    if (!capturing_) return;
    node.visit(*Engine::current().renderer(), Affine{});
}

void RenderTexture::end() {
    if (!capturing_) return;
    Engine::current().renderer()->endCapture();
    capturing_ = false;
    drawn_ = true;
}

bool RenderTexture::saveToFile(const std::string& file) {
    Engine& e = Engine::current();
    if (!drawn_ || !e.renderer()) {
        e.log("capture: nothing was drawn, no picture saved");
        return false;
    }
    if (e.writablePath().empty()) {
        e.log("capture: no writable folder, no picture saved");
        return false;
    }
    // The name is a bare file name inside the writable folder, never a path out of it.
    if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) {
        e.log("capture: refusing file name '" + file + "'");
        return false;
    }
    std::string dir = e.writablePath();
    if (dir.back() != '/') dir += '/';
    // The writable folder is made on the first save, not before: a game that saves nothing
    // leaves nothing behind.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!e.renderer()->saveCapture(dir + file)) {
        e.log("capture: could not write " + dir + file);
        return false;
    }
    e.observer().onCapture(dir + file);
    return true;
}

}  // namespace eng

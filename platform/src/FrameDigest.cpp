/*
 * Records a frame's draw calls instead of drawing them, hashes them, and works out which parts of
 * the window differ between two frames. A drawing call is stored for replay(), its hash is
 * restarted by begin(), its arguments are fed in through add(), and end() turns its world box into
 * an item of hash and pixel box. Clips are stored and hashed too, but shape the items of later
 * calls rather than giving one of their own. damagedRects() then compares the item lists of two
 * frames and returns the rectangles to repaint.
 */
#include "FrameDigest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {
// Hashed ahead of a call's arguments, so that two kinds of call with the same argument bytes still
// differ.
enum CallTag : uint8_t { PictureCall = 1, TrianglesCall, FillCall, ClearCall, ClipCall, UnclipCall };

constexpr uint64_t kOffsetBasis = 14695981039346656037ull;  // FNV-1a's
// Linear filtering reaches a pixel past a picture's edge, and the renderer rounds its corners
// to whole pixels: a call's box is widened by this much on every side.
constexpr int kBleed = 2;

// Carries on from the value already in `hash`, so data fed in pieces gives the same result as in
// one run, and the order of the bytes counts.
void fnv(uint64_t& hash, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;  // FNV-1a's prime
    }
}

// Boxes that do not meet come out inverted: x from 0 to 10 with x from 20 to 30 gives x0 = 20, x1
// = 10. end() drops such a box by its empty() test.
PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
}  // namespace

// Both hashes take the same bytes, but begin() restarts only itemHash_; hash_ runs on across calls
// and clips.
void FrameDigest::bytes(const void* data, size_t size) {
    fnv(hash_, data, size);
    fnv(itemHash_, data, size);
}

// Must come before a call's first add(): what itemHash_ held until then is lost.
void FrameDigest::begin() {
    itemHash_ = kOffsetBasis;
    // The same call in another clip draws other pixels.
    if (!clips_.empty()) fnv(itemHash_, &clips_.back(), sizeof(PixelBox));
}

// The box has to start at +infinity for the minima and -infinity for the maxima, so that the first
// point sets all four edges.
void FrameDigest::widen(eng::Vec2 p, float (&box)[4]) const {
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
}

void FrameDigest::end(float x0, float y0, float x1, float y1) {
    if (width_ <= 0 || height_ <= 0) return;
    // World units, y up, to the window's pixels, y down.
    const float px0 = x0 * pixelsPerUnit_.x, px1 = x1 * pixelsPerUnit_.x;
    // Flipping y swaps the edges: with a height of 720 and one pixel per unit, y from 100 to 150
    // becomes rows 570 to 620, so the upper edge y1 gives the smaller row.
    const float py0 = static_cast<float>(height_) - y1 * pixelsPerUnit_.y;
    const float py1 = static_cast<float>(height_) - y0 * pixelsPerUnit_.y;
    // An infinite or NaN edge names no pixel, so the call gets no item; hash_ already holds its
    // bytes.
    if (!std::isfinite(px0) || !std::isfinite(px1) || !std::isfinite(py0) || !std::isfinite(py1)) return;
    // Clamped before the cast, because converting a float outside int's range is undefined. An
    // edge at 10.4 becomes 8 here, and one at 20.2 becomes 23 in `hi`.
    const auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e6f, 1e6f)) - kBleed; };
    const auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e6f, 1e6f)) + kBleed; };
    PixelBox box = intersect({lo(std::min(px0, px1)), lo(py0), hi(std::max(px0, px1)), hi(py1)},
                             {0, 0, width_, height_});
    // The innermost clip is enough, since pushClip() has already cut it to those around it.
    if (!clips_.empty()) box = intersect(box, clips_.back());
    // A call wholly outside the window or its clip leaves no item, so a change in it damages
    // nothing.
    if (!box.empty()) items_.push_back({itemHash_, box});
}

void FrameDigest::add(eng::Vec2 v) {
    add(v.x);
    add(v.y);
}

void FrameDigest::add(eng::Color4B c) {
    const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
    bytes(rgba, sizeof rgba);
}

void FrameDigest::add(const eng::Rect& r) {
    add(r.origin);
    add(r.size.width);
    add(r.size.height);
}

// The name and size go in beside the address, because a new texture may be given the address of a
// freed one.
void FrameDigest::add(const eng::Texture* texture) {
    add(reinterpret_cast<uintptr_t>(texture));
    if (!texture) return;
    bytes(texture->getName().data(), texture->getName().size());
    add(texture->getWidth());
    add(texture->getHeight());
}

// Calls go out in the order they came. Textures are kept as pointers only, so they must still be
// alive here.
void FrameDigest::replay(eng::Renderer& renderer) const {
    for (const Call& c : calls_) {
        switch (c.kind) {
            case Call::Picture: renderer.drawTexture(*c.texture, c.corners, c.color, c.blend); break;
            case Call::Triangles:
                renderer.drawTriangles(c.texture, std::span(vertices_).subspan(c.first, c.count), c.blend);
                break;
            case Call::Fill: renderer.fillRect(c.rect, c.color); break;
            case Call::Clear: renderer.clear(c.color, c.rect); break;
            case Call::Clip: renderer.pushClip(c.rect); break;
            case Call::Unclip: renderer.popClip(); break;
        }
    }
}

void FrameDigest::drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                              eng::BlendMode blend) {
    // This reference holds only until calls_ grows again; nothing below appends to it.
    Call& call = calls_.emplace_back(Call::Picture, modulate);
    call.blend = blend;
    call.texture = &texture;
    std::copy(std::begin(corners), std::end(corners), call.corners);
    begin();
    add(PictureCall);
    add(&texture);
    for (const eng::Vec2& c : corners) add(c);
    add(modulate);
    add(blend);
    // A fully transparent picture counts as touching no pixel: it is recorded and hashed but gives
    // no item.
    if (modulate.a == 0) return;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float box[4] = {inf, inf, -inf, -inf};
    for (const eng::Vec2& c : corners) widen(c, box);
    end(box[0], box[1], box[2], box[3]);
}

void FrameDigest::drawTriangles(const eng::Texture* texture, std::span<const eng::Vertex> vertices,
                                eng::BlendMode blend) {
    Call call(Call::Triangles);
    call.blend = blend;
    call.texture = texture;
    // An index rather than a pointer, as vertices_ may move its storage when later calls add to
    // it.
    call.first = vertices_.size();
    call.count = vertices.size();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    calls_.push_back(call);
    begin();
    add(TrianglesCall);
    add(texture);
    add(vertices.size());
    constexpr float inf = std::numeric_limits<float>::infinity();
    float box[4] = {inf, inf, -inf, -inf};
    for (const eng::Vertex& v : vertices) {
        add(v.position);
        add(v.color);
        add(v.uv);
        widen(v.position, box);
    }
    add(blend);
    // Fewer than three vertices make no triangle, and with none at all the box would still be
    // infinite.
    if (vertices.size() >= 3) end(box[0], box[1], box[2], box[3]);
}

void FrameDigest::fillRect(const eng::Rect& rect, eng::Color4B color) {
    Call& call = calls_.emplace_back(Call::Fill, color);
    call.rect = rect;
    begin();
    add(FillCall);
    add(rect);
    add(color);
    if (color.a > 0) end(rect.minX(), rect.minY(), rect.maxX(), rect.maxY());
}

void FrameDigest::clear(eng::Color4B color, const eng::Rect& whole) {
    Call& call = calls_.emplace_back(Call::Clear, color);
    call.rect = whole;
    begin();
    add(ClearCall);
    add(whole);
    add(color);
    // No alpha test here, unlike fillRect(): a clear to alpha 0 still gives an item.
    end(whole.minX(), whole.minY(), whole.maxX(), whole.maxY());
}

void FrameDigest::pushClip(const eng::Rect& rect) {
    calls_.emplace_back(Call::Clip).rect = rect;
    // There is no begin() before this: the bytes count in hash_, and the next drawing call's
    // begin() wipes them from itemHash_.
    add(ClipCall);
    add(rect);
    // As the renderer clips: to whole pixels, within the clip outside it.
    const float x0 = rect.minX() * pixelsPerUnit_.x, x1 = rect.maxX() * pixelsPerUnit_.x;
    const float y0 = static_cast<float>(height_) - rect.maxY() * pixelsPerUnit_.y;
    const float y1 = static_cast<float>(height_) - rect.minY() * pixelsPerUnit_.y;
    const auto round = [](float v) { return static_cast<int>(std::clamp(std::round(v), -1e6f, 1e6f)); };
    PixelBox box{round(std::min(x0, x1)), round(std::min(y0, y1)), round(std::max(x0, x1)), round(std::max(y0, y1))};
    // Each entry is stored already cut to the one below it, so popClip() restores the outer clip
    // by dropping the last.
    if (!clips_.empty()) box = intersect(box, clips_.back());
    clips_.push_back(box);
}

void FrameDigest::popClip() {
    calls_.emplace_back(Call::Unclip);
    add(UnclipCall);
    if (!clips_.empty()) clips_.pop_back();
}

namespace {

// The calls of the two frames' middles (what lies between their common start and end) that are
// not in a longest common subsequence of both: each such call is drawn by one frame only, or
// drawn in another order against the calls around it.
void unmatched(const FrameDigest::Item* a, size_t n, const FrameDigest::Item* b, size_t m, std::vector<PixelBox>& out) {
    // Bounds the table's time and memory; beyond it all the boxes count as changed, which repaints
    // more but misses nothing. It also keeps the lengths within 16 bits, as the shorter side is
    // then at most 1024.
    constexpr size_t kMostCells = size_t{1} << 20;
    if (n == 0 || m == 0 || n * m > kMostCells) {
        for (size_t i = 0; i < n; ++i) out.push_back(a[i].box);
        for (size_t j = 0; j < m; ++j) out.push_back(b[j].box);
        return;
    }
    // lengths[i][j]: the longest common subsequence of a[i..] and b[j..].
    std::vector<uint16_t> lengths((n + 1) * (m + 1), 0);
    // The extra row and column stay zero and stand for an exhausted list, so i + 1 and j + 1 need
    // no bounds test.
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return lengths[i * (m + 1) + j]; };
    // Filled from the end, because each cell needs those after it; the walk below can then go
    // forwards.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[i].hash == b[j].hash ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                              : std::max(at(i + 1, j), at(i, j + 1));
    // Follows one longest common subsequence and puts out what it skips. For P, Q against Q, P it
    // skips P in the first list, matches Q, and puts out P again from the second: P's box alone
    // covers any overlap whose order changed.
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i].hash == b[j].hash) {
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            out.push_back(a[i++].box);
        } else {
            out.push_back(b[j++].box);
        }
    }
    for (; i < n; ++i) out.push_back(a[i].box);
    for (; j < m; ++j) out.push_back(b[j].box);
}

// The boxes gathered into tiles of `tile` pixels and joined: runs of tiles along a row, and a
// run on the row below with the same ends into the same rectangle.
std::vector<PixelBox> joinTiles(const std::vector<PixelBox>& boxes, int tile, int width, int height, long* tiles) {
    // Rounded up, so a partial tile at the right or bottom edge counts: 1280 x 720 in tiles of 256
    // is 5 by 3.
    const int cols = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
    std::vector<uint8_t> dirty(static_cast<size_t>(cols) * rows, 0);
    // x1 and y1 are exclusive, hence the - 1: a box from 0 to 32 marks only the first tile of 32.
    for (const PixelBox& b : boxes)
        for (int r = b.y0 / tile; r <= (b.y1 - 1) / tile && r < rows; ++r)
            for (int c = b.x0 / tile; c <= (b.x1 - 1) / tile && c < cols; ++c) dirty[static_cast<size_t>(r) * cols + c] = 1;
    *tiles = std::count(dirty.begin(), dirty.end(), 1);
    std::vector<PixelBox> out;
    std::vector<size_t> open;  // rectangles that reach the row above
    for (int r = 0; r < rows; ++r) {
        std::vector<size_t> reaching;
        for (int c = 0; c < cols;) {
            if (!dirty[static_cast<size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && dirty[static_cast<size_t>(r) * cols + e]) ++e;
            const int x0 = c * tile, x1 = std::min(width, e * tile), y1 = std::min(height, (r + 1) * tile);
            // Both ends must agree, or the joined rectangle would cover clean tiles. With tiles of
            // 32, columns 1 and 2 dirty in the top two rows give one rectangle, x 32 to 96 and y 0
            // to 64.
            auto same = std::find_if(open.begin(), open.end(), [&](size_t k) { return out[k].x0 == x0 && out[k].x1 == x1; });
            if (same != open.end()) {
                out[*same].y1 = y1;
                reaching.push_back(*same);
            } else {
                out.push_back({x0, r * tile, x1, y1});
                reaching.push_back(out.size() - 1);
            }
            c = e;
        }
        // A rectangle not extended in this row is closed; the same columns dirty further down
        // start a new one.
        open.swap(reaching);
    }
    return out;
}

}  // namespace

// An empty result means that no pixel needs repainting; a single box the size of the window means
// that all do.
std::vector<PixelBox> damagedRects(const std::vector<FrameDigest::Item>& before,
                                   const std::vector<FrameDigest::Item>& now, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    size_t start = 0, endA = before.size(), endB = now.size();
    while (start < endA && start < endB && before[start].hash == now[start].hash) ++start;
    // Stops at `start`, so no item is matched twice: X against X, X leaves the second X as
    // changed.
    while (endA > start && endB > start && before[endA - 1].hash == now[endB - 1].hash) {
        --endA;
        --endB;
    }
    std::vector<PixelBox> changed;
    unmatched(before.data() + start, endA - start, now.data() + start, endB - start, changed);
    if (changed.empty()) return {};
    const PixelBox whole{0, 0, width, height};
    // Each rectangle is a pass over the frame's calls: beyond a few, or over most of the window,
    // one pass over the whole window costs less.
    constexpr size_t kMostRects = 12;
    // Coarser tiles merge nearby changes into fewer rectangles, at the price of more clean pixels
    // repainted.
    for (int tile = 32; tile <= 256; tile *= 2) {
        long tiles = 0;
        std::vector<PixelBox> rects = joinTiles(changed, tile, width, height, &tiles);
        const long all = static_cast<long>((width + tile - 1) / tile) * ((height + tile - 1) / tile);
        // Sixty percent or more dirty: at 1280 x 720 with tiles of 32, that is 552 of 920.
        if (tiles * 10 >= all * 6) break;
        if (rects.size() <= kMostRects) return rects;
    }
    return {whole};
}

}  // namespace plat

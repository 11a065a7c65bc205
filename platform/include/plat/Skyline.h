#pragma once
// Skyline packing of rectangles onto a page whose y runs down: each rectangle goes where its
// bottom ends highest on the page, leftmost on a tie. The page is kept as its skyline, how far
// down it is taken, a run of columns at a time, left to right. Rectangles of many sizes pack
// close this way, in any order. The baker packs its picture atlases with it and the platform
// its glyph pages, so both lay a page out by one rule.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace plat {

class Skyline {
public:
    struct Point {
        int x, y;
    };

    // The page is `width` wide from now on; a page that grew wider gains empty columns on its
    // right. A narrower width changes nothing.
    void widen(int width) {
        const int end = sky_.empty() ? 0 : sky_.back().x + sky_.back().width;
        if (end < width) sky_.push_back({end, 0, width - end});
    }

    // Where a w x h rectangle goes, now taken; nothing when it is wider than the page or would
    // reach past `maxHeight`.
    std::optional<Point> place(int w, int h, int maxHeight) {
        const int width = sky_.empty() ? 0 : sky_.back().x + sky_.back().width;
        int bestY = 0, bestX = -1;
        for (size_t i = 0; i < sky_.size() && sky_[i].x + w <= width; ++i) {
            int y = 0;
            for (size_t j = i; j < sky_.size() && sky_[j].x < sky_[i].x + w; ++j) y = std::max(y, sky_[j].y);
            if (y + h <= maxHeight && (bestX < 0 || y < bestY)) {
                bestY = y;
                bestX = sky_[i].x;
            }
        }
        if (bestX < 0) return std::nullopt;
        // The columns under the rectangle now end below it. It starts where a segment starts,
        // so the segments it covers are that one and the next few, the last maybe in part.
        std::vector<Segment> next;
        next.reserve(sky_.size() + 2);
        const int x0 = bestX, x1 = bestX + w;
        for (const Segment& s : sky_) {
            const int s1 = s.x + s.width;
            if (s1 <= x0 || s.x >= x1) {
                next.push_back(s);
                continue;
            }
            if (s.x == x0) next.push_back({x0, bestY + h, w});
            if (s1 > x1) next.push_back({x1, s.y, s1 - x1});
        }
        // Neighbours at the same depth become one.
        sky_.clear();
        for (const Segment& s : next) {
            if (!sky_.empty() && sky_.back().y == s.y && sky_.back().x + sky_.back().width == s.x)
                sky_.back().width += s.width;
            else
                sky_.push_back(s);
        }
        return Point{bestX, bestY};
    }

private:
    struct Segment {
        int x, y, width;
    };
    std::vector<Segment> sky_;
};

}  // namespace plat

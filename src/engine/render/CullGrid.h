// Renderers that hold still, filed by the cells of a uniform grid over world x and y that their
// bounds cover, so culling looks only at those near a camera's view. A renderer too large for a
// reasonable number of cells is kept on a list that every query returns.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"

namespace sky {

class Renderer;

class CullGrid {
public:
    static constexpr float kCellSize = 16;    // world units
    static constexpr int kMaxCells = 256;     // per renderer; past it, the always-returned list

    // bounds must be finite, min <= max; layer is the renderer's object's.
    void Insert(Renderer* r, const Bounds& bounds, int layer);
    void Erase(Renderer* r);
    bool Holds(const Renderer* r) const;
    std::size_t size() const { return count_; }
    // The greatest z of any bounds inserted since the grid was last empty.
    float maxZ() const { return maxZ_; }
    // A bit for every layer inserted since the grid was last empty (all for one outside 0..31).
    int layers() const { return layers_; }

    // Calls f(renderer) for every renderer whose cells meet the box from lo to hi in x and y; a
    // renderer in several cells may be reported more than once. A box that is not finite, or
    // that covers more cells than the grid holds, reports everything.
    template <class F>
    void Query(Vec2 lo, Vec2 hi, F&& f) const;
    template <class F>
    void ForEach(F&& f) const {
        for (auto& [key, cell] : cells_)
            for (Renderer* r : cell) f(r);
        for (Renderer* r : oversize_) f(r);
    }

private:
    static std::uint64_t Key(int x, int y) { return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y); }
    static int CellOf(float v);
    std::unordered_map<std::uint64_t, std::vector<Renderer*>> cells_;
    std::vector<Renderer*> oversize_;
    std::size_t count_ = 0;
    float maxZ_ = -1e30f;
    int layers_ = 0;
};

template <class F>
void CullGrid::Query(Vec2 lo, Vec2 hi, F&& f) const {
    if (count_ == 0) return;
    const bool finite = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y);
    if (!finite) return ForEach(f);
    const int x0 = CellOf(lo.x), x1 = CellOf(hi.x), y0 = CellOf(lo.y), y1 = CellOf(hi.y);
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > double(cells_.size())) return ForEach(f);
    for (Renderer* r : oversize_) f(r);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (auto it = cells_.find(Key(x, y)); it != cells_.end())
                for (Renderer* r : it->second) f(r);
}

}  // namespace sky

#include "engine/render/CullGrid.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace sky {

int CullGrid::CellOf(float v) {
    // Clamped so a far-flung box still names real cells (and no conversion overflows).
    return int(std::clamp(std::floor(double(v) / kCellSize), -1.0e9, 1.0e9));
}

void CullGrid::Insert(Renderer* r, const Bounds& b, int layer) {
    if (r->inGrid_) Erase(r);
    int* c = r->cells_;
    c[0] = CellOf(b.min.x), c[1] = CellOf(b.max.x), c[2] = CellOf(b.min.y), c[3] = CellOf(b.max.y);
    if (double(c[1] - c[0] + 1) * double(c[3] - c[2] + 1) > kMaxCells) {
        c[0] = 1, c[1] = 0;
        oversize_.push_back(r);
    } else {
        for (int x = c[0]; x <= c[1]; ++x)
            for (int y = c[2]; y <= c[3]; ++y) cells_[Key(x, y)].push_back(r);
    }
    r->inGrid_ = true;
    maxZ_ = std::max(maxZ_, b.max.z);
    layers_ |= layer >= 0 && layer < 32 ? int(1u << unsigned(layer)) : -1;
    ++count_;
}

void CullGrid::Erase(Renderer* r) {
    if (!r->inGrid_) return;
    auto drop = [r](std::vector<Renderer*>& list) {
        auto it = std::find(list.begin(), list.end(), r);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    const int* c = r->cells_;
    if (c[0] > c[1]) {
        drop(oversize_);
    } else {
        for (int x = c[0]; x <= c[1]; ++x)
            for (int y = c[2]; y <= c[3]; ++y)
                if (auto it = cells_.find(Key(x, y)); it != cells_.end()) drop(it->second);
    }
    r->inGrid_ = false;
    // Emptied cells stay until the grid is empty (a scene torn down), so taking renderers out one
    // by one frees nothing on the way.
    if (--count_ == 0) {
        cells_.clear();
        maxZ_ = -1e30f, layers_ = 0;
    }
}

bool CullGrid::Holds(const Renderer* r) const { return r->inGrid_; }

}  // namespace sky

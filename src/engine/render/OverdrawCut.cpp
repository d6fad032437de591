/*
 * Decides, for shapes in drawing order, which are drawn whole, dropped or cut into pieces. Cut
 * first collects the large opaque upright boxes as covers, then tests each shape against the
 * covers drawn after it, using Subtract to carve upright ones. UprightBox and ScissorBox give the
 * boxes this works on, and PieceCorners turns a resulting piece back into a textured quad.
 */
#include "engine/render/OverdrawCut.h"

#include <algorithm>

namespace sky {
namespace {

// Appends what is left of `piece` outside `hole`: up to four boxes whose edges are the hole's own
// coordinates, so they meet the hole's shape without gap or overlap.
void Subtract(const ScreenBox& piece, const ScreenBox& hole, std::vector<ScreenBox>& out) {
    if (!piece.Overlaps(hole)) {
        out.push_back(piece);
        return;
    }
    // The bands above and below take the piece's full width, so the side boxes are limited to the
    // rows shared with the hole. Piece 0,0–10,10 with hole 2,3–6,7 leaves areas 30, 30, 8 and 16,
    // which is 100 less the hole's 16.
    const float top = std::max(piece.y0, hole.y0);
    const float bottom = std::min(piece.y1, hole.y1);
    if (hole.y0 > piece.y0) out.push_back({piece.x0, piece.y0, piece.x1, hole.y0});
    if (hole.y1 < piece.y1) out.push_back({piece.x0, hole.y1, piece.x1, piece.y1});
    if (hole.x0 > piece.x0) out.push_back({piece.x0, top, hole.x0, bottom});
    if (hole.x1 < piece.x1) out.push_back({hole.x1, top, piece.x1, bottom});
}

}  // namespace

std::span<const OverdrawCut::Kept> OverdrawCut::Cut(std::span<const Shape> shapes) {
    covers_.clear();
    kept_.assign(shapes.size(), Kept{});
    pieces_.clear();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (!s.opaque || !s.upright) continue;
        ScreenBox box = s.bounds;
        if (s.scissor)
            box = {std::max(box.x0, s.scissor->x0), std::max(box.y0, s.scissor->y0), std::min(box.x1, s.scissor->x1),
                   std::min(box.y1, s.scissor->y1)};
        // The area is measured after the scissor, as only the visible part can hide anything.
        // Covers are added in ascending shape order, which the second loop relies on to move
        // `later` forward only.
        if (!box.Empty() && (box.x1 - box.x0) * (box.y1 - box.y0) >= kMinCoverArea) covers_.push_back({box, i});
    }
    std::size_t later = 0;  // the first cover drawn after the current shape
    for (std::size_t i = 0; i < shapes.size() && later < covers_.size(); ++i) {
        while (later < covers_.size() && covers_[later].shape <= i) ++later;
        const ScreenBox& bounds = shapes[i].bounds;
        bool hidden = false, overlapped = false;
        for (std::size_t j = later; j < covers_.size() && !hidden; ++j) {
            hidden = covers_[j].box.Contains(bounds);
            overlapped = overlapped || covers_[j].box.Overlaps(bounds);
        }
        // One cover must contain the bounds by itself here; several that hide a shape only
        // together are found by the cutting below, for upright shapes.
        if (hidden) {
            kept_[i].keep = Keep::Hidden;
            continue;
        }
        if (!overlapped || !shapes[i].upright) continue;
        work_.assign(1, bounds);
        for (std::size_t j = later; j < covers_.size() && work_.size() <= kMaxPieces; ++j) {
            if (!covers_[j].box.Overlaps(bounds)) continue;
            cut_.clear();
            for (const ScreenBox& p : work_) Subtract(p, covers_[j].box, cut_);
            work_.swap(cut_);
        }
        // Leaving the entry untouched keeps its default, Whole.
        if (work_.size() > kMaxPieces) continue;
        // `first` is taken before the insert below, so it points at this shape's first piece.
        kept_[i] = {work_.empty() ? Keep::Hidden : Keep::Pieces, static_cast<std::uint32_t>(pieces_.size()),
                    static_cast<std::uint32_t>(work_.size())};
        pieces_.insert(pieces_.end(), work_.begin(), work_.end());
    }
    return kept_;
}

ScreenBox OverdrawCut::ScissorBox(float x, float y, float w, float h) {
    // Position and size are truncated separately: x 10.7 with width 5.6 spans 10 to 15, not 16.
    // The clamp keeps large values within what the integer cast can hold.
    auto whole = [](float v) { return static_cast<float>(static_cast<std::int32_t>(std::clamp(v, -1.0e6f, 1.0e6f))); };
    return {whole(x), whole(y), whole(x) + whole(w), whole(y) + whole(h)};
}

std::optional<ScreenBox> OverdrawCut::UprightBox(const glm::vec2 corners[4]) {
    ScreenBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int k = 1; k < 4; ++k)
        box = {std::min(box.x0, corners[k].x), std::min(box.y0, corners[k].y), std::max(box.x1, corners[k].x),
               std::max(box.y1, corners[k].y)};
    unsigned seen = 0;
    for (int k = 0; k < 4; ++k) {
        const bool onX = corners[k].x == box.x0 || corners[k].x == box.x1;
        const bool onY = corners[k].y == box.y0 || corners[k].y == box.y1;
        if (!onX || !onY) return std::nullopt;
        // Each corner sets the bit for its place in the box, so all four bits mean four different
        // corners. A repeated corner leaves a bit clear and the shape is refused.
        seen |= 1u << ((corners[k].x == box.x1 ? 1 : 0) + (corners[k].y == box.y1 ? 2 : 0));
    }
    if (seen != 0xFu || box.Empty()) return std::nullopt;
    return box;
}

// Expects `whole` as UprightBox made it from these corners: the exact comparisons and the
// divisions by its sides depend on that.
void OverdrawCut::PieceCorners(const glm::vec2 corners[4], const glm::vec2 uvs[4], const ScreenBox& whole,
                               const ScreenBox& piece, glm::vec2 positions[4], glm::vec2 pieceUvs[4]) {
    glm::vec2 uvAt[2][2];
    // Sorts the texture coordinates by side of the box, so mirrored quads and any starting corner
    // work alike.
    for (int k = 0; k < 4; ++k) uvAt[corners[k].x == whole.x1 ? 1 : 0][corners[k].y == whole.y1 ? 1 : 0] = uvs[k];
    auto mix = [](glm::vec2 a, glm::vec2 b, float f) { return a * (1.0f - f) + b * f; };
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 p{corners[k].x == whole.x0 ? piece.x0 : piece.x1, corners[k].y == whole.y0 ? piece.y0 : piece.y1};
        // In a quad spanning x 0 to 10, a piece from 2 to 6 gets fractions 0.2 and 0.6, and so the
        // same share of the texture range.
        const float fx = (p.x - whole.x0) / (whole.x1 - whole.x0);
        const float fy = (p.y - whole.y0) / (whole.y1 - whole.y0);
        positions[k] = p;
        pieceUvs[k] = mix(mix(uvAt[0][0], uvAt[1][0], fx), mix(uvAt[0][1], uvAt[1][1], fx), fy);
    }
}

}  // namespace sky

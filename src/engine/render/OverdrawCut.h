// Overdraw cut: which parts of a frame's shapes later opaque pictures hide. A software rasteriser
// pays for every pixel of every shape, so a sky behind hills and ground should be drawn only
// where it shows. Works on screen boxes alone, so the GL backend and the benchmark's bare-GL
// floor cut the same frame the same way.
//
// An upright quad (a picture neither turned nor sheared) that a later opaque upright quad covers
// is cut into the pieces that still show, along the covering quad's exact edges, so pieces and
// cover meet without gap or overlap; any other shape is dropped only when wholly covered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace sky {

struct ScreenBox {
    float x0, y0, x1, y1;
    bool Empty() const { return !(x0 < x1 && y0 < y1); }
    bool Contains(const ScreenBox& b) const { return x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1; }
    bool Overlaps(const ScreenBox& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

class OverdrawCut {
public:
    // One shape of the frame, in drawing order.
    struct Shape {
        ScreenBox bounds;                  // of every vertex
        bool upright = false;              // an upright quad filling `bounds`
        bool opaque = false;               // drawn without blending
        std::optional<ScreenBox> scissor;  // where it can show, in whole pixels
    };
    enum class Keep : std::uint8_t { Whole, Hidden, Pieces };
    struct Kept {
        Keep keep = Keep::Whole;
        std::uint32_t first = 0, count = 0;  // its pieces in pieces()
    };

    // Opaque quads smaller than this (in pixels) are not worth cutting other shapes around.
    static constexpr float kMinCoverArea = 64.0f * 64.0f;
    // A quad cut into more pieces than this is drawn whole: the pieces would cost more than the pixels.
    static constexpr std::size_t kMaxPieces = 16;

    // What to keep of each shape; the result holds until the next call.
    std::span<const Kept> Cut(std::span<const Shape> shapes);
    std::span<const ScreenBox> pieces() const { return pieces_; }

    // Fills in the box of `count` points (`point(k)` the k-th, a glm::vec2) and, for a quad given
    // as the triangle list 0 1 2, 0 2 3, whether it is upright.
    template <class PointAt>
    static void Measure(Shape& shape, std::uint32_t count, bool quad, PointAt point) {
        shape.upright = false;
        if (quad && count == 6) {
            const glm::vec2 corners[4] = {point(0u), point(1u), point(2u), point(5u)};
            if (auto box = UprightBox(corners)) {
                shape.bounds = *box;
                shape.upright = true;
                return;
            }
        }
        glm::vec2 lo = point(0u), hi = lo;
        for (std::uint32_t k = 1; k < count; ++k) {
            const glm::vec2 p = point(k);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        shape.bounds = {lo.x, lo.y, hi.x, hi.y};
    }

    // The pixels a clip rect lets through, cut to whole pixels as a GL scissor takes it.
    static ScreenBox ScissorBox(float x, float y, float w, float h);
    // The four corners of an upright quad (two distinct x and y values, one corner at each
    // pairing) as its box, or nothing for any other shape.
    static std::optional<ScreenBox> UprightBox(const glm::vec2 corners[4]);
    // The corners of a piece of an upright quad in the quad's own corner order, with the texture
    // coordinates the whole quad has there (`corners` and `uvs` as the quad came, `whole` its box).
    static void PieceCorners(const glm::vec2 corners[4], const glm::vec2 uvs[4], const ScreenBox& whole,
                             const ScreenBox& piece, glm::vec2 positions[4], glm::vec2 pieceUvs[4]);

private:
    struct Cover {
        ScreenBox box;
        std::size_t shape;
    };
    std::vector<Cover> covers_;
    std::vector<Kept> kept_;
    std::vector<ScreenBox> pieces_, work_, cut_;
};

}  // namespace sky

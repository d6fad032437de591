// Draws one piece of SVG art as a flat quad through its object's transform (position, rotation,
// scale and the parent chain), projected by each camera that sees it. The art is rasterised at
// the size it covers on screen (exactly while that size holds, in the texture cache's buckets
// while it changes), so it stays sharp at any zoom and a far background layer costs only the
// pixels it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace sky {

class SpriteRenderer final : public Renderer {
    SKY_COMPONENT(SpriteRenderer)
public:
    // Changing sprite, size, pivot or flips of a renderer in a running scene: call BoundsChanged()
    // after, so culling sees the new shape (see Renderer::boundsFollowPlacement).
    // Resource path of an SVG under resources/ without the extension, e.g. "Textures/Plane/body_red".
    std::string sprite;
    Color color = Color::White();  // tint; alpha fades the whole picture
    // World units before the object's scale. 0 on both axes: the SVG's natural size at 100 pixels
    // per unit; 0 on one axis: that axis follows the other by the SVG's aspect ratio.
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};  // the point on the object's origin, 0..1 from the picture's bottom-left
    bool flipX = false;
    bool flipY = false;

    static constexpr float kPixelsPerUnit = 100;

    void Fields(FieldVisitor& v) override;

    // The SVG file of a resource path (resources/<path>.svg), if there is one.
    static std::optional<std::string> FindArt(World& world, const std::string& path);

    // The picture's width and height in the object's local units; zero when the art is missing.
    Vec2 localSize() const;
    Bounds worldBounds() const override;
    bool boundsFollowPlacement() const override { return true; }
    void Draw(RenderContext& context) override;
    // Off screen it lets go of a bucketed texture, which the texture cache keeps for a while
    // among the pictures kept for later; a steady picture's exact one is kept.
    void OnBecameInvisible() override;

private:
    // World corners: top-left, top-right, bottom-right, bottom-left of the picture (unflipped).
    void WorldCorners(Vec3 out[4]) const;
    // Finds the file and its natural size once per sprite path (a missing one logs once).
    void Resolve() const;

    mutable std::string resolvedSprite_;
    mutable bool resolved_ = false;
    mutable std::string file_;      // empty when missing
    mutable Vec2 naturalSize_{0};   // CSS pixels
    // worldBounds as last worked out, and what it was worked out from.
    mutable Bounds bounds_;
    mutable std::uint64_t boundsStamp_ = 0;
    mutable Vec2 boundsSize_{0}, boundsPivot_{0};
    mutable std::string boundsSprite_;
    mutable bool boundsKnown_ = false;
    // The texture last drawn and the grid it was asked at, so a steady sprite skips the cache
    // look-up; the size last asked and for how many frames it has held.
    TextureHandle texture_;
    std::string textureFile_;
    int textureW_ = 0, textureH_ = 0;
    bool textureExact_ = false;
    int askedW_ = 0, askedH_ = 0;
    int sizeHeld_ = 0;
    bool resized_ = false;  // drawn at more than one size
};

}  // namespace sky

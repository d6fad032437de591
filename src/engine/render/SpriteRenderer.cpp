#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/render/DeviceBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/ResourceStore.h"
#include "engine/render/TextureCache.h"

namespace sky {
namespace {

// The SVG's own size when no device is there to ask (headless visibility-only worlds): parsed
// once per file and world when the world has a resource store to remember it in.
std::optional<Vec2> ParseNaturalSize(const std::string& file, ResourceStore* store) {
    if (store)
        if (auto it = store->svgSizes.find(file); it != store->svgSizes.end()) return it->second;
    std::string why;
    std::optional<Vec2> result = TextureCache::ReadSvgSize(file, why);
    if (!result) Log::Error("SpriteRenderer: " + why);
    if (store) store->svgSizes.emplace(file, result);
    return result;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a) - Vec2(b)); }

constexpr float kSizeSlack = 0.01f;
// Frames (a second) a size must hold before the picture is rasterised at exactly that size, so
// a slow tween does not rasterise every few frames.
constexpr int kSteadyFrames = 60;
// Pictures covering fewer pixels stay in buckets: their pixels cost little to filter, and many
// small props share a texture per bucket.
constexpr int kExactFrom = 256 * 256;

// An upright picture whose texture has as many texels as it covers pixels (give or take one)
// is laid on whole pixels, one texel on each: drawn sharp and cheaply, moved by under half a
// pixel. Its right and bottom edges stay at or beyond where they fell, so pictures laid edge to
// edge never open a seam. Anything turned or further off keeps its exact corners.
void SnapToPixels(glm::vec2 corners[4]) {
    ScreenRect rect;
    if (!AxisAlignedQuad(corners, rect)) return;
    const float x0 = std::round(rect.x), y0 = std::round(rect.y);
    const float x1 = x0 + std::ceil(rect.w - kSizeSlack), y1 = y0 + std::ceil(rect.h - kSizeSlack);
    if (x1 < std::round(rect.x + rect.w) || y1 < std::round(rect.y + rect.h)) return;
    const float midX = rect.x + rect.w * 0.5f, midY = rect.y + rect.h * 0.5f;
    for (int i = 0; i < 4; ++i) corners[i] = {corners[i].x < midX ? x0 : x1, corners[i].y < midY ? y0 : y1};
}

}  // namespace

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("size", size);
    v.Field("pivot", pivot);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
}

std::optional<std::string> SpriteRenderer::FindArt(World& w, const std::string& path) {
    std::optional<std::filesystem::path> found;
    if (auto* store = w.GetSystem<ResourceStore>()) {
        found = store->FindFile(path, {".svg"});
    } else if (ResourceStore::IsSafePath(path)) {
        auto file = ResourceStore::DefaultContentDir() / "resources" / (path + ".svg");
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) found = file;
    }
    if (!found) return std::nullopt;
    return found->string();
}

void SpriteRenderer::Resolve() const {
    if (resolved_ && resolvedSprite_ == sprite) return;
    resolved_ = true;
    resolvedSprite_ = sprite;
    file_.clear();
    naturalSize_ = Vec2(0);
    if (sprite.empty()) return;
    World& w = world();
    std::optional<std::string> found = FindArt(w, sprite);
    if (!found) {
        Log::Warning("SpriteRenderer on " + gameObject()->name() + ": no art " + sprite);
        return;
    }
    std::optional<Vec2> natural;
    auto* rs = w.GetSystem<RenderSystem>();
    if (rs && rs->device()) natural = rs->device()->Textures().SvgNaturalSize(*found);
    else natural = ParseNaturalSize(*found, w.GetSystem<ResourceStore>());
    if (!natural) return;  // broken file; the log has said why
    file_ = *found;
    naturalSize_ = *natural;
}

Vec2 SpriteRenderer::localSize() const {
    Vec2 s = glm::max(size, Vec2(0));
    if (s.x > 0 && s.y > 0) return s;
    Resolve();
    if (naturalSize_.x <= 0 || naturalSize_.y <= 0) return s;
    if (s.x > 0) return {s.x, s.x * naturalSize_.y / naturalSize_.x};
    if (s.y > 0) return {s.y * naturalSize_.x / naturalSize_.y, s.y};
    return naturalSize_ / kPixelsPerUnit;
}

void SpriteRenderer::WorldCorners(Vec3 out[4]) const {
    Vec2 s = localSize();
    float left = -pivot.x * s.x, right = left + s.x;
    float bottom = -pivot.y * s.y, top = bottom + s.y;
    glm::mat4 m = gameObject()->localToWorld();
    const Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0, 1));
}

Bounds SpriteRenderer::worldBounds() const {
    const std::uint64_t stamp = gameObject()->placementStamp();
    if (boundsKnown_ && stamp == boundsStamp_ && size == boundsSize_ && pivot == boundsPivot_ && sprite == boundsSprite_)
        return bounds_;
    Vec3 c[4];
    WorldCorners(c);
    Bounds b{c[0], c[0]};
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    bounds_ = b;
    boundsStamp_ = stamp;
    boundsSize_ = size;
    boundsPivot_ = pivot;
    boundsSprite_ = sprite;
    boundsKnown_ = true;
    return b;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    Resolve();
    if (file_.empty() || color.a <= 0) return;
    Vec3 world[4];
    WorldCorners(world);
    Vec3 screen[4];
    for (int i = 0; i < 4; ++i) {
        screen[i] = ctx.ToScreen(world[i]);
        if (!ctx.InFront(screen[i])) return;  // reaching behind the camera: nothing sensible to show
    }
    // The picture's size on screen along its own edges (it may be turned or skewed).
    float w = std::max(Distance(screen[0], screen[1]), Distance(screen[3], screen[2]));
    float h = std::max(Distance(screen[0], screen[3]), Distance(screen[1], screen[2]));
    if (!(w >= 0.5f || h >= 0.5f)) return;
    const int limit = ctx.device.MaxTextureSize();
    // A hair under a whole pixel counts as that pixel, so float noise in a steady size never
    // flips it between two grids.
    const int pw = std::clamp(int(std::ceil(w - kSizeSlack)), 1, limit);
    const int ph = std::clamp(int(std::ceil(h - kSizeSlack)), 1, limit);
    // Exactly while the size holds, so a steady picture is drawn one texel per pixel; in buckets
    // while it changes (a zoom, a scaling tween), so it is not rasterised every frame.
    if (pw != askedW_ || ph != askedH_) {
        resized_ = askedW_ != 0;
        sizeHeld_ = resized_ ? 0 : kSteadyFrames;  // the first size counts as steady
        askedW_ = pw;
        askedH_ = ph;
    } else if (sizeHeld_ < kSteadyFrames) {
        ++sizeHeld_;
    }
    const bool steady = sizeHeld_ >= kSteadyFrames;
    // Small pictures stay in buckets; once resized (a zoom, a tween), a bucket near above serves.
    const auto fit = steady && pw * ph >= kExactFrom ? TextureCache::Fit::Exact : TextureCache::Fit::Near;
    const int gw = TextureCache::GridSide(pw, fit), gh = TextureCache::GridSide(ph, fit);
    // Once resized, the texture in hand serves as long as it is not too small or too large: a
    // pulsing picture keeps the largest it has had.
    const bool keep = texture_ && texture_->Valid() && textureFile_ == file_ &&
                      (fit == TextureCache::Fit::Near ? TextureCache::Serves({textureW_, textureH_}, {pw, ph})
                                                      : gw == textureW_ && gh == textureH_);
    if (!keep) {
        texture_ = ctx.device.Textures().GetSvg(file_, pw, ph, fit);
        textureFile_ = file_;
        textureExact_ = fit == TextureCache::Fit::Exact;
        // A near texture may be larger than asked (smaller only when held to the screen or flat).
        const bool near = texture_ && fit == TextureCache::Fit::Near;
        textureW_ = near ? std::max(texture_->Width(), gw) : gw;
        textureH_ = near ? std::max(texture_->Height(), gh) : gh;
    }
    if (!texture_) return;
    UvRect uv;
    if (flipX) std::swap(uv.min.x, uv.max.x);
    if (flipY) std::swap(uv.min.y, uv.max.y);
    glm::vec2 corners[4] = {Vec2(screen[0]), Vec2(screen[1]), Vec2(screen[2]), Vec2(screen[3])};
    if (fit == TextureCache::Fit::Exact && texture_->Width() == pw && texture_->Height() == ph) SnapToPixels(corners);
    ctx.device.DrawTexture(texture_, corners, uv, {color.r, color.g, color.b, color.a});
}

void SpriteRenderer::OnBecameInvisible() {
    if (!textureExact_) texture_.reset();
}

SKY_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace sky

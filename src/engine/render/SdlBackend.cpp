// The software fallback: SDL's own renderer, on a window or on a picture in memory.
//
// SDL fills textured triangles slowly and draws axis-aligned rectangle copies with its blitters,
// which are several times faster; so upright sprites, labels and panels go as rectangle copies,
// and only turned or skewed shapes take the triangle filler.
#include "engine/render/DeviceBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// The software renderer reports no limit; this keeps a bad request from eating all memory.
constexpr int kSoftwareTextureLimit = 8192;
// The software renderer allocates by a shape's on-screen bounds before clipping (a large quad
// becomes a scaled copy through a temporary picture of its full size), so shapes are cut to a
// thin band around the target first.
constexpr float kGuardBand = 8.0f;
// SDL's software triangle filler overflows its texture arithmetic on large textured triangles
// (and then reads far outside the picture); below this edge length in pixels it is safe.
constexpr float kMaxTexturedEdge = 256.0f;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(glm::vec4 c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

RenderVertex Midpoint(const RenderVertex& a, const RenderVertex& b) {
    return {(a.position + b.position) * 0.5f, (a.colour + b.colour) * 0.5f, (a.uv + b.uv) * 0.5f};
}

// Halves a triangle at its longest edge until every edge is short enough.
void Subdivide(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, int depth,
               std::vector<RenderVertex>& out) {
    const float ab = glm::length(b.position - a.position);
    const float bc = glm::length(c.position - b.position);
    const float ca = glm::length(a.position - c.position);
    const float longest = std::max({ab, bc, ca});
    if (longest <= kMaxTexturedEdge || depth >= 16) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    if (longest == ab) {
        RenderVertex m = Midpoint(a, b);
        Subdivide(a, m, c, depth + 1, out);
        Subdivide(m, b, c, depth + 1, out);
    } else if (longest == bc) {
        RenderVertex m = Midpoint(b, c);
        Subdivide(a, b, m, depth + 1, out);
        Subdivide(a, m, c, depth + 1, out);
    } else {
        RenderVertex m = Midpoint(c, a);
        Subdivide(a, b, m, depth + 1, out);
        Subdivide(m, b, c, depth + 1, out);
    }
}

class SdlTexture final : public BackendTexture {
public:
    SdlTexture(SDL_Texture* t, int w, int h) : texture(t), width(w), height(h) {}
    ~SdlTexture() override { SDL_DestroyTexture(texture); }
    SDL_Texture* texture;
    int width;
    int height;
};

class SdlBackend final : public DeviceBackend {
public:
    ~SdlBackend() override {
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }

    bool Init(SDL_Window* window, int width, int height, bool vsync) {
        window_ = window;
        if (window == nullptr) {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface_ == nullptr) {
                Log::Error(std::string("RenderDevice: cannot make the offscreen picture: ") + SDL_GetError());
                return false;
            }
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
        } else {
            Uint32 flags = SDL_RENDERER_ACCELERATED;
            if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
            renderer_ = SDL_CreateRenderer(window, -1, flags);
            if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot make the software renderer: ") + SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            int limit = std::min(info.max_texture_width, info.max_texture_height);
            maxTextureSize_ = limit > 0 ? std::min(limit, kSoftwareTextureLimit) : kSoftwareTextureLimit;
            if (info.name != nullptr) name_ = std::string("software (") + info.name + ")";
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }

    const char* Name() const override { return "software"; }
    glm::ivec2 Size() const override {
        if (surface_ != nullptr) return {surface_->w, surface_->h};
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {w, h};
    }
    int MaxTextureSize() const override { return maxTextureSize_; }
    float GuardBand() const override { return kGuardBand; }

    void Begin(glm::vec4 clearColour) override {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_Color c = ToSdl(clearColour);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
    void End() override {
        if (window_ != nullptr) SDL_RenderPresent(renderer_);
        else SDL_RenderFlush(renderer_);
    }
    bool ReadPixels(std::vector<std::uint32_t>& out) override {
        glm::ivec2 size = Size();
        out.resize(static_cast<std::size_t>(size.x) * size.y);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), size.x * 4) != 0) {
            Log::Error(std::string("RenderDevice: cannot read pixels: ") + SDL_GetError());
            return false;
        }
        return true;
    }

    std::unique_ptr<BackendTexture> CreateTexture(int width, int height, const std::uint32_t* argb,
                                                  int pitchBytes) override {
        SDL_Texture* native =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (native == nullptr) {
            Log::Error(std::string("RenderDevice: cannot make a texture: ") + SDL_GetError());
            return nullptr;
        }
        if (SDL_UpdateTexture(native, nullptr, argb, pitchBytes) != 0) {
            Log::Error(std::string("RenderDevice: cannot fill a texture: ") + SDL_GetError());
            SDL_DestroyTexture(native);
            return nullptr;
        }
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(native, SDL_ScaleModeLinear);
        return std::make_unique<SdlTexture>(native, width, height);
    }

    bool DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                       BackendTexture* texture) override {
        if (texture != nullptr) {
            bool large = false;
            const std::size_t n = indices.empty() ? vertices.size() : indices.size();
            auto at = [&](std::size_t i) -> const RenderVertex& {
                return vertices[indices.empty() ? i : static_cast<std::size_t>(indices[i])];
            };
            for (std::size_t t = 0; t + 2 < n && !large; t += 3)
                for (int k = 0; k < 3; ++k)
                    if (glm::length(at(t + k).position - at(t + (k + 1) % 3).position) > kMaxTexturedEdge)
                        large = true;
            if (large) {
                subdivided_.clear();
                for (std::size_t t = 0; t + 2 < n; t += 3) Subdivide(at(t), at(t + 1), at(t + 2), 0, subdivided_);
                vertices = subdivided_;
                indices = {};
            }
        }
        sdlVertices_.clear();
        sdlVertices_.reserve(vertices.size());
        // The filler takes texel floor(uv * size) and reads past the picture at uv 1; keep uvs
        // within its last texel.
        glm::vec2 uvMax(1.0f);
        if (texture != nullptr) {
            const auto* t = static_cast<SdlTexture*>(texture);
            uvMax = {1.0f - 0.5f / static_cast<float>(t->width), 1.0f - 0.5f / static_cast<float>(t->height)};
        }
        for (const RenderVertex& v : vertices) {
            const glm::vec2 uv = glm::clamp(v.uv, glm::vec2(0.0f), uvMax);
            sdlVertices_.push_back({{v.position.x, v.position.y}, ToSdl(v.colour), {uv.x, uv.y}});
        }
        SDL_Texture* native = texture ? static_cast<SdlTexture*>(texture)->texture : nullptr;
        return SDL_RenderGeometry(renderer_, native, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()),
                                  indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())) == 0;
    }

    bool DrawQuad(BackendTexture& texture, const glm::vec2 corners[4], UvRect uv, glm::vec4 tint) override {
        ScreenRect dst;
        if (!AxisAlignedQuad(corners, dst)) return DeviceBackend::DrawQuad(texture, corners, uv, tint);
        auto& t = static_cast<SdlTexture&>(texture);
        const UvRect original = uv;
        // Mirrored corners are mirrored uvs on an upright rectangle.
        if (corners[1].x < corners[0].x) std::swap(uv.min.x, uv.max.x);
        if (corners[3].y < corners[0].y) std::swap(uv.min.y, uv.max.y);
        int flip = SDL_FLIP_NONE;
        if (uv.min.x > uv.max.x) {
            flip |= SDL_FLIP_HORIZONTAL;
            std::swap(uv.min.x, uv.max.x);
        }
        if (uv.min.y > uv.max.y) {
            flip |= SDL_FLIP_VERTICAL;
            std::swap(uv.min.y, uv.max.y);
        }
        // Source in texture pixels (the device has already cut the rect to the guard band).
        const float sx0 = uv.min.x * t.width, sx1 = uv.max.x * t.width;
        const float sy0 = uv.min.y * t.height, sy1 = uv.max.y * t.height;
        const float dx0 = dst.x, dx1 = dst.x + dst.w, dy0 = dst.y, dy1 = dst.y + dst.h;
        // A copy takes whole source pixels; where rounding the cut would move the picture by half
        // a screen pixel or more (a magnified picture cut at the screen edge), triangles keep it exact.
        const SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                           static_cast<int>(std::lround(sx1)) - static_cast<int>(std::lround(sx0)),
                           static_cast<int>(std::lround(sy1)) - static_cast<int>(std::lround(sy0))};
        const float scaleX = (dx1 - dx0) / (sx1 - sx0);
        const float scaleY = (dy1 - dy0) / (sy1 - sy0);
        const float shift = std::max({std::abs(sx0 - src.x) * scaleX, std::abs(sx1 - (src.x + src.w)) * scaleX,
                                      std::abs(sy0 - src.y) * scaleY, std::abs(sy1 - (src.y + src.h)) * scaleY});
        if (src.w < 1 || src.h < 1 || src.x < 0 || src.y < 0 || src.x + src.w > t.width || src.y + src.h > t.height ||
            !(shift < 0.5f))
            return DeviceBackend::DrawQuad(texture, corners, original, tint);
        const SDL_FRect out{dx0, dy0, dx1 - dx0, dy1 - dy0};
        const SDL_Color c = ToSdl(tint);
        SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.texture, c.a);
        // An opaque picture is a plain copy, much cheaper than a blend.
        if (!blend_) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        const bool copied = SDL_RenderCopyExF(renderer_, t.texture, &src, &out, 0.0, nullptr,
                                              static_cast<SDL_RendererFlip>(flip)) == 0;
        if (!blend_) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        return copied;
    }

    bool DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled) override {
        SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
        if (filled) {
            // Same guard as for triangles; an outline must keep its edges where they are.
            const glm::vec2 size(Size());
            const float x0 = std::max(rect.x, -kGuardBand);
            const float y0 = std::max(rect.y, -kGuardBand);
            const float x1 = std::min(rect.x + rect.w, size.x + kGuardBand);
            const float y1 = std::min(rect.y + rect.h, size.y + kGuardBand);
            if (x1 <= x0 || y1 <= y0) return true;  // off screen
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        SDL_Color c = ToSdl(colour);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        return (filled ? SDL_RenderFillRectF(renderer_, &r) : SDL_RenderDrawRectF(renderer_, &r)) == 0;
    }

    void SetClip(const std::optional<ScreenRect>& rect) override {
        if (!rect) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        // Keep within int range; an empty rect still clips everything away.
        auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
        SDL_Rect r{toInt(rect->x), toInt(rect->y), toInt(rect->w), toInt(rect->h)};
        SDL_RenderSetClipRect(renderer_, &r);
    }
    void SetBlending(bool on) override { blend_ = on; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int maxTextureSize_ = kSoftwareTextureLimit;
    std::string name_ = "software";
    bool blend_ = true;
    std::vector<SDL_Vertex> sdlVertices_;
    std::vector<RenderVertex> subdivided_;
};

}  // namespace

bool AxisAlignedQuad(const glm::vec2 corners[4], ScreenRect& rect) {
    // Within a hundredth of a pixel: a sprite turned by more is drawn turned.
    constexpr float kSlack = 0.01f;
    auto same = [](float a, float b) { return std::abs(a - b) <= kSlack; };
    const bool upright = same(corners[0].y, corners[1].y) && same(corners[2].y, corners[3].y) &&
                         same(corners[0].x, corners[3].x) && same(corners[1].x, corners[2].x);
    if (!upright) return false;
    const float x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    const float y0 = std::min(corners[0].y, corners[3].y), y1 = std::max(corners[0].y, corners[3].y);
    if (!(x1 > x0) || !(y1 > y0)) return false;
    rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

std::unique_ptr<DeviceBackend> MakeSdlBackend(SDL_Window* window, int width, int height, bool vsync) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Init(window, width, height, vsync)) return nullptr;
    return backend;
}

}  // namespace sky

// Engine-internal: the drawing code behind RenderDevice. The device checks every call (sizes,
// finite points, index ranges, released textures) and keeps the clip stack; a backend only fills
// pixels. Two exist: batched OpenGL ES 2 (GlBackend) and SDL's software renderer
// (SdlBackend), the fallback when GL cannot start.
#pragma once

#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sky {

// The two triangles of a textured quad (corners top-left, top-right, bottom-right, bottom-left).
inline constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
inline void QuadVertices(const glm::vec2 corners[4], UvRect uv, glm::vec4 tint, RenderVertex out[4]) {
    out[0] = {corners[0], tint, {uv.min.x, uv.min.y}};
    out[1] = {corners[1], tint, {uv.max.x, uv.min.y}};
    out[2] = {corners[2], tint, {uv.max.x, uv.max.y}};
    out[3] = {corners[3], tint, {uv.min.x, uv.max.y}};
}

// A backend's own picture for one Texture.
class BackendTexture {
public:
    virtual ~BackendTexture() = default;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    virtual const char* Name() const = 0;
    virtual glm::ivec2 Size() const = 0;
    virtual int MaxTextureSize() const = 0;
    // Triangles reaching further than this many pixels beyond the target are cut to it by the
    // device before they arrive here.
    virtual float GuardBand() const = 0;

    virtual void Begin(glm::vec4 clearColour) = 0;
    // Shows the frame (window) or completes the picture (offscreen).
    virtual void End() = 0;
    // Rows of 0xAARRGGBB, top row first.
    virtual bool ReadPixels(std::vector<std::uint32_t>& out) = 0;

    // Straight-alpha 0xAARRGGBB rows; null with a log line on failure.
    virtual std::unique_ptr<BackendTexture> CreateTexture(int width, int height, const std::uint32_t* argb,
                                                          int pitchBytes) = 0;

    // Checked triangles (indices in range, or vertices in threes when empty); texture may be null.
    virtual bool DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                               BackendTexture* texture) = 0;
    // A textured quad with corners top-left, top-right, bottom-right, bottom-left of the picture.
    virtual bool DrawQuad(BackendTexture& texture, const glm::vec2 corners[4], UvRect uv, glm::vec4 tint) {
        RenderVertex quad[4];
        QuadVertices(corners, uv, tint, quad);
        return DrawTriangles(quad, kQuadIndices, &texture);
    }
    // A finite rect with positive sides, filled or as a one-pixel outline.
    virtual bool DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled) = 0;
    // Whole-pixel clip rect, or none.
    virtual void SetClip(const std::optional<ScreenRect>& rect) = 0;
    // Off: the next shapes cover every pixel they touch fully (an opaque picture, tint alpha 1),
    // so they may replace what is below instead of blending over it. Only a speed hint: the
    // picture is the same either way.
    virtual void SetBlending(bool on) { (void)on; }
    // On: the next textured shapes map texels one to one onto whole pixels (each pixel's centre on
    // a texel's centre), so sampling the nearest texel reads what filtering would. Only a speed
    // hint, like SetBlending.
    virtual void SetNearest(bool on) { (void)on; }
    // Quads sharing an edge (the very same corner points) leave neither a gap nor an overlap
    // between them, so a picture can be drawn in pieces.
    virtual bool SeamlessQuads() const { return false; }
    // Offscreen, between frames: the picture becomes width x height, keeping every texture.
    // False (the old size kept) where the backend cannot.
    virtual bool Resize(int /*width*/, int /*height*/) { return false; }
};

// Makes the software backend; null with a log line on failure. window may be null (offscreen).
std::unique_ptr<DeviceBackend> MakeSdlBackend(SDL_Window* window, int width, int height, bool vsync);

// The cheap check that lets a backend draw a textured quad as a rectangle copy: corners on an
// axis-aligned rectangle, in the picture's own orientation (mirroring only through uv). Fills the
// rect when it is one.
bool AxisAlignedQuad(const glm::vec2 corners[4], ScreenRect& rect);

}  // namespace sky

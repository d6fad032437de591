/*
 * Draws coloured and textured shapes through an SDL renderer, into a window or an offscreen
 * surface. Textures, polylines and triangle lists all end in DrawTriangles, which validates the
 * batch, clips what reaches far off screen, splits large textured triangles and submits the rest;
 * rectangles go straight to SDL. A frame runs from BeginFrame to EndFrame, with clip rects pushed
 * and popped in pairs between them. The device keeps a set of live textures so that it can release
 * their SDL side before the renderer goes.
 */
#include "engine/RenderDevice.h"

#include "engine/FontCache.h"
#include "engine/Log.h"
#include "engine/PngFile.h"
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sky {

// Buffers kept between draws to avoid allocating each time. DrawPolyline passes vertices and
// indices on to DrawTriangles, which therefore must write only to the other three, or it would
// overwrite its own input.
struct RenderDevice::Scratch {
    std::vector<SDL_Vertex> sdlVertices;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    std::vector<RenderVertex> clipped;
    std::vector<RenderVertex> subdivided;
};

namespace {

constexpr int kMaxDeviceSide = 16384;
// The software renderer reports no limit; this keeps a bad request from eating all memory.
constexpr int kSoftwareTextureLimit = 8192;

Uint8 ToByte(float v) {
    // Clamped first, so values beyond 0..1 saturate instead of wrapping round; 0.5 becomes 127.5
    // and rounds to 128.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(glm::vec4 c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool Finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Triangles reaching further than this beyond the target are cut to it first. The software
// renderer allocates by a shape's on-screen bounds before clipping (a large quad becomes a scaled
// copy through a temporary picture of its full size), so a big background would cost gigabytes.
constexpr float kGuardBand = 8.0f;

// The point where edge a-b crosses position[axis] == bound. Doubles and the exact bound keep the
// cut where it belongs even when the far end lies at 1e30.
RenderVertex CutEdge(const RenderVertex& a, const RenderVertex& b, int axis, float bound) {
    // Callers pass ends on opposite sides of the bound, so the divisor is not zero. With a at -20,
    // b at 12 and the bound at -8, t is 12 / 32 = 0.375.
    const double t = (static_cast<double>(bound) - a.position[axis]) /
                     (static_cast<double>(b.position[axis]) - a.position[axis]);
    const int other = 1 - axis;
    RenderVertex v;
    v.position[axis] = bound;
    v.position[other] = static_cast<float>(a.position[other] + (static_cast<double>(b.position[other]) -
                                                                a.position[other]) * t);
    const float tf = static_cast<float>(t);
    v.colour = a.colour + (b.colour - a.colour) * tf;
    v.uv = a.uv + (b.uv - a.uv) * tf;
    return v;
}

// Cuts every triangle to the box lo..hi (Sutherland-Hodgman) and fans the pieces out as plain
// triangles. Colours and uvs interpolate linearly across the screen, so the cut is exact.
void ClipTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices, glm::vec2 lo,
                   glm::vec2 hi, std::vector<RenderVertex>& out) {
    out.clear();
    const std::size_t count = indices.empty() ? vertices.size() : indices.size();
    // Cutting a convex shape by one line adds at most one corner, so four cuts turn 3 corners into
    // 7 at most, which fits.
    RenderVertex bufA[9];
    RenderVertex bufB[9];
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        int n = 3;
        for (int k = 0; k < 3; ++k) {
            bufA[k] = vertices[indices.empty() ? t + k : static_cast<std::size_t>(indices[t + k])];
        }
        RenderVertex* in = bufA;
        RenderVertex* next = bufB;
        for (int edge = 0; edge < 4 && n > 0; ++edge) {
            // Edges 0 to 3 are min x, min y, max x and max y.
            const int axis = edge % 2;
            const bool isMin = edge < 2;
            const float bound = isMin ? lo[axis] : hi[axis];
            auto inside = [&](const RenderVertex& v) {
                return isMin ? v.position[axis] >= bound : v.position[axis] <= bound;
            };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const RenderVertex& a = in[i];
                const RenderVertex& b = in[(i + 1) % n];
                const bool aIn = inside(a);
                const bool bIn = inside(b);
                // Walks the outline: a corner inside is kept, and a side that changes between
                // inside and outside adds its crossing point. One corner outside thus turns a
                // triangle into four corners, and two outside leave three.
                if (aIn) next[m++] = a;
                if (aIn != bIn) next[m++] = CutEdge(a, b, axis, bound);
            }
            n = m;
            std::swap(in, next);
        }
        // After the last swap, in holds the finished shape. Five corners give three triangles
        // around in[0]; a shape cut away completely has n == 0 and gives none.
        for (int i = 1; i + 1 < n; ++i) {
            out.push_back(in[0]);
            out.push_back(in[i]);
            out.push_back(in[i + 1]);
        }
    }
}

// SDL's software triangle filler overflows its texture arithmetic on large textured triangles
// (and then reads far outside the picture); below this edge length in pixels it is safe.
constexpr float kMaxTexturedEdge = 256.0f;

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
    // The depth limit guarantees an end even if rounding stops the edges from shrinking. An edge
    // of 1000 pixels takes two halvings: 500, then 250.
    if (longest <= kMaxTexturedEdge || depth >= 16) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    // Exact comparison works because longest is a copy of one of the three. Both halves keep the
    // corner order of the original triangle.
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

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::Create(const RenderDeviceDef& def) {
    // If Init fails partway, the destructor frees whatever was already made, which is why it
    // checks each handle before use.
    std::unique_ptr<RenderDevice> device(new RenderDevice(def.mode));
    if (!device->Init(def)) return nullptr;
    return device;
}

RenderDevice::RenderDevice(RenderMode mode) : mode_(mode), scratch_(std::make_unique<Scratch>()) {}

bool RenderDevice::Init(const RenderDeviceDef& def) {
    if (def.width < 1 || def.height < 1 || def.width > kMaxDeviceSide || def.height > kMaxDeviceSide) {
        Log::Error("RenderDevice: size " + std::to_string(def.width) + "x" +
                   std::to_string(def.height) + " is out of range");
        return false;
    }

    if (mode_ == RenderMode::Offscreen) {
        // No SDL video subsystem here: headless machines have no display to open.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, def.width, def.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot make the offscreen picture: ") + SDL_GetError());
            return false;
        }
        // The renderer draws straight into surface_, so the surface has to outlive it.
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot make the software renderer: ") + SDL_GetError());
            return false;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("RenderDevice: no video: ") + SDL_GetError());
            return false;
        }
        // Set as soon as the subsystem starts, so a later failure in this method still gets its
        // matching quit in the destructor.
        videoStarted_ = true;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   def.width, def.height, flags);
        if (window_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot open a window: ") + SDL_GetError());
            return false;
        }
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
        if (def.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
        // A window without hardware drawing is still usable, so only the failure of both attempts
        // is an error.
        if (renderer_ == nullptr) {
            Log::Warning(std::string("RenderDevice: no accelerated renderer (") + SDL_GetError() +
                         "), drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot make a renderer: ") + SDL_GetError());
            return false;
        }
    }

    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        int limit = std::min(info.max_texture_width, info.max_texture_height);
        // A reported limit of 4096 is kept, 16384 is lowered to 8192, and 0, meaning no stated
        // limit, also becomes 8192.
        maxTextureSize_ = limit > 0 ? std::min(limit, kSoftwareTextureLimit) : kSoftwareTextureLimit;
        Log::Info(std::string("RenderDevice: ") + (mode_ == RenderMode::Window ? "window" : "offscreen") +
                  " " + std::to_string(def.width) + "x" + std::to_string(def.height) + " on " +
                  (info.name ? info.name : "?"));
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Loaders start on first use too; asking here only reports a missing codec early. IMG_Quit is
    // never called: it is not counted, and would pull the codecs from under other users.
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) {
        Log::Warning(std::string("RenderDevice: picture codecs missing: ") + IMG_GetError());
    }

    // The caches come last, when the renderer and the texture size limit are settled.
    textures_ = std::make_unique<TextureCache>(*this);
    fonts_ = std::make_unique<FontCache>(*this);
    return true;
}

RenderDevice::~RenderDevice() {
    // The caches go first, while the renderer still exists, in the reverse of the order they were
    // made.
    fonts_.reset();
    textures_.reset();
    // Handles held elsewhere keep their Texture objects; only the SDL side goes with the renderer.
    std::unordered_set<Texture*> live;
    // The loop walks its own copy of the set, so a ForgetTexture call during Release cannot
    // invalidate the iteration.
    live.swap(liveTextures_);
    for (Texture* texture : live) texture->Release();
    // The renderer must go before the surface or window it draws to, and the video subsystem after
    // all of them.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 RenderDevice::Size() const {
    if (surface_ != nullptr) return {surface_->w, surface_->h};
    int w = 0;
    int h = 0;
    // Asked afresh on each call, so drawing follows a window that has been resized.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void RenderDevice::BeginFrame(glm::vec4 clearColor) {
    // Clip rects do not carry over between frames. The stack and SDL's own clip are reset
    // together, since ApplyClip relies on the two agreeing.
    if (!clipStack_.empty()) {
        Log::Warning("RenderDevice: " + std::to_string(clipStack_.size()) +
                     " clip rect(s) left pushed at the end of the frame");
        clipStack_.clear();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clearColor);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    inFrame_ = true;
}

void RenderDevice::EndFrame() {
    if (mode_ == RenderMode::Window) {
        SDL_RenderPresent(renderer_);
    } else {
        // SDL may queue draw calls; flushing makes sure they have reached the surface, as nothing
        // is presented offscreen.
        SDL_RenderFlush(renderer_);
    }
    inFrame_ = false;
}

std::vector<std::uint32_t> RenderDevice::ReadPixels() {
    if (mode_ == RenderMode::Window && !inFrame_) {
        Log::Warning("RenderDevice: read the window's pixels before EndFrame; after it they are undefined");
        return {};
    }
    glm::ivec2 size = Size();
    // An empty result is the failure signal that SaveScreenshot checks. Otherwise the rows are
    // packed without padding, top row first, size.x pixels each.
    if (size.x <= 0 || size.y <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.x) * size.y);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), size.x * 4) != 0) {
        Log::Error(std::string("RenderDevice: cannot read pixels: ") + SDL_GetError());
        return {};
    }
    return pixels;
}

bool RenderDevice::SaveScreenshot(const std::string& path) {
    std::vector<std::uint32_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    glm::ivec2 size = Size();
    std::string error;
    if (WritePngFile(path, pixels.data(), size.x, size.y, error)) return true;
    Log::Error("RenderDevice: cannot write screenshot " + path + ": " + error);
    return false;
}

bool RenderDevice::DrawTexture(const TextureHandle& texture, const glm::vec2 corners[4], UvRect uv,
                               glm::vec4 tint) {
    // A null texture is refused here, since DrawTriangles would take it as a request for plain
    // colour.
    if (!texture || !texture->Valid()) return false;
    // The corners run round the quad in order, with corner 0 at uv.min and corner 2 at uv.max.
    // They need not form a rectangle; the two triangles share the diagonal from 0 to 2.
    const RenderVertex quad[4] = {
        {corners[0], tint, {uv.min.x, uv.min.y}},
        {corners[1], tint, {uv.max.x, uv.min.y}},
        {corners[2], tint, {uv.max.x, uv.max.y}},
        {corners[3], tint, {uv.min.x, uv.max.y}},
    };
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    return DrawTriangles(quad, kQuadIndices, texture);
}

bool RenderDevice::DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                 const TextureHandle& texture) {
    // A released texture must not turn into a flat-coloured shape.
    if (texture && !texture->Valid()) return false;
    // Without indices each three vertices make a triangle. Counts and index ranges are checked
    // before anything is drawn, so one bad index rejects the whole batch and the later code can
    // index freely.
    if (indices.empty()) {
        if (vertices.size() < 3 || vertices.size() % 3 != 0) return false;
    } else {
        if (indices.size() % 3 != 0) return false;
        const int count = static_cast<int>(vertices.size());
        for (int i : indices) {
            if (i < 0 || i >= count) return false;
        }
    }

    const glm::vec2 size(Size());
    const glm::vec2 lo(-kGuardBand);
    // For a 1280 by 720 target the box runs from -8 to 1288 and from -8 to 728.
    const glm::vec2 hi = size + kGuardBand;
    bool withinGuard = true;
    for (const RenderVertex& v : vertices) {
        // Points projected from behind a camera come out as inf or NaN; drop the whole batch.
        if (!Finite(v.position) || !Finite(v.uv)) return false;
        withinGuard = withinGuard && v.position.x >= lo.x && v.position.y >= lo.y && v.position.x <= hi.x &&
                      v.position.y <= hi.y;
    }
    if (!withinGuard) {
        // Clipping comes before the splitting below: splitting a huge triangle first would produce
        // pieces by the thousand, most of them off screen.
        ClipTriangles(vertices, indices, lo, hi, scratch_->clipped);
        if (scratch_->clipped.empty()) return true;  // all off screen
        vertices = scratch_->clipped;
        // The clipped list is already expanded into plain triangles, so the old indices no longer
        // apply.
        indices = {};
    }

    if (texture) {
        bool large = false;
        const std::size_t n = indices.empty() ? vertices.size() : indices.size();
        // Reads through the current vertices and indices by reference, so both may be replaced
        // only after the last call to it.
        auto at = [&](std::size_t i) -> const RenderVertex& {
            return vertices[indices.empty() ? i : static_cast<std::size_t>(indices[i])];
        };
        for (std::size_t t = 0; t + 2 < n && !large; t += 3)
            for (int k = 0; k < 3; ++k)
                if (glm::length(at(t + k).position - at(t + (k + 1) % 3).position) > kMaxTexturedEdge) large = true;
        if (large) {
            // A separate buffer is needed because vertices may point into clipped while the pieces
            // are being written. One long edge sends the whole batch through Subdivide, which
            // copies small triangles unchanged.
            std::vector<RenderVertex>& pieces = scratch_->subdivided;
            pieces.clear();
            for (std::size_t t = 0; t + 2 < n; t += 3) Subdivide(at(t), at(t + 1), at(t + 2), 0, pieces);
            vertices = pieces;
            indices = {};
        }
    }

    std::vector<SDL_Vertex>& out = scratch_->sdlVertices;
    out.clear();
    out.reserve(vertices.size());
    for (const RenderVertex& v : vertices) {
        out.push_back({{v.position.x, v.position.y}, ToSdl(v.colour), {v.uv.x, v.uv.y}});
    }
    // A null native texture makes SDL fill with the vertex colours alone.
    SDL_Texture* native = texture ? texture->Native() : nullptr;
    int result = SDL_RenderGeometry(renderer_, native, out.data(), static_cast<int>(out.size()),
                                    indices.empty() ? nullptr : indices.data(),
                                    static_cast<int>(indices.size()));
    if (result != 0) {
        ReportDrawFailure("triangles");
        return false;
    }
    return true;
}

bool RenderDevice::DrawPolyline(std::span<const glm::vec2> points, float width, glm::vec4 colour,
                                bool closed, bool roundJoins) {
    // Written as a negated comparison so that a NaN width is refused as well.
    if (points.size() < 2 || !(width > 0.0f)) return false;
    const float half = width * 0.5f;
    std::vector<RenderVertex>& verts = scratch_->vertices;
    std::vector<int>& idx = scratch_->indices;
    verts.clear();
    idx.clear();

    auto addQuad = [&](glm::vec2 a, glm::vec2 b) {
        glm::vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Repeated points give no direction, and dividing by their length would produce inf or
        // NaN, which would make DrawTriangles drop the whole line.
        if (!(len > 1e-6f)) return;
        // A vector across the segment, half the width long. From (0,0) to (10,0) with width 4 it
        // is (0,2), so the quad spans y from -2 to 2.
        glm::vec2 n = glm::vec2(-d.y, d.x) * (half / len);
        int base = static_cast<int>(verts.size());
        verts.push_back({a + n, colour, {}});
        verts.push_back({b + n, colour, {}});
        verts.push_back({b - n, colour, {}});
        verts.push_back({a - n, colour, {}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // A fan disc at a bend covers the wedge the two quads leave open.
    auto addDisc = [&](glm::vec2 c) {
        // Wider lines get rounder discs: half a width of 2 gives 9 segments, 1 gives 7 raised to
        // 8, and 20 gives 36 lowered to 32.
        int segments = std::clamp(static_cast<int>(half * 1.5f) + 6, 8, 32);
        int centre = static_cast<int>(verts.size());
        verts.push_back({c, colour, {}});
        for (int i = 0; i < segments; ++i) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            verts.push_back({c + glm::vec2(std::cos(a), std::sin(a)) * half, colour, {}});
        }
        for (int i = 0; i < segments; ++i) {
            // The modulo joins the last rim point back to the first.
            idx.insert(idx.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % segments});
        }
    };

    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) addQuad(points[i], points[i + 1]);
    if (closed) addQuad(points[n - 1], points[0]);
    // Under two pixels the notch is invisible; skip the extra triangles.
    if (roundJoins && width > 2.0f) {
        // An open line gets discs only at its inner points, so its ends stay flat; with four
        // points these are 1 and 2. A closed line bends at every point.
        for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) addDisc(points[i]);
    }
    if (idx.empty()) return false;
    return DrawTriangles(verts, idx);
}

bool RenderDevice::DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled) {
    // One sum tests all four values, since an inf or NaN in any of them makes the total
    // non-finite.
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f) || !std::isfinite(rect.x + rect.y + rect.w + rect.h)) return false;
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    if (filled) {
        // Same guard as for triangles; an outline must keep its edges where they are.
        const glm::vec2 size(Size());
        const float x0 = std::max(rect.x, -kGuardBand);
        const float y0 = std::max(rect.y, -kGuardBand);
        const float x1 = std::min(rect.x + rect.w, size.x + kGuardBand);
        const float y1 = std::min(rect.y + rect.h, size.y + kGuardBand);
        if (x1 <= x0 || y1 <= y0) return true;  // off screen
        // A fill from x = -100 with width 2000 on a 1280 pixel wide target becomes -8 to 1288, so
        // the visible part is unchanged.
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_Color c = ToSdl(colour);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    int result = filled ? SDL_RenderFillRectF(renderer_, &r) : SDL_RenderDrawRectF(renderer_, &r);
    if (result != 0) {
        ReportDrawFailure("rect");
        return false;
    }
    return true;
}

void RenderDevice::PushClipRect(const ScreenRect& rect) {
    if (!std::isfinite(rect.x + rect.y + rect.w + rect.h)) {
        clipStack_.push_back({0.0f, 0.0f, 0.0f, 0.0f});  // a broken rect shows nothing
        ApplyClip();
        return;
    }
    // Whole pixels, grown outwards so a fractional rect never loses its edge pixels.
    float x0 = std::floor(rect.x);
    float y0 = std::floor(rect.y);
    float x1 = std::ceil(rect.x + rect.w);
    float y1 = std::ceil(rect.y + rect.h);
    // Each entry is stored already cut to the one below, so a nested rect can only shrink the
    // area, and a pop restores the previous one without recomputing it.
    if (!clipStack_.empty()) {
        const ScreenRect& top = clipStack_.back();
        x0 = std::max(x0, top.x);
        y0 = std::max(y0, top.y);
        x1 = std::min(x1, top.x + top.w);
        y1 = std::min(y1, top.y + top.h);
    }
    // Rects that do not overlap would give a negative size; zero keeps the entry empty.
    clipStack_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    ApplyClip();
}

void RenderDevice::PopClipRect() {
    // An unmatched pop is reported and ignored, leaving clipping off.
    if (clipStack_.empty()) {
        Log::Warning("RenderDevice: PopClipRect without a matching push");
        return;
    }
    clipStack_.pop_back();
    ApplyClip();
}

void RenderDevice::ApplyClip() {
    if (clipStack_.empty()) {
        // A null rect turns clipping off, unlike an empty rect, which hides everything.
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ScreenRect& top = clipStack_.back();
    // Keep within int range; an empty rect still clips everything away.
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
    SDL_Rect r{toInt(top.x), toInt(top.y), toInt(top.w), toInt(top.h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

TextureHandle RenderDevice::CreateTexture(int width, int height, const void* argbPixels, int pitchBytes,
                                          glm::vec2 naturalSize) {
    if (width < 1 || height < 1 || width > maxTextureSize_ || height > maxTextureSize_) {
        Log::Error("RenderDevice: texture size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(maxTextureSize_));
        return {};
    }
    // Rows may be longer than width * 4 bytes, as with padded surfaces, but shorter ones would
    // make SDL read past the data.
    if (argbPixels == nullptr || pitchBytes < width * 4) {
        Log::Error("RenderDevice: texture pixels missing or rows too short");
        return {};
    }
    SDL_Texture* native =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (native == nullptr) {
        Log::Error(std::string("RenderDevice: cannot make a texture: ") + SDL_GetError());
        return {};
    }
    if (SDL_UpdateTexture(native, nullptr, argbPixels, pitchBytes) != 0) {
        Log::Error(std::string("RenderDevice: cannot fill a texture: ") + SDL_GetError());
        // No Texture owns the native one yet, so it has to be destroyed by hand.
        SDL_DestroyTexture(native);
        return {};
    }
    // Textured geometry takes its blend mode from the texture, not from the draw setting made in
    // Init.
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native, SDL_ScaleModeLinear);
    TextureHandle handle(new Texture(this, native, width, height, naturalSize));
    // The set holds bare pointers and owns nothing; a texture must be taken out through
    // ForgetTexture before its object dies.
    liveTextures_.insert(handle.get());
    return handle;
}

// Erasing a pointer that is not in the set does nothing, which covers calls made after the
// destructor has emptied it.
void RenderDevice::ForgetTexture(Texture* texture) { liveTextures_.erase(texture); }

void RenderDevice::ReportDrawFailure(const char* what) {
    // Once per device: a bad call usually repeats every frame.
    if (drawFailureReported_) return;
    drawFailureReported_ = true;
    Log::Error(std::string("RenderDevice: drawing ") + what + " failed: " + SDL_GetError());
}

}  // namespace sky

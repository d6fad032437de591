#include "engine/render/RenderDevice.h"

#include "engine/render/DeviceBackend.h"
#include "engine/render/FontCache.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlContext.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace sky {

struct RenderDevice::Scratch {
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    std::vector<RenderVertex> clipped;
};

namespace {

constexpr int kMaxDeviceSide = 16384;
// Textures are capped at this side on every backend; it keeps a bad request from eating all memory.
constexpr int kTextureLimit = 8192;

bool Finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The point where edge a-b crosses position[axis] == bound. Doubles and the exact bound keep the
// cut where it belongs even when the far end lies at 1e30.
RenderVertex CutEdge(const RenderVertex& a, const RenderVertex& b, int axis, float bound) {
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
                if (aIn) next[m++] = a;
                if (aIn != bIn) next[m++] = CutEdge(a, b, axis, bound);
            }
            n = m;
            std::swap(in, next);
        }
        for (int i = 1; i + 1 < n; ++i) {
            out.push_back(in[0]);
            out.push_back(in[i]);
            out.push_back(in[i + 1]);
        }
    }
}

// A copy of the pixel rows without the padding between them.
std::vector<std::uint32_t> TightRows(int width, int height, const std::uint32_t* pixels, int pitchBytes) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * width], pixels + static_cast<std::ptrdiff_t>(y) * (pitchBytes / 4),
                    static_cast<std::size_t>(width) * 4);
    return out;
}

// Alpha below half a step of 255 rounds to nothing on every backend.
bool Invisible(float alpha) { return !(alpha >= 0.5f / 255.0f); }

// The rectangle of texels holding anything visible, one texel wider on each side (a filtered
// sample half a texel away still reads them), as 0..1; and whether every texel is opaque.
struct TextureContent {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool opaque = true;
    std::vector<Texture::Piece> pieces;
};

// Pictures at least this wide and high are cut into pieces, cells of at least kMinCell texels.
constexpr int kPiecesFrom = 96;
constexpr int kMinCell = 24;
constexpr int kMaxCells = 8;

// The grid cells of the picture as pieces: a cell is empty when nothing within a texel of it
// shows, opaque when everything within a texel of it is; runs of equal cells in a row merge.
std::vector<Texture::Piece> CutIntoPieces(int width, int height, const std::uint32_t* pixels, int pitchBytes) {
    std::vector<Texture::Piece> pieces;
    const int pitch = pitchBytes / 4;
    const int cw = std::max(kMinCell, (width + kMaxCells - 1) / kMaxCells);
    const int ch = std::max(kMinCell, (height + kMaxCells - 1) / kMaxCells);
    auto edgeX = [&](int x) { return static_cast<float>(std::min(x, width)) / static_cast<float>(width); };
    auto edgeY = [&](int y) { return static_cast<float>(std::min(y, height)) / static_cast<float>(height); };
    for (int y0 = 0; y0 < height; y0 += ch) {
        const int ya = std::max(y0 - 1, 0), yb = std::min(y0 + ch + 1, height);
        int runStart = 0;
        int runKind = 0;  // 0 empty, 1 shows, 2 opaque
        for (int x0 = 0;; x0 += cw) {
            int kind = 0;
            if (x0 < width) {
                const int xa = std::max(x0 - 1, 0), xb = std::min(x0 + cw + 1, width);
                std::uint32_t any = 0, all = 0xFF000000u;
                for (int y = ya; y < yb; ++y) {
                    const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
                    for (int x = xa; x < xb; ++x) {
                        any |= row[x];
                        all &= row[x];
                    }
                }
                kind = (any >> 24) == 0 ? 0 : ((all >> 24) == 0xFF ? 2 : 1);
            } else {
                kind = -1;  // past the end: closes the last run
            }
            if (kind != runKind) {
                if (runKind > 0)
                    pieces.push_back({{edgeX(runStart), edgeY(y0)}, {edgeX(x0), edgeY(y0 + ch)}, runKind == 2});
                runStart = x0;
                runKind = kind;
            }
            if (kind < 0) break;
        }
    }
    return pieces;
}
TextureContent ScanContent(int width, int height, const std::uint32_t* pixels, int pitchBytes) {
    int x0 = width, x1 = 0, y0 = height, y1 = 0;
    std::uint32_t all = 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * (pitchBytes / 4);
        int first = 0;
        while (first < width && (row[first] >> 24) == 0) ++first;
        if (first == width) {
            all = 0;
            continue;
        }
        int last = width - 1;
        while ((row[last] >> 24) == 0) --last;
        for (int x = 0; x < width; ++x) all &= row[x];
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    TextureContent c;
    c.opaque = (all & 0xFF000000u) == 0xFF000000u;
    if (x1 <= x0) {
        c.opaque = false;
        return c;  // nothing visible
    }
    c.min = {static_cast<float>(std::max(x0 - 1, 0)) / static_cast<float>(width),
             static_cast<float>(std::max(y0 - 1, 0)) / static_cast<float>(height)};
    c.max = {static_cast<float>(std::min(x1 + 1, width)) / static_cast<float>(width),
             static_cast<float>(std::min(y1 + 1, height)) / static_cast<float>(height)};
    if (width >= kPiecesFrom && height >= kPiecesFrom) c.pieces = CutIntoPieces(width, height, pixels, pitchBytes);
    return c;
}

// Corners (as DrawTexture takes them) of a parallelogram: a picture seen straight on, turned,
// scaled or sheared, but not in perspective.
bool Parallelogram(const glm::vec2 corners[4]) {
    const glm::vec2 across = corners[1] - corners[0];
    const glm::vec2 down = corners[3] - corners[0];
    const glm::vec2 skew = corners[2] - corners[1] - down;
    const float scale = std::max({std::abs(across.x), std::abs(across.y), std::abs(down.x), std::abs(down.y)});
    return std::abs(skew.x) <= 1e-3f * scale + 1e-3f && std::abs(skew.y) <= 1e-3f * scale + 1e-3f;
}

// The part of a textured parallelogram whose uvs fall inside partMin..partMax (0..1 of the
// picture), with its uvs; false when no part of it does. Two parts meeting at the same bound
// get the very same corner points there.
bool PartOfQuad(const glm::vec2 corners[4], const UvRect& uv, glm::vec2 partMin, glm::vec2 partMax, glm::vec2 out[4],
                UvRect& outUv) {
    // The quad's own parameters s (corner 0 to 1) and t (corner 0 to 3) where the uvs are inside.
    float lo[2];
    float hi[2];
    for (int axis = 0; axis < 2; ++axis) {
        if (!(partMin[axis] < partMax[axis])) return false;
        const float a = uv.min[axis];
        const float d = uv.max[axis] - a;
        if (d == 0.0f) {
            if (a < partMin[axis] || a > partMax[axis]) return false;
            lo[axis] = 0.0f;
            hi[axis] = 1.0f;
            continue;
        }
        float p = (partMin[axis] - a) / d;
        float q = (partMax[axis] - a) / d;
        if (p > q) std::swap(p, q);
        lo[axis] = std::max(p, 0.0f);
        hi[axis] = std::min(q, 1.0f);
        if (!(lo[axis] < hi[axis])) return false;
    }
    const glm::vec2 across = corners[1] - corners[0];
    const glm::vec2 down = corners[3] - corners[0];
    const glm::vec2 origin = corners[0];
    auto at = [&](float s, float t) { return origin + s * across + t * down; };
    out[0] = at(lo[0], lo[1]);
    out[1] = at(hi[0], lo[1]);
    out[2] = at(hi[0], hi[1]);
    out[3] = at(lo[0], hi[1]);
    const glm::vec2 span = uv.max - uv.min;
    outUv.min = uv.min + glm::vec2(lo[0], lo[1]) * span;
    outUv.max = uv.min + glm::vec2(hi[0], hi[1]) * span;
    return true;
}

// Shrinks a textured parallelogram to the part whose uvs fall inside content, so the
// transparent border is never rasterised; other quads are left whole. False when nothing
// visible is left.
bool TrimToContent(glm::vec2 corners[4], UvRect& uv, glm::vec2 contentMin, glm::vec2 contentMax) {
    if (contentMin.x >= contentMax.x || contentMin.y >= contentMax.y) return false;
    if ((contentMin == glm::vec2(0.0f) && contentMax == glm::vec2(1.0f)) || !Parallelogram(corners)) return true;
    const glm::vec2 whole[4] = {corners[0], corners[1], corners[2], corners[3]};
    const UvRect wholeUv = uv;
    return PartOfQuad(whole, wholeUv, contentMin, contentMax, corners, uv);
}

// The quad lays the picture's texels one to one onto whole pixels, unturned (mirrored at most):
// every pixel's centre then falls on a texel's centre, where filtering reads that texel alone.
bool OneToOne(const glm::vec2 corners[4], const UvRect& uv, int width, int height) {
    // Far below what 8-bit filter weights can show.
    constexpr float kSlack = 1.0f / 1024.0f;
    ScreenRect rect;
    if (!AxisAlignedQuad(corners, rect)) return false;
    auto whole = [](float v) { return std::abs(v - std::round(v)) <= kSlack; };
    const float texelsAcross = std::abs(uv.max.x - uv.min.x) * static_cast<float>(width);
    const float texelsDown = std::abs(uv.max.y - uv.min.y) * static_cast<float>(height);
    return std::abs(texelsAcross - rect.w) <= kSlack && std::abs(texelsDown - rect.h) <= kSlack && whole(rect.w) &&
           whole(rect.h) && whole(corners[0].x) && whole(corners[0].y) && whole(uv.min.x * static_cast<float>(width)) &&
           whole(uv.min.y * static_cast<float>(height));
}

// Sampling the nearest texel shows the same as filtering: the picture is one colour, or laid one
// texel to one whole pixel.
bool SamplesExactly(const Texture& texture, const glm::vec2 corners[4], const UvRect& uv) {
    return texture.FlatColour().has_value() || OneToOne(corners, uv, texture.Width(), texture.Height());
}

// Cuts an upright rectangle (corners as DrawTexture takes them, mirrored or not) to lo..hi,
// moving its uvs with it; false when nothing is left.
bool CutUprightQuad(glm::vec2 corners[4], UvRect& uv, glm::vec2 lo, glm::vec2 hi) {
    // Along each axis the picture runs from corner 0 to corner 1 (x) or corner 3 (y).
    for (int axis = 0; axis < 2; ++axis) {
        const int far = axis == 0 ? 1 : 3;
        const float a = corners[0][axis];
        const float b = corners[far][axis];
        const float ua = uv.min[axis];
        const float ub = uv.max[axis];
        auto uvAt = [&](float p) { return ua + (p - a) / (b - a) * (ub - ua); };
        const float na = std::clamp(a, lo[axis], hi[axis]);
        const float nb = std::clamp(b, lo[axis], hi[axis]);
        if (na == nb) return false;
        uv.min[axis] = uvAt(na);
        uv.max[axis] = uvAt(nb);
        for (int k = 0; k < 4; ++k) {
            const bool onA = std::abs(corners[k][axis] - a) <= std::abs(corners[k][axis] - b);
            corners[k][axis] = onA ? na : nb;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::Create(const RenderDeviceDef& def) {
    std::unique_ptr<RenderDevice> device(new RenderDevice(def.mode));
    if (!device->Init(def)) return nullptr;
    return device;
}

RenderDevice::RenderDevice(RenderMode mode) : mode_(mode), scratch_(std::make_unique<Scratch>()) {}

namespace {

// SKYHOP_RENDERER=gl|software picks the backend where the caller left it to the device.
RenderBackend Wanted(RenderBackend asked) {
    if (asked != RenderBackend::Auto) return asked;
    const char* env = std::getenv("SKYHOP_RENDERER");
    if (env != nullptr && std::strcmp(env, "software") == 0) return RenderBackend::Software;
    if (env != nullptr && std::strcmp(env, "gl") == 0) return RenderBackend::Gl;
    return RenderBackend::Auto;
}

void ReportSoftwareFallback(const std::string& why) {
    Log::Info("RenderDevice: OpenGL is not available (" + why + "); drawing with the software renderer");
}

}  // namespace

bool RenderDevice::Init(const RenderDeviceDef& def) {
    if (def.width < 1 || def.height < 1 || def.width > kMaxDeviceSide || def.height > kMaxDeviceSide) {
        Log::Error("RenderDevice: size " + std::to_string(def.width) + "x" +
                   std::to_string(def.height) + " is out of range");
        return false;
    }
    backendWanted_ = Wanted(def.backend);
    size_ = {def.width, def.height};

    if (mode_ == RenderMode::Offscreen) {
        // No SDL video subsystem here: headless machines have no display to open. GL starts on
        // first use (or in the background after WarmUp): a run that never draws never pays for it.
        if (backendWanted_ == RenderBackend::Software) {
            backendTried_ = true;
            backend_ = MakeSdlBackend(nullptr, def.width, def.height, false);
            if (backend_ == nullptr) return false;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("RenderDevice: no video: ") + SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        const bool gl = backendWanted_ != RenderBackend::Software;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
        // Asked at creation rather than switched right after: some X servers without a window
        // manager keep drawing at the first size when the switch comes before the first frame.
        if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (gl) {
            flags |= SDL_WINDOW_OPENGL;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        }
        window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   def.width, def.height, flags);
        if (window_ == nullptr && gl) {
            ReportSoftwareFallback(std::string("no OpenGL window: ") + SDL_GetError());
            flags &= ~static_cast<Uint32>(SDL_WINDOW_OPENGL);
            window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       def.width, def.height, flags);
        }
        if (window_ == nullptr) {
            Log::Error(std::string("RenderDevice: cannot open a window: ") + SDL_GetError());
            return false;
        }
        vsync_ = def.vsync;
        // The window's GL context is made by the first frame, after it has set its pictures
        // rasterising on workers: the two overlap.
        windowGl_ = (flags & SDL_WINDOW_OPENGL) != 0;
        if (!windowGl_) {
            backend_ = MakeSdlBackend(window_, def.width, def.height, def.vsync);
            backendTried_ = true;
            if (backend_ == nullptr) return false;
        }
    }
    if (backend_ != nullptr) {
        const glm::ivec2 size = backend_->Size();
        Log::Info(std::string("RenderDevice: ") + (mode_ == RenderMode::Window ? "window" : "offscreen") + " " +
                  std::to_string(size.x) + "x" + std::to_string(size.y) + " on " + backend_->Name());
    }

    // Loaders start on first use too; asking here only reports a missing codec early. IMG_Quit is
    // never called: it is not counted, and would pull the codecs from under other users.
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) {
        Log::Warning(std::string("RenderDevice: picture codecs missing: ") + IMG_GetError());
    }

    textures_ = std::make_unique<TextureCache>(*this);
    fonts_ = std::make_unique<FontCache>(*this);
    // Where the window's context may not wait for the first frame, it comes with the window.
    if (windowGl_ && !GlContext::WindowContextMayWait()) return Backend() != nullptr;
    return true;
}

void RenderDevice::WarmUp() {
    if (backendTried_ || pendingBackend_.valid()) return;
    const glm::ivec2 size = size_;
    pendingBackend_ = std::async(std::launch::async, [size, this] {
        return MakeOffscreenGlBackend(size.x, size.y, pendingWhy_);
    });
}

DeviceBackend* RenderDevice::Backend() {
    if (backendTried_) return backend_.get();
    backendTried_ = true;
    std::string why;
    if (windowGl_) {
        backend_ = MakeWindowGlBackend(window_, vsync_, why);
        if (backend_ == nullptr) {
            ReportSoftwareFallback(why);
            backend_ = MakeSdlBackend(window_, size_.x, size_.y, vsync_);
        }
    } else if (pendingBackend_.valid()) {
        backend_ = pendingBackend_.get();
        why = pendingWhy_;
    } else {
        backend_ = MakeOffscreenGlBackend(size_.x, size_.y, why);
    }
    if (backend_ != nullptr && !windowGl_ && !AttachGlBackend(*backend_)) {
        backend_.reset();
        why = "its context does not move to the drawing thread";
    }
    if (backend_ == nullptr && !windowGl_) {
        if (backendWanted_ == RenderBackend::Gl) Log::Warning("RenderDevice: OpenGL was asked for but " + why);
        else ReportSoftwareFallback(why);
        backend_ = MakeSdlBackend(nullptr, size_.x, size_.y, false);
    }
    // Textures made before now go up, each once.
    for (Texture* texture : liveTextures_) {
        if (texture->pending_.empty()) continue;
        if (backend_ != nullptr)
            texture->native_ = backend_->CreateTexture(texture->width_, texture->height_, texture->pending_.data(),
                                                       texture->width_ * 4);
        texture->pending_ = {};
    }
    if (backend_ != nullptr)
        Log::Info(std::string("RenderDevice: ") + (windowGl_ ? "window " : "offscreen ") + std::to_string(Size().x) +
                  "x" + std::to_string(Size().y) + " on " + backend_->Name());
    return backend_.get();
}

RenderDevice::~RenderDevice() {
    fonts_.reset();
    textures_.reset();
    if (pendingBackend_.valid()) backend_ = pendingBackend_.get();
    // Handles held elsewhere keep their Texture objects; only the backend's side goes.
    std::unordered_set<Texture*> live;
    live.swap(liveTextures_);
    for (Texture* texture : live) texture->Release();
    backend_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* RenderDevice::BackendName() const {
    return backend_ != nullptr ? backend_->Name() : "none";
}

int RenderDevice::MaxTextureSize() const {
    // Before the backend starts, the limit every backend offers here.
    if (!backendTried_) return kTextureLimit;
    return backend_ != nullptr ? backend_->MaxTextureSize() : kTextureLimit;
}

glm::ivec2 RenderDevice::Size() const {
    if (mode_ == RenderMode::Window && backend_ != nullptr) return backend_->Size();
    if (mode_ == RenderMode::Window && window_ != nullptr) {
        glm::ivec2 size{0};
        SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
        return size;
    }
    return size_;
}

bool RenderDevice::StartingUp() const {
    if (!backendTried_ && windowGl_) return true;
    return !backendTried_ && pendingBackend_.valid() &&
           pendingBackend_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool RenderDevice::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxDeviceSide || height > kMaxDeviceSide) {
        Log::Warning("RenderDevice: size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is out of range; keeping " + std::to_string(Size().x) + "x" + std::to_string(Size().y));
        return false;
    }
    if (inFrame_) return false;
    if (window_ != nullptr) {
        SDL_SetWindowSize(window_, width, height);
        return true;
    }
    if (glm::ivec2(width, height) == size_) return true;
    // Not drawing yet: the picture is made at the new size when it first is.
    if (!backendTried_ && !pendingBackend_.valid()) {
        size_ = {width, height};
        return true;
    }
    DeviceBackend* backend = Backend();
    if (backend == nullptr || !backend->Resize(width, height)) {
        Log::Info("RenderDevice: the " + std::string(BackendName()) + " picture cannot change size; it stays " +
                  std::to_string(size_.x) + "x" + std::to_string(size_.y));
        return false;
    }
    size_ = {width, height};
    return true;
}

bool RenderDevice::Start() { return Backend() != nullptr; }

void RenderDevice::BeginFrame(glm::vec4 clearColor) {
    if (!clipStack_.empty()) {
        Log::Warning("RenderDevice: " + std::to_string(clipStack_.size()) +
                     " clip rect(s) left pushed at the end of the frame");
        clipStack_.clear();
    }
    inFrame_ = true;
    painted_ = false;
    if (capture_ != nullptr) capture_->shapes.clear();
    if (DeviceBackend* backend = Backend()) backend->Begin(clearColor);
}

void RenderDevice::EndFrame() {
    if (DeviceBackend* backend = Backend()) backend->End();
    inFrame_ = false;
}

std::vector<std::uint32_t> RenderDevice::ReadPixels() {
    if (mode_ == RenderMode::Window && !inFrame_) {
        Log::Warning("RenderDevice: read the window's pixels before EndFrame; after it they are undefined");
        return {};
    }
    DeviceBackend* backend = Backend();
    glm::ivec2 size = Size();
    if (backend == nullptr || size.x <= 0 || size.y <= 0) return {};
    std::vector<std::uint32_t> pixels;
    if (!backend->ReadPixels(pixels)) return {};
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
    if (!texture || !texture->Valid()) return false;
    if (rehearsal_) return true;
    DeviceBackend* backend = Backend();
    if (backend == nullptr || texture->native_ == nullptr) return false;
    for (int i = 0; i < 4; ++i)
        if (!Finite(corners[i])) return false;
    if (!Finite(uv.min) || !Finite(uv.max)) return false;
    const float guard = backend->GuardBand();
    const glm::vec2 lo(-guard);
    const glm::vec2 hi = glm::vec2(Size()) + guard;
    auto withinGuard = [&](const glm::vec2 c[4]) {
        bool within = true;
        for (int i = 0; i < 4; ++i) within = within && c[i].x >= lo.x && c[i].y >= lo.y && c[i].x <= hi.x && c[i].y <= hi.y;
        return within;
    };
    // Sampling stays inside the picture, so a fully opaque tint leaves opaque parts opaque.
    const bool seeThroughTint = !(tint.a >= 254.5f / 255.0f) ||
                                std::min({uv.min.x, uv.min.y, uv.max.x, uv.max.y}) < 0.0f ||
                                std::max({uv.min.x, uv.min.y, uv.max.x, uv.max.y}) > 1.0f;
    glm::vec2 trimmed[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (Lean() && !painted_ && clipStack_.empty() && texture->flat_ && texture->opaque_ && !seeThroughTint &&
        CoversScreen(corners)) {
        // The first picture of the frame is one opaque colour over the whole screen (a sky): the
        // frame starts cleared to that colour instead, which costs the rasteriser almost nothing.
        const std::uint32_t c = *texture->flat_;
        // Rounded to the 8-bit step the drawn picture would have had: clears truncate.
        auto channel = [&](int shift, float t) { return std::round(float((c >> shift) & 0xFF) * t) / 255.0f; };
        backend->Begin({channel(16, tint.r), channel(8, tint.g), channel(0, tint.b), 1.0f});
        return true;
    }
    if (OffScreen(corners, 4)) return true;  // nothing of it shows: not worth a draw
    painted_ = true;
    if (Lean()) {
        if (Invisible(tint.a)) return true;
        if (!texture->pieces_.empty() && backend->SeamlessQuads() && Parallelogram(corners) && withinGuard(corners))
            return DrawPieces(*texture, corners, uv, tint, !seeThroughTint,
                              SamplesExactly(*texture, corners, uv));
        if (!TrimToContent(trimmed, uv, texture->contentMin_, texture->contentMax_)) return true;  // all transparent
        corners = trimmed;
    }

    const bool within = withinGuard(corners);
    ScreenRect upright;
    glm::vec2 cut[4] = {corners[0], corners[1], corners[2], corners[3]};
    // An upright picture stays one quad when cut, so backgrounds keep their fast path.
    if (within || AxisAlignedQuad(corners, upright)) {
        if (!within && !CutUprightQuad(cut, uv, lo, hi)) return true;  // off screen
        const bool covers = Lean() && texture->opaque_ && !seeThroughTint;
        const bool nearest = Lean() && SamplesExactly(*texture, cut, uv);
        if (capture_ != nullptr) {
            RenderVertex quad[4];
            QuadVertices(cut, uv, tint, quad);
            Record(texture.get(), quad, kQuadIndices, covers, true, nearest);
        }
        if (covers) backend->SetBlending(false);
        if (nearest) backend->SetNearest(true);
        const bool drawn = backend->DrawQuad(*texture->native_, cut, uv, tint);
        if (nearest) backend->SetNearest(false);
        if (covers) backend->SetBlending(true);
        if (drawn) return true;
        ReportDrawFailure("a texture");
        return false;
    }
    RenderVertex quad[4];
    QuadVertices(corners, uv, tint, quad);
    return DrawChecked(quad, kQuadIndices, texture.get());
}

bool RenderDevice::DrawPieces(Texture& texture, const glm::vec2 corners[4], const UvRect& uv, glm::vec4 tint,
                              bool opaqueTint, bool nearest) {
    DeviceBackend& backend = *backend_;
    bool drawn = true;
    if (nearest) backend.SetNearest(true);
    // Pieces never overlap, so their order does not matter: the opaque ones go first, together.
    for (int pass = opaqueTint ? 0 : 1; pass < 2; ++pass) {
        const bool opaquePass = pass == 0;
        if (opaquePass) backend.SetBlending(false);
        for (const Texture::Piece& piece : texture.pieces_) {
            if ((opaqueTint && piece.opaque) != opaquePass) continue;
            glm::vec2 part[4];
            UvRect partUv;
            if (!PartOfQuad(corners, uv, glm::max(piece.min, texture.contentMin_), glm::min(piece.max, texture.contentMax_),
                            part, partUv))
                continue;
            if (OffScreen(part, 4)) continue;  // the part of a picture reaching past the screen's edge
            if (capture_ != nullptr) {
                RenderVertex quad[4];
                QuadVertices(part, partUv, tint, quad);
                Record(&texture, quad, kQuadIndices, opaquePass, true, nearest);
            }
            drawn = backend.DrawQuad(*texture.native_, part, partUv, tint) && drawn;
        }
        if (opaquePass) backend.SetBlending(true);
    }
    if (nearest) backend.SetNearest(false);
    if (!drawn) ReportDrawFailure("a texture");
    return drawn;
}

bool RenderDevice::DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                 const TextureHandle& texture) {
    // A released texture must not turn into a flat-coloured shape.
    if (texture && !texture->Valid()) return false;
    if (rehearsal_) return true;
    if (indices.empty()) {
        if (vertices.size() < 3 || vertices.size() % 3 != 0) return false;
    } else {
        if (indices.size() % 3 != 0) return false;
        const int count = static_cast<int>(vertices.size());
        for (int i : indices) {
            if (i < 0 || i >= count) return false;
        }
    }
    for (const RenderVertex& v : vertices) {
        // Points projected from behind a camera come out as inf or NaN; drop the whole batch.
        if (!Finite(v.position) || !Finite(v.uv)) return false;
    }
    if (Lean() &&
        std::all_of(vertices.begin(), vertices.end(), [](const RenderVertex& v) { return Invisible(v.colour.a); }))
        return true;
    return DrawChecked(vertices, indices, texture.get());
}

bool RenderDevice::DrawChecked(std::span<const RenderVertex> vertices, std::span<const int> indices,
                               Texture* texture) {
    DeviceBackend* backend = Backend();
    if (backend == nullptr || (texture != nullptr && texture->native_ == nullptr)) return false;
    const float guard = backend->GuardBand();
    const glm::vec2 lo(-guard);
    const glm::vec2 hi = glm::vec2(Size()) + guard;
    bool withinGuard = true;
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const RenderVertex& v : vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        withinGuard = withinGuard && v.position.x >= lo.x && v.position.y >= lo.y && v.position.x <= hi.x &&
                      v.position.y <= hi.y;
    }
    const glm::vec2 box[2] = {low, high};
    if (OffScreen(box, 2)) return true;  // nothing of it shows
    if (!withinGuard) {
        ClipTriangles(vertices, indices, lo, hi, scratch_->clipped);
        if (scratch_->clipped.empty()) return true;  // all off screen
        vertices = scratch_->clipped;
        indices = {};
    }
    painted_ = true;
    if (capture_ != nullptr) Record(texture, vertices, indices);
    if (!backend->DrawTriangles(vertices, indices, texture ? texture->native_.get() : nullptr)) {
        ReportDrawFailure("triangles");
        return false;
    }
    return true;
}
bool RenderDevice::DrawPolyline(std::span<const glm::vec2> points, float width, glm::vec4 colour,
                                bool closed, bool roundJoins) {
    if (points.size() < 2 || !(width > 0.0f)) return false;
    const float half = width * 0.5f;
    std::vector<RenderVertex>& verts = scratch_->vertices;
    std::vector<int>& idx = scratch_->indices;
    verts.clear();
    idx.clear();

    auto addQuad = [&](glm::vec2 a, glm::vec2 b) {
        glm::vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len > 1e-6f)) return;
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
        int segments = std::clamp(static_cast<int>(half * 1.5f) + 6, 8, 32);
        int centre = static_cast<int>(verts.size());
        verts.push_back({c, colour, {}});
        for (int i = 0; i < segments; ++i) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            verts.push_back({c + glm::vec2(std::cos(a), std::sin(a)) * half, colour, {}});
        }
        for (int i = 0; i < segments; ++i) {
            idx.insert(idx.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % segments});
        }
    };

    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) addQuad(points[i], points[i + 1]);
    if (closed) addQuad(points[n - 1], points[0]);
    // Under two pixels the notch is invisible; skip the extra triangles.
    if (roundJoins && width > 2.0f) {
        for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) addDisc(points[i]);
    }
    if (idx.empty()) return false;
    return DrawTriangles(verts, idx);
}

bool RenderDevice::DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled) {
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f) || !std::isfinite(rect.x + rect.y + rect.w + rect.h)) return false;
    if (rehearsal_) return true;
    DeviceBackend* backend = Backend();
    if (backend == nullptr) return false;
    if (Lean() && Invisible(colour.a)) return true;
    if (capture_ != nullptr && filled) {
        const glm::vec2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.w, rect.y}, {rect.x + rect.w, rect.y + rect.h},
                                      {rect.x, rect.y + rect.h}};
        RenderVertex quad[4];
        QuadVertices(corners, {}, colour, quad);
        Record(nullptr, quad, kQuadIndices);
    }
    painted_ = true;
    if (!backend->DrawRect(rect, colour, filled)) {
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
    if (!clipStack_.empty()) {
        const ScreenRect& top = clipStack_.back();
        x0 = std::max(x0, top.x);
        y0 = std::max(y0, top.y);
        x1 = std::min(x1, top.x + top.w);
        y1 = std::min(y1, top.y + top.h);
    }
    clipStack_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    ApplyClip();
}

void RenderDevice::PopClipRect() {
    if (clipStack_.empty()) {
        Log::Warning("RenderDevice: PopClipRect without a matching push");
        return;
    }
    clipStack_.pop_back();
    ApplyClip();
}

void RenderDevice::ApplyClip() {
    if (rehearsal_) return;
    DeviceBackend* backend = Backend();
    if (backend == nullptr) return;
    if (clipStack_.empty()) backend->SetClip(std::nullopt);
    else backend->SetClip(clipStack_.back());
}

TextureHandle RenderDevice::CreateTexture(int width, int height, const void* argbPixels, int pitchBytes,
                                          glm::vec2 naturalSize) {
    const int limit = MaxTextureSize();
    if (width < 1 || height < 1 || width > limit || height > limit) {
        Log::Error("RenderDevice: texture size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(limit));
        return {};
    }
    if (argbPixels == nullptr || pitchBytes < width * 4 || pitchBytes % 4 != 0) {
        Log::Error("RenderDevice: texture pixels missing or rows too short");
        return {};
    }
    const auto* pixels = static_cast<const std::uint32_t*>(argbPixels);
    TextureHandle made = MakeTexture(width, height, pixels, pitchBytes, naturalSize);
    if (made && capture_ != nullptr) capture_->pixels[made.get()] = TightRows(width, height, pixels, pitchBytes);
    return made;
}

bool RenderDevice::OffScreen(const glm::vec2* points, int count) const {
    glm::vec2 low = points[0], high = points[0];
    for (int i = 1; i < count; ++i) {
        low = glm::min(low, points[i]);
        high = glm::max(high, points[i]);
    }
    const glm::vec2 size(Size());
    return high.x <= 0.0f || high.y <= 0.0f || low.x >= size.x || low.y >= size.y;
}

bool RenderDevice::CoversScreen(const glm::vec2 corners[4]) const {
    ScreenRect r;
    if (!AxisAlignedQuad(corners, r)) return false;
    const glm::vec2 size(Size());
    return r.x <= 0.0f && r.y <= 0.0f && r.x + r.w >= size.x && r.y + r.h >= size.y;
}

std::optional<std::uint32_t> RenderDevice::FlatColour(int width, int height, const std::uint32_t* pixels,
                                                      int pitchBytes) {
    const std::uint32_t first = pixels[0];
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * (pitchBytes / 4);
        for (int x = 0; x < width; ++x)
            if (row[x] != first) return std::nullopt;
    }
    return first;
}

TextureHandle RenderDevice::MakeTexture(int width, int height, const std::uint32_t* pixels, int pitchBytes,
                                        glm::vec2 naturalSize) {
    TextureHandle handle;
    if (!backendTried_) {
        // The backend has not started yet: keep the pixels until it does.
        handle.reset(new Texture(this, nullptr, width, height, naturalSize));
        handle->pending_ = TightRows(width, height, pixels, pitchBytes);
    } else {
        if (backend_ == nullptr) return {};
        std::unique_ptr<BackendTexture> native = backend_->CreateTexture(width, height, pixels, pitchBytes);
        if (native == nullptr) return {};
        handle.reset(new Texture(this, std::move(native), width, height, naturalSize));
    }
    const TextureContent content = ScanContent(width, height, pixels, pitchBytes);
    handle->contentMin_ = content.min;
    handle->contentMax_ = content.max;
    handle->opaque_ = content.opaque;
    handle->pieces_ = std::move(content.pieces);
    handle->flat_ = FlatColour(width, height, pixels, pitchBytes);
    liveTextures_.insert(handle.get());
    return handle;
}

void RenderDevice::ForgetTexture(Texture* texture) { liveTextures_.erase(texture); }

void RenderDevice::Record(const Texture* texture, std::span<const RenderVertex> vertices, std::span<const int> indices,
                          bool opaque, bool quad, bool nearest) {
    Capture::Shape shape{texture, clipStack_.empty() ? std::nullopt : std::optional(clipStack_.back()), opaque, {}, quad,
                         nearest};
    const std::size_t n = indices.empty() ? vertices.size() : indices.size();
    for (std::size_t i = 0; i < n; ++i) shape.triangles.push_back(vertices[indices.empty() ? i : std::size_t(indices[i])]);
    capture_->shapes.push_back(std::move(shape));
}

void RenderDevice::ReportDrawFailure(const char* what) {
    // Once per device: a bad call usually repeats every frame.
    if (drawFailureReported_) return;
    drawFailureReported_ = true;
    Log::Error(std::string("RenderDevice: drawing ") + what + " failed on " + BackendName() + ": " + SDL_GetError());
}

}  // namespace sky

// The batched OpenGL ES 2 backend.
//
// A frame's shapes go into one vertex and one index buffer, uploaded once when the frame is
// finished (or read); a draw call covers every run of shapes that share a texture page and a clip
// rect. Small pictures share 2048-pixel atlas pages, so a scene of sprites is a handful of calls.
// Textures are uploaded once, premultiplied; nothing is re-sent that has not changed.
//
// The software rasteriser pays for every pixel of every shape, so before a batch goes out the
// parts of upright quads that a later opaque upright quad covers are cut away (a sky behind
// hills and ground is then drawn only where it shows).
#include "engine/render/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/render/OverdrawCut.h"

#include "engine/render/GlContext.h"

#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace sky {
namespace {

// Every GL entry point used, loaded through the context.
#define SKY_GL_FUNCTIONS(X)                                                                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLATTACHSHADERPROC, AttachShader)                     \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLBINDBUFFERPROC, BindBuffer)               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLBINDTEXTUREPROC, BindTexture)                   \
    X(PFNGLBLENDFUNCPROC, BlendFunc) X(PFNGLBUFFERDATAPROC, BufferData)                                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLCLEARPROC, Clear)                 \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCOMPILESHADERPROC, CompileShader)                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLCREATESHADERPROC, CreateShader)                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLDELETESHADERPROC, DeleteShader)                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLDISABLEPROC, Disable)                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(PFNGLFINISHPROC, Finish) X(PFNGLFLUSHPROC, Flush)             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) X(PFNGLGENBUFFERSPROC, GenBuffers)           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLGENTEXTURESPROC, GenTextures)                   \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLGETINTEGERVPROC, GetIntegerv)                                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLSCISSORPROC, Scissor)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                   \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM4FPROC, Uniform4f)                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)             \
    X(PFNGLVIEWPORTPROC, Viewport)

struct GlApi {
#define SKY_GL_MEMBER(type, name) type name = nullptr;
    SKY_GL_FUNCTIONS(SKY_GL_MEMBER)
#undef SKY_GL_MEMBER

    // False (naming the first one missing) unless every entry point loads.
    template <class GetProc>
    bool Load(GetProc getProc, std::string& why) {
#define SKY_GL_LOAD(type, name)                                            \
    name = reinterpret_cast<type>(getProc("gl" #name));                    \
    if (name == nullptr) {                                                 \
        why = "no gl" #name;                                               \
        return false;                                                      \
    }
        SKY_GL_FUNCTIONS(SKY_GL_LOAD)
#undef SKY_GL_LOAD
        return true;
    }
};

constexpr int kAtlasSide = 1024;
// Pictures up to this side share atlas pages; larger ones get a texture of their own.
constexpr int kAtlasMaxSide = 512;
// Rows of a picture of its own premultiplied and sent at a time.
constexpr int kUploadRows = 64;
// A page's space comes back only when all of it is free, so pages are capped (64 MB); past that
// pictures get textures of their own, freed one by one.
constexpr std::size_t kMaxAtlasPages = 16;
// Triangles reaching further than this off the target are cut first, which keeps far-off points
// (1e30 from a near-degenerate projection) from losing precision in the rasteriser.
constexpr float kGlGuardBand = 8192.0f;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_colour;
uniform vec4 u_toClip;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    gl_Position = vec4(a_position * u_toClip.xy + u_toClip.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
}
)";

struct GlVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Straight 0xAARRGGBB to premultiplied RGBA bytes.
std::uint32_t Premultiplied(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    // Most art is fully opaque or fully clear; those need no arithmetic.
    if (a == 255) return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    if (a == 0) return 0;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    const std::uint32_t r = mul((argb >> 16) & 0xFF), g = mul((argb >> 8) & 0xFF), b = mul(argb & 0xFF);
    return r | (g << 8) | (b << 16) | (a << 24);  // bytes R, G, B, A in memory (little-endian)
}

class GlBackend;

// One shape of a batch: its indices and run; quad when it came as one.
struct BatchShape {
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t run;
    bool quad;
};

// One atlas page: rows of pictures packed left to right, each with a one-pixel border copied
// from its edge so filtering never reaches a neighbour. Space comes back when the page empties.
struct AtlasPage {
    GLuint texture = 0;
    int live = 0;
    int shelfY = 0;     // top of the open row
    int shelfH = 0;     // its height so far
    int cursorX = 0;    // next free column in it
    bool Place(int w, int h, int& x, int& y) {
        if (cursorX + w > kAtlasSide) {
            shelfY += shelfH;
            shelfH = 0;
            cursorX = 0;
        }
        if (shelfY + h > kAtlasSide || w > kAtlasSide) return false;
        x = cursorX;
        y = shelfY;
        cursorX += w;
        shelfH = std::max(shelfH, h);
        return true;
    }
};

class GlTexture final : public BackendTexture {
public:
    GlTexture(GlBackend* backend, GLuint texture, AtlasPage* page, glm::vec2 origin, glm::vec2 scale)
        : backend(backend), texture(texture), page(page), uvOrigin(origin), uvScale(scale) {}
    ~GlTexture() override;
    GlBackend* backend;
    GLuint texture;
    AtlasPage* page;  // null for a texture of its own
    glm::vec2 uvOrigin;
    glm::vec2 uvScale;
};

class GlBackend final : public DeviceBackend {
public:
    explicit GlBackend(std::unique_ptr<GlContext> context, bool toWindow)
        : context_(std::move(context)), toWindow_(toWindow) {}

    ~GlBackend() override {
        if (!loaded_ || !context_->MakeCurrent()) return;
        whitePixel_.reset();
        for (auto& page : pages_) gl_.DeleteTextures(1, &page->texture);
        if (target_ != 0) gl_.DeleteTextures(1, &target_);
        if (framebuffer_ != 0) gl_.DeleteFramebuffers(1, &framebuffer_);
        gl_.DeleteBuffers(1, &vertexBuffer_);
        if (program_ != 0) gl_.DeleteProgram(program_);
        gl_.Finish();
        context_->Release();
    }

    template <class GetProc>
    bool Init(GetProc getProc, std::string& why) {
        if (!gl_.Load(getProc, why)) return false;
        loaded_ = true;
        const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
        rendererName_ = renderer ? renderer : "?";
        GLint maxSize = 0;
        gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        maxTextureSize_ = std::clamp<int>(maxSize, 64, 8192);
        atlasSide_ = std::min(kAtlasSide, maxTextureSize_);

        program_ = Link(why);
        if (program_ == 0) return false;
        gl_.UseProgram(program_);
        gl_.Uniform1i(gl_.GetUniformLocation(program_, "u_texture"), 0);
        toClip_ = gl_.GetUniformLocation(program_, "u_toClip");

        gl_.GenBuffers(1, &vertexBuffer_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        gl_.EnableVertexAttribArray(0);
        gl_.EnableVertexAttribArray(1);
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(0));
        gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(8));
        gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex), reinterpret_cast<void*>(16));

        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        // Plain colours sample a white pixel on the first atlas page, so they batch with sprites.
        const std::uint32_t white = 0xFFFFFFFFu;
        whitePixel_ = CreateTexture(1, 1, &white, 4);
        if (whitePixel_ == nullptr) {
            why = "no room for textures";
            return false;
        }
        const auto& w = static_cast<const GlTexture&>(*whitePixel_);
        white_ = w.texture;
        whiteUv_ = w.uvOrigin + 0.5f * w.uvScale;

        size_ = context_->DrawableSize();
        if (!toWindow_) {
            target_ = NewTexture(size_.x, size_.y, nullptr);
            gl_.GenFramebuffers(1, &framebuffer_);
            gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
            if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                why = "the offscreen framebuffer is incomplete";
                return false;
            }
        }
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (gl_.GetError() != 0) {
            why = "OpenGL reported an error while starting";
            return false;
        }
        return true;
    }

    bool Resize(int width, int height) override {
        if (toWindow_ || frameOpen_ || !MakeCurrent()) return false;
        GLuint fresh = NewTexture(width, height, nullptr);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh, 0);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || gl_.GetError() != 0) {
            gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
            gl_.DeleteTextures(1, &fresh);
            return false;
        }
        gl_.DeleteTextures(1, &target_);
        target_ = fresh;
        size_ = {width, height};
        return true;
    }

    // Draws one small frame with every kind of draw a real frame makes (blended or not, clipped
    // or not, filtered or not, from an atlas page or a picture of its own), so the software
    // rasteriser builds its code for each now, not in the middle of a flight: each costs it a
    // hundred ms or more.
    void WarmUp() {
        Begin({0, 0, 0, 1});
        const std::uint32_t grey[15] = {0x80808080u, 0xFF808080u, 0x80808080u, 0xFF808080u, 0x80808080u,
                                        0xFF808080u, 0x80808080u, 0xFF808080u, 0x80808080u, 0xFF808080u,
                                        0x80808080u, 0xFF808080u, 0x80808080u, 0xFF808080u, 0x80808080u};
        const GLuint own = NewTexture(3, 5, grey);  // not a power of two, unlike the atlas pages
        GlTexture white(nullptr, white_, nullptr, whiteUv_, glm::vec2(0.0f));
        GlTexture single(nullptr, own, nullptr, glm::vec2(0.0f), glm::vec2(1.0f));
        const glm::vec2 quad[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (GlTexture* texture : {&white, &single})
            for (bool blend : {true, false})
                for (bool clipped : {false, true}) {
                    SetBlending(blend);
                    SetClip(clipped ? std::optional<ScreenRect>(ScreenRect{0, 0, 2, 2}) : std::nullopt);
                    SetNearest(true);
                    DrawQuad(*texture, quad, {}, glm::vec4(1));
                    SetNearest(false);
                    DrawQuad(*texture, quad, {}, glm::vec4(1));
                    const RenderVertex tri[3] = {{{0, 0}, glm::vec4(0.5f), {0, 0}}, {{4, 0}, glm::vec4(0.5f), {1, 0}},
                                                 {{0, 4}, glm::vec4(0.5f), {0, 1}}};
                    DrawTriangles(tri, {}, texture);
                }
        SetBlending(true);
        SetClip(std::nullopt);
        Flush();
        gl_.Finish();
        gl_.DeleteTextures(1, &own);
        frameOpen_ = false;
    }

    bool MakeCurrent() { return context_->MakeCurrent(); }
    void Release() { context_->Release(); }

    const char* Name() const override { return "gl"; }
    glm::ivec2 Size() const override { return toWindow_ ? context_->DrawableSize() : size_; }
    int MaxTextureSize() const override { return maxTextureSize_; }
    float GuardBand() const override { return kGlGuardBand; }

    void Begin(glm::vec4 clearColour) override {
        MakeCurrent();
        if (toWindow_) size_ = context_->DrawableSize();
        // Offscreen nothing holds the game back as a window's swap does: without a wait the
        // software rasteriser queues frame after frame (megabytes each) and later makes one frame
        // wait for all of them. End keeps one frame ahead where it can; else the last frame had
        // this one's logic to finish in.
        else if (!throttled_) gl_.Finish();
        vertices_.clear();
        indices_.clear();
        runs_.clear();
        shapes_.clear();
        clip_.reset();
        blend_ = true;
        nearest_ = false;
        gl_.Disable(GL_SCISSOR_TEST);
        gl_.Viewport(0, 0, size_.x, size_.y);
        // Screen pixels, y down. Offscreen the picture's first row is the top one, so reading it
        // needs no flip; a window shows its first row at the bottom, so y is turned there.
        const float sx = 2.0f / static_cast<float>(size_.x);
        const float sy = 2.0f / static_cast<float>(size_.y);
        if (toWindow_) gl_.Uniform4f(toClip_, sx, -sy, -1.0f, 1.0f);
        else gl_.Uniform4f(toClip_, sx, sy, -1.0f, -1.0f);
        gl_.ClearColor(clearColour.r * clearColour.a, clearColour.g * clearColour.a, clearColour.b * clearColour.a,
                       clearColour.a);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        frameOpen_ = true;
    }

    void End() override {
        MakeCurrent();
        Flush();
        // Offscreen, start the rasteriser on this frame now, while the next one is prepared.
        if (toWindow_) {
            context_->Swap();
        } else {
            gl_.Flush();
            throttled_ = context_->Throttle();
        }
        frameOpen_ = false;
    }

    bool ReadPixels(std::vector<std::uint32_t>& out) override {
        MakeCurrent();
        Flush();
        const glm::ivec2 size = size_;
        out.resize(static_cast<std::size_t>(size.x) * size.y);
        gl_.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        if (gl_.GetError() != 0) {
            Log::Error("RenderDevice: cannot read pixels from OpenGL");
            return false;
        }
        // RGBA bytes to 0xAARRGGBB words; a window's rows come bottom first.
        for (std::uint32_t& p : out) p = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        if (toWindow_)
            for (int y = 0; y < size.y / 2; ++y)
                std::swap_ranges(out.begin() + static_cast<std::ptrdiff_t>(y) * size.x,
                                 out.begin() + static_cast<std::ptrdiff_t>(y + 1) * size.x,
                                 out.begin() + static_cast<std::ptrdiff_t>(size.y - 1 - y) * size.x);
        return true;
    }

    std::unique_ptr<BackendTexture> CreateTexture(int width, int height, const std::uint32_t* argb,
                                                  int pitchBytes) override {
        MakeCurrent();
        const int pitch = pitchBytes / 4;
        // Writing into an atlas page the rasteriser may still be reading waits for it (a tenth of a
        // second and more on the software rasteriser): a picture first needed in the middle of a
        // frame gets a texture of its own, which nothing waits on.
        if (!frameOpen_ && width <= kAtlasMaxSide && height <= kAtlasMaxSide && width + 2 <= atlasSide_ &&
            height + 2 <= atlasSide_) {
            // With a border copied from the edge, so filtering at the edge reads the edge.
            const int bw = width + 2;
            const int bh = height + 2;
            scratch_.resize(static_cast<std::size_t>(bw) * bh);
            for (int y = 0; y < bh; ++y) {
                const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(std::clamp(y - 1, 0, height - 1)) * pitch;
                std::uint32_t* out = &scratch_[static_cast<std::size_t>(y) * bw];
                for (int x = 0; x < bw; ++x) out[x] = Premultiplied(row[std::clamp(x - 1, 0, width - 1)]);
            }
            int x = 0;
            int y = 0;
            AtlasPage* page = Place(bw, bh, x, y);
            if (page != nullptr) {
                gl_.BindTexture(GL_TEXTURE_2D, page->texture);
                gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
                ++page->live;
                const float side = static_cast<float>(atlasSide_);
                return std::make_unique<GlTexture>(this, page->texture, page,
                                                   glm::vec2(static_cast<float>(x + 1), static_cast<float>(y + 1)) / side,
                                                   glm::vec2(static_cast<float>(width), static_cast<float>(height)) / side);
            }
        }
        // Sent in bands of rows: a whole-picture staging copy beside the caller's pixels and GL's
        // own would be a third copy of the largest pictures at the moment memory peaks.
        GLuint texture = NewTexture(width, height, nullptr);
        for (int top = 0; top < height; top += kUploadRows) {
            const int rows = std::min(kUploadRows, height - top);
            scratch_.resize(static_cast<std::size_t>(width) * rows);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    scratch_[static_cast<std::size_t>(y) * width + x] =
                        Premultiplied(argb[static_cast<std::ptrdiff_t>(top + y) * pitch + x]);
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        }
        // GL holds its own copy now; a large staging copy kept would stay resident for nothing.
        if (scratch_.size() > kAtlasMaxSide * kAtlasMaxSide) std::vector<std::uint32_t>().swap(scratch_);
        if (gl_.GetError() != 0) {
            gl_.DeleteTextures(1, &texture);
            Log::Error("RenderDevice: OpenGL cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                       " texture");
            return nullptr;
        }
        return std::make_unique<GlTexture>(this, texture, nullptr, glm::vec2(0.0f), glm::vec2(1.0f));
    }

    void Forget(GlTexture& texture) {
        MakeCurrent();
        // Shapes already queued may still use it.
        Flush();
        if (texture.page == nullptr) {
            gl_.DeleteTextures(1, &texture.texture);
            nearestTextures_.erase(texture.texture);
            return;
        }
        if (--texture.page->live == 0) {
            texture.page->shelfY = texture.page->shelfH = texture.page->cursorX = 0;
        }
    }

    bool DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                       BackendTexture* texture) override {
        auto* t = static_cast<GlTexture*>(texture);
        const std::size_t count = indices.empty() ? vertices.size() : indices.size();
        const std::uint32_t base = Reserve(t ? t->texture : white_);
        const glm::vec2 origin = t ? t->uvOrigin : whiteUv_;
        const glm::vec2 scale = t ? t->uvScale : glm::vec2(0.0f);
        for (const RenderVertex& v : vertices) {
            const glm::vec2 uv = origin + v.uv * scale;
            vertices_.push_back({v.position.x, v.position.y, uv.x, uv.y, ToByte(v.colour.r), ToByte(v.colour.g),
                                 ToByte(v.colour.b), ToByte(v.colour.a)});
        }
        shapes_.push_back({static_cast<std::uint32_t>(indices_.size()), static_cast<std::uint32_t>(count),
                           static_cast<std::uint32_t>(runs_.size() - 1), false});
        if (indices.empty()) {
            for (std::size_t i = 0; i < count; ++i) indices_.push_back(base + static_cast<std::uint32_t>(i));
        } else {
            for (int i : indices) indices_.push_back(base + static_cast<std::uint32_t>(i));
        }
        runs_.back().count += static_cast<int>(count);
        return true;
    }

    bool DrawQuad(BackendTexture& texture, const glm::vec2 corners[4], UvRect uv, glm::vec4 tint) override {
        auto& t = static_cast<GlTexture&>(texture);
        const std::uint32_t base = Reserve(t.texture);
        const std::uint8_t r = ToByte(tint.r), g = ToByte(tint.g), b = ToByte(tint.b), a = ToByte(tint.a);
        const glm::vec2 lo = t.uvOrigin + uv.min * t.uvScale;
        const glm::vec2 hi = t.uvOrigin + uv.max * t.uvScale;
        vertices_.push_back({corners[0].x, corners[0].y, lo.x, lo.y, r, g, b, a});
        vertices_.push_back({corners[1].x, corners[1].y, hi.x, lo.y, r, g, b, a});
        vertices_.push_back({corners[2].x, corners[2].y, hi.x, hi.y, r, g, b, a});
        vertices_.push_back({corners[3].x, corners[3].y, lo.x, hi.y, r, g, b, a});
        shapes_.push_back({static_cast<std::uint32_t>(indices_.size()), 6, static_cast<std::uint32_t>(runs_.size() - 1), true});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        runs_.back().count += 6;
        return true;
    }

    bool DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled) override {
        if (filled) return Fill(rect.x, rect.y, rect.w, rect.h, colour);
        // One-pixel lines on the rect's outermost pixels, like an outline drawn by lines.
        const float x = std::floor(rect.x), y = std::floor(rect.y);
        const float w = std::max(1.0f, std::floor(rect.w)), h = std::max(1.0f, std::floor(rect.h));
        Fill(x, y, w, 1, colour);
        if (h > 1) Fill(x, y + h - 1, w, 1, colour);
        if (h > 2) {
            Fill(x, y + 1, 1, h - 2, colour);
            if (w > 1) Fill(x + w - 1, y + 1, 1, h - 2, colour);
        }
        return true;
    }

    void SetClip(const std::optional<ScreenRect>& rect) override { clip_ = rect; }
    void SetBlending(bool on) override { blend_ = on; }
    void SetNearest(bool on) override { nearest_ = on; }
    bool SeamlessQuads() const override { return true; }

private:
    GLuint Link(std::string& why) {
        auto compile = [&](GLenum kind, const char* source) -> GLuint {
            GLuint shader = gl_.CreateShader(kind);
            gl_.ShaderSource(shader, 1, &source, nullptr);
            gl_.CompileShader(shader);
            GLint ok = 0;
            gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[512] = {};
                gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
                why = std::string("shader does not compile: ") + log;
                gl_.DeleteShader(shader);
                return 0;
            }
            return shader;
        };
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
        if (fs == 0) {
            if (vs) gl_.DeleteShader(vs);
            return 0;
        }
        GLuint program = gl_.CreateProgram();
        gl_.AttachShader(program, vs);
        gl_.AttachShader(program, fs);
        gl_.BindAttribLocation(program, 0, "a_position");
        gl_.BindAttribLocation(program, 1, "a_uv");
        gl_.BindAttribLocation(program, 2, "a_colour");
        gl_.LinkProgram(program);
        gl_.DeleteShader(vs);
        gl_.DeleteShader(fs);
        GLint ok = 0;
        gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[512] = {};
            gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
            why = std::string("shaders do not link: ") + log;
            gl_.DeleteProgram(program);
            return 0;
        }
        return program;
    }

    GLuint NewTexture(int width, int height, const void* rgba) {
        GLuint texture = 0;
        gl_.GenTextures(1, &texture);
        gl_.BindTexture(GL_TEXTURE_2D, texture);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return texture;
    }

    AtlasPage* Place(int w, int h, int& x, int& y) {
        for (auto& page : pages_)
            if (page->Place(w, h, x, y)) return page.get();
        if (pages_.size() >= kMaxAtlasPages) return nullptr;
        auto page = std::make_unique<AtlasPage>();
        page->texture = NewTexture(atlasSide_, atlasSide_, nullptr);
        if (gl_.GetError() != 0) {
            gl_.DeleteTextures(1, &page->texture);
            return nullptr;
        }
        pages_.push_back(std::move(page));
        return pages_.back()->Place(w, h, x, y) ? pages_.back().get() : nullptr;
    }

    // Starts or extends the run for this texture and the current clip; the index of the first
    // vertex the caller adds.
    std::uint32_t Reserve(GLuint texture) {
        const bool sameClip = !runs_.empty() && runs_.back().clip.has_value() == clip_.has_value() &&
                              (!clip_ || std::memcmp(&*runs_.back().clip, &*clip_, sizeof(ScreenRect)) == 0);
        if (runs_.empty() || runs_.back().texture != texture || !sameClip || runs_.back().blend != blend_ ||
            runs_.back().nearest != nearest_)
            runs_.push_back({texture, clip_, blend_, nearest_, static_cast<int>(indices_.size()), 0});
        return static_cast<std::uint32_t>(vertices_.size());
    }

    bool Fill(float x, float y, float w, float h, glm::vec4 colour) {
        const glm::vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        GlTexture white(nullptr, white_, nullptr, whiteUv_, glm::vec2(0.0f));
        return DrawQuad(white, corners, {}, colour);
    }

    // Sends the queued shapes: one upload of the vertices, one draw call per run.
    void Flush() {
        if (runs_.empty() || indices_.empty()) {
            runs_.clear();
            shapes_.clear();
            return;
        }
        Expand();
        gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(expanded_.size() * sizeof(GlVertex)), expanded_.data(),
                       GL_STREAM_DRAW);
        GLuint bound = 0;
        std::optional<ScreenRect> scissor;
        bool scissorOn = false;
        bool blending = true;
        for (const Run& run : runs_) {
            if (run.count == 0) continue;
            if (run.blend != blending) {
                // Without blending the rasteriser need not read what is below, and a picture
                // covering whole tiles lets it drop what was drawn there before.
                if (run.blend) gl_.Enable(GL_BLEND);
                else gl_.Disable(GL_BLEND);
                blending = run.blend;
            }
            if (run.clip.has_value() != scissorOn ||
                (run.clip && std::memcmp(&*run.clip, &*scissor, sizeof(ScreenRect)) != 0) || !scissorOn) {
                if (run.clip) {
                    if (!scissorOn) gl_.Enable(GL_SCISSOR_TEST);
                    const ScreenRect& c = *run.clip;
                    auto toInt = [](float v) { return static_cast<GLint>(std::clamp(v, -1.0e6f, 1.0e6f)); };
                    const GLint y = toWindow_ ? size_.y - toInt(c.y + c.h) : toInt(c.y);
                    gl_.Scissor(toInt(c.x), y, toInt(c.w), toInt(c.h));
                    scissorOn = true;
                    scissor = run.clip;
                } else if (scissorOn) {
                    gl_.Disable(GL_SCISSOR_TEST);
                    scissorOn = false;
                }
            }
            if (run.texture != bound) {
                gl_.BindTexture(GL_TEXTURE_2D, run.texture);
                bound = run.texture;
            }
            SampleNearest(run.texture, run.nearest);
            gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
        }
        if (scissorOn) gl_.Disable(GL_SCISSOR_TEST);
        if (!blending) gl_.Enable(GL_BLEND);
        vertices_.clear();
        indices_.clear();
        runs_.clear();
        shapes_.clear();
    }

    // Plain triangle lists in drawing order, without what later opaque upright quads cover
    // (OverdrawCut); each run's first and count then refer to them.
    void Expand() {
        cutShapes_.resize(shapes_.size());
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            const BatchShape& shape = shapes_[i];
            const Run& run = runs_[shape.run];
            OverdrawCut::Shape& cut = cutShapes_[i];
            OverdrawCut::Measure(cut, shape.count, shape.quad, [&](std::uint32_t k) {
                const GlVertex& v = vertices_[indices_[shape.first + k]];
                return glm::vec2(v.x, v.y);
            });
            cut.opaque = !run.blend;
            cut.scissor.reset();
            if (run.clip) cut.scissor = OverdrawCut::ScissorBox(run.clip->x, run.clip->y, run.clip->w, run.clip->h);
        }
        const auto kept = overdraw_.Cut(cutShapes_);
        expanded_.clear();
        for (Run& run : runs_) run.count = 0;
        std::uint32_t runAt = ~0u;
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            const BatchShape& shape = shapes_[i];
            if (shape.run != runAt) {
                runAt = shape.run;
                runs_[runAt].first = static_cast<int>(expanded_.size());
            }
            const std::size_t before = expanded_.size();
            if (kept[i].keep == OverdrawCut::Keep::Whole) {
                for (std::uint32_t k = shape.first; k < shape.first + shape.count; ++k)
                    expanded_.push_back(vertices_[indices_[k]]);
            } else if (kept[i].keep == OverdrawCut::Keep::Pieces) {
                AppendPieces(shape, cutShapes_[i].bounds, overdraw_.pieces().subspan(kept[i].first, kept[i].count));
            }
            runs_[runAt].count += static_cast<int>(expanded_.size() - before);
        }
        // A run the cut emptied no longer parts its neighbours: like runs that now meet go as one draw.
        Run* last = nullptr;
        for (Run& run : runs_) {
            if (run.count == 0) continue;
            if (last != nullptr && last->texture == run.texture && last->blend == run.blend &&
                last->nearest == run.nearest &&
                last->clip.has_value() == run.clip.has_value() &&
                (!run.clip || std::memcmp(&*last->clip, &*run.clip, sizeof(ScreenRect)) == 0) &&
                last->first + last->count == run.first) {
                last->count += run.count;
                run.count = 0;
                continue;
            }
            last = &run;
        }
    }

    // The pieces of a quad, each with the texture coordinates the whole quad has there.
    void AppendPieces(const BatchShape& shape, const ScreenBox& whole, std::span<const ScreenBox> pieces) {
        const GlVertex* c[4] = {&vertices_[indices_[shape.first]], &vertices_[indices_[shape.first + 1]],
                                &vertices_[indices_[shape.first + 2]], &vertices_[indices_[shape.first + 5]]};
        glm::vec2 corners[4], uvs[4];
        for (int k = 0; k < 4; ++k) {
            corners[k] = {c[k]->x, c[k]->y};
            uvs[k] = {c[k]->u, c[k]->v};
        }
        for (const ScreenBox& p : pieces) {
            glm::vec2 at[4], uv[4];
            OverdrawCut::PieceCorners(corners, uvs, whole, p, at, uv);
            GlVertex q[4];
            for (int k = 0; k < 4; ++k) {
                q[k] = *c[k];
                q[k].x = at[k].x;
                q[k].y = at[k].y;
                q[k].u = uv[k].x;
                q[k].v = uv[k].y;
            }
            expanded_.insert(expanded_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
    }

    // Sets the bound texture's filter. A texture's filter is GL state of its own, so a page
    // drawn both ways switches between runs; most runs find it as they want it.
    void SampleNearest(GLuint texture, bool nearest) {
        auto [at, fresh] = nearestTextures_.try_emplace(texture, false);
        if (at->second == nearest) return;
        at->second = nearest;
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    struct Run {
        GLuint texture;
        std::optional<ScreenRect> clip;
        bool blend;
        bool nearest;
        int first;  // index of the first index; once expanded, of the first vertex sent
        int count;
    };

    GlApi gl_;
    bool loaded_ = false;
    std::unique_ptr<GlContext> context_;
    bool toWindow_;
    std::string rendererName_;
    bool frameOpen_ = false;
    bool throttled_ = false;  // End waited for the frame before: Begin need not wait
    int maxTextureSize_ = 2048;
    int atlasSide_ = kAtlasSide;
    glm::ivec2 size_{0};
    GLuint program_ = 0;
    GLint toClip_ = -1;
    GLuint vertexBuffer_ = 0;
    std::unique_ptr<BackendTexture> whitePixel_;
    GLuint white_ = 0;
    glm::vec2 whiteUv_{0.0f};
    GLuint target_ = 0;
    GLuint framebuffer_ = 0;
    std::optional<ScreenRect> clip_;
    bool blend_ = true;
    bool nearest_ = false;
    // Textures whose filter has been set, and whether to nearest (all start linear).
    std::unordered_map<GLuint, bool> nearestTextures_;
    std::vector<GlVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<GlVertex> expanded_;
    std::vector<Run> runs_;
    std::vector<BatchShape> shapes_;
    std::vector<OverdrawCut::Shape> cutShapes_;
    OverdrawCut overdraw_;
    std::vector<std::uint32_t> scratch_;
    std::vector<std::unique_ptr<AtlasPage>> pages_;
};

GlTexture::~GlTexture() {
    if (backend != nullptr) backend->Forget(*this);
}

}  // namespace

std::unique_ptr<DeviceBackend> MakeOffscreenGlBackend(int width, int height, std::string& why) {
    auto context = GlContext::Offscreen(width, height, why);
    if (!context) return nullptr;
    GlContext& gl = *context;
    auto backend = std::make_unique<GlBackend>(std::move(context), false);
    if (!backend->Init([&gl](const char* name) { return gl.ProcAddress(name); }, why)) return nullptr;
    backend->WarmUp();
    // Free for the thread that draws to take.
    backend->Release();
    return backend;
}

bool AttachGlBackend(DeviceBackend& backend) { return static_cast<GlBackend&>(backend).MakeCurrent(); }

std::unique_ptr<DeviceBackend> MakeWindowGlBackend(SDL_Window* window, bool vsync, std::string& why) {
    auto context = GlContext::ForWindow(window, vsync, why);
    if (!context) return nullptr;
    GlContext& gl = *context;
    auto backend = std::make_unique<GlBackend>(std::move(context), true);
    if (!backend->Init([&gl](const char* name) { return gl.ProcAddress(name); }, why)) return nullptr;
    return backend;
}

}  // namespace sky

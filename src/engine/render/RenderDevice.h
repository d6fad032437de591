// The low-level drawing device: a window, or an offscreen picture for headless runs and tests.
// Drawing is batched OpenGL ES 2 (a window's context, or EGL on Mesa's software rasteriser
// headless), with SDL's software renderer as the fallback when GL cannot start.
//
// Everything is drawn in screen pixels (origin top-left, y down); callers project world positions
// themselves. Colours are straight-alpha RGBA in 0..1 and always blend over what is below.
// A frame is BeginFrame, any number of draw calls, EndFrame. The device and its textures belong
// to the thread that created it.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Window;

namespace sky {

class FontCache;
class DeviceBackend;
class TextureCache;

enum class RenderMode {
    Offscreen,  // a picture in memory; needs no display and no video driver
    Window,     // a desktop window
};

// Which drawing code fills the pixels.
enum class RenderBackend {
    Auto,      // OpenGL where it starts, else software; SKYHOP_RENDERER=gl|software overrides
    Gl,        // OpenGL ES 2 (a window's context, or EGL on the software rasteriser headless)
    Software,  // SDL's software renderer
};

struct RenderDeviceDef {
    RenderMode mode = RenderMode::Offscreen;
    int width = 1024;   // pixels
    int height = 768;   // pixels
    std::string title = "skyhop";  // window caption
    bool vsync = true;             // window only
    bool resizable = false;        // window only
    bool fullscreen = false;       // window only: opens covering the desktop
    RenderBackend backend = RenderBackend::Auto;
};

// Axis-aligned rectangle in screen pixels.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Part of a texture in 0..1 coordinates, min at the top-left of the picture.
struct UvRect {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{1.0f, 1.0f};
};

struct RenderVertex {
    glm::vec2 position{0.0f};        // screen pixels
    glm::vec4 colour{1.0f};          // RGBA 0..1; multiplies the texture when there is one
    glm::vec2 uv{0.0f};              // 0..1, ignored without a texture
};

class RenderDevice {
public:
    // Null (with a log line) when the window or renderer cannot be made.
    static std::unique_ptr<RenderDevice> Create(const RenderDeviceDef& def);

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    // Releases every texture it made, even ones still held by handles.
    ~RenderDevice();

    RenderMode Mode() const { return mode_; }
    // "gl" or "software": the drawing code in use ("none" until an offscreen device first draws).
    const char* BackendName() const;
    // Drawable size in pixels (for a window, what the renderer outputs to right now).
    glm::ivec2 Size() const;
    // A new drawable size: a window is resized as the user would (Size() follows once the
    // desktop has done it); an offscreen picture changes at once, keeping its textures. False
    // with a log line when the size is out of range or the backend cannot change it.
    bool Resize(int width, int height);
    // Largest texture side the renderer accepts.
    int MaxTextureSize() const;

    // Offscreen GL starts on first use; this starts it in the background now, so the first
    // drawn frame does not wait for it. For runs that will draw.
    void WarmUp();

    // True while the offscreen GL backend is still starting in the background, or a window's
    // GL context is not made yet.
    bool StartingUp() const;
    // Brings the backend up now, if it is not yet; false when nothing can draw.
    bool Start();
    // While on, draw calls draw nothing (and say they did) but the textures they use are still
    // made, kept until the backend is up: the first frame's art is rasterised while GL starts.
    void SetRehearsal(bool on) { rehearsal_ = on; }
    bool Rehearsing() const { return rehearsal_; }

    // Starts a frame filled with clearColor; drops any clip rects left from the last frame.
    void BeginFrame(glm::vec4 clearColor);
    // Finishes the frame: shows it in the window, or completes the offscreen picture.
    void EndFrame();

    // The current picture as rows of 0xAARRGGBB, Size().x * Size().y entries; empty on failure.
    // Offscreen: any time, it holds the last frame. Window: before EndFrame, since a presented
    // back buffer has undefined contents.
    std::vector<std::uint32_t> ReadPixels();
    // Writes the current picture as PNG; same timing rule as ReadPixels.
    bool SaveScreenshot(const std::string& path);

    // A textured quad. corners run top-left, top-right, bottom-right, bottom-left of the picture
    // (any shape: rotated, mirrored, skewed); uv picks the part of the texture; tint multiplies it.
    // An empty or released handle draws nothing.
    bool DrawTexture(const TextureHandle& texture, const glm::vec2 corners[4], UvRect uv = {},
                     glm::vec4 tint = glm::vec4(1.0f));
    // Triangles from vertices; indices (three per triangle) or, if empty, vertices taken in threes.
    // A null texture draws plain vertex colours. Shapes reaching far off screen are cut to it
    // first, so any size is cheap. Draw calls return false when they refuse: an empty or released
    // texture, a partial triangle, an index out of range, a non-finite point.
    bool DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                       const TextureHandle& texture = {});
    // A line of the given width in pixels through points, one quad per segment. Round joins fill
    // the notch at bends (they overlap the segments, so a translucent line shows darker spots there).
    bool DrawPolyline(std::span<const glm::vec2> points, float width, glm::vec4 colour,
                      bool closed = false, bool roundJoins = true);
    // Filled, or a one-pixel outline.
    bool DrawRect(const ScreenRect& rect, glm::vec4 colour, bool filled = true);

    // Limits drawing to rect intersected with the current clip; pops restore the previous one.
    void PushClipRect(const ScreenRect& rect);
    void PopClipRect();

    // Makes a texture from rows of 0xAARRGGBB pixels with straight (not premultiplied) alpha.
    // pitchBytes is the distance between rows. Empty handle with a log line on failure.
    TextureHandle CreateTexture(int width, int height, const void* argbPixels, int pitchBytes,
                                glm::vec2 naturalSize);

    // Caches that make their textures here; they live as long as the device.
    TextureCache& Textures() { return *textures_; }
    FontCache& Fonts() { return *fonts_; }

    // Engine-internal, for benchmarks: while set, each frame's shapes as they go to the backend
    // (cut to the screen, as triangle lists; cleared at BeginFrame) and the pixels of every
    // texture made.
    struct Capture {
        struct Shape {
            const Texture* texture = nullptr;  // null: plain colours
            std::optional<ScreenRect> clip;
            bool opaque = false;  // drawn without blending
            std::vector<RenderVertex> triangles;
            bool quad = false;  // one picture quad: triangles are corners 0 1 2, 0 2 3
            bool nearest = false;  // texels one to one on whole pixels: sampled without filtering
        };
        std::vector<Shape> shapes;
        // False: every shape is drawn as it comes (pictures whole with their transparent borders,
        // invisible shapes too, opaque pictures blended), to measure what the savings are worth.
        bool lean = true;
        std::unordered_map<const Texture*, std::vector<std::uint32_t>> pixels;  // 0xAARRGGBB rows
    };
    void SetCapture(Capture* capture) { capture_ = capture; }

    // Engine-internal: the window, null offscreen.
    SDL_Window* NativeWindow() const { return window_; }

private:
    friend class Texture;
    explicit RenderDevice(RenderMode mode);
    bool Init(const RenderDeviceDef& def);
    void ApplyClip();
    void ForgetTexture(Texture* texture);
    void ReportDrawFailure(const char* what);
    // The backend, brought up on first use; null only when nothing can draw.
    DeviceBackend* Backend();
    bool DrawChecked(std::span<const RenderVertex> vertices, std::span<const int> indices, Texture* texture);
    // A textured parallelogram within the guard band drawn as the picture's pieces.
    bool DrawPieces(Texture& texture, const glm::vec2 corners[4], const UvRect& uv, glm::vec4 tint, bool opaqueTint,
                    bool nearest);
    TextureHandle MakeTexture(int width, int height, const std::uint32_t* pixels, int pitchBytes, glm::vec2 naturalSize);
    // The points' bounding box lies wholly beside the screen (touching its edge at most).
    bool OffScreen(const glm::vec2* points, int count) const;
    // The quad is upright and reaches over every pixel of the screen.
    bool CoversScreen(const glm::vec2 corners[4]) const;
    static std::optional<std::uint32_t> FlatColour(int width, int height, const std::uint32_t* pixels, int pitchBytes);
    void Record(const Texture* texture, std::span<const RenderVertex> vertices, std::span<const int> indices,
                bool opaque = false, bool quad = false, bool nearest = false);
    // Shapes nobody would see are dropped, pictures cut to their visible part and opaque ones
    // drawn without blending.
    bool Lean() const { return capture_ == nullptr || capture_->lean; }

    RenderMode mode_;
    RenderBackend backendWanted_ = RenderBackend::Auto;
    glm::ivec2 size_{0};
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<DeviceBackend> backend_;
    bool backendTried_ = false;
    bool windowGl_ = false;  // a window for GL, its context made on first use
    bool vsync_ = true;
    std::future<std::unique_ptr<DeviceBackend>> pendingBackend_;
    std::string pendingWhy_;
    Capture* capture_ = nullptr;
    bool inFrame_ = false;
    bool painted_ = false;  // something drawn since BeginFrame
    bool rehearsal_ = false;
    std::vector<ScreenRect> clipStack_;
    std::unordered_set<Texture*> liveTextures_;
    bool drawFailureReported_ = false;
    // Reused between draw calls to spare allocations.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<FontCache> fonts_;
};

}  // namespace sky

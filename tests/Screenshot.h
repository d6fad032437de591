// The next frame of a headless game written as a PNG into a folder of the test's own and read
// back, so a test checks what the picture shows where a widget is drawn.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "ui/UIRoot.h"

namespace sky::test {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        if (!loaded) return;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!argb) return;
        w_ = argb->w, h_ = argb->h;
        pixels_.resize(std::size_t(w_) * h_);
        for (int y = 0; y < h_; ++y)
            std::memcpy(&pixels_[std::size_t(y) * w_], static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch,
                        std::size_t(w_) * 4);
        SDL_FreeSurface(argb);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb At(int x, int y) const {
        std::uint32_t c = pixels_[std::size_t(std::clamp(y, 0, h_ - 1)) * w_ + std::clamp(x, 0, w_ - 1)];
        return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
    }
    Rgb At(Vec2 p) const { return At(int(p.x), int(p.y)); }
    // The share (0..1) of the pixels in the rectangle (x, y, width, height; pixels, top-left
    // origin) for which the test holds.
    float Share(Vec4 rect, const std::function<bool(Rgb)>& test) const {
        int x0 = std::max(0, int(rect.x)), y0 = std::max(0, int(rect.y));
        int x1 = std::min(w_, int(rect.x + rect.z)), y1 = std::min(h_, int(rect.y + rect.w));
        long n = 0, hits = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) hits += test(At(x, y));
        return n ? float(hits) / float(n) : 0.0f;
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Draws the coming frame into `folder`/`name`.png and reads it back.
inline Picture Shoot(TestGame& game, const TempDir& folder, const std::string& name) {
    auto path = folder.path() / (name + ".png");
    game.host->Screenshot(path.string());
    for (int i = 0; i < 3 && !std::filesystem::exists(path); ++i) game.host->Frame(1.0f / 60.0f);
    return Picture(path);
}

// Where a widget of the scene's UI is drawn: (x, y, width, height) in screen pixels.
inline Vec4 ScreenRect(World& world, GameObject* widget) {
    UIRoot* root = UIRoot::Find(world);
    auto* renderer = widget ? widget->GetComponent<Renderer>() : nullptr;
    if (!root || !root->uiCamera() || !renderer) return {0, 0, 0, 0};
    Bounds b = renderer->worldBounds();
    Vec3 a = root->uiCamera()->WorldToScreenPoint(b.min), c = root->uiCamera()->WorldToScreenPoint(b.max);
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}

inline bool Overlap(Vec4 a, Vec4 b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

inline bool Dark(Rgb c) { return c.r + c.g + c.b < 300; }
inline bool Light(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

}  // namespace sky::test

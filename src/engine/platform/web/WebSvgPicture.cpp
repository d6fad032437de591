#include "engine/render/SvgPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace sky {
namespace {

// The build (web/stage.py) draws every art.svg as art.svg.png, large enough for the largest use;
// the SVG itself is not shipped, and the file in its place holds only the drawing's own size.
class PngPicture final : public SvgPicture {
public:
    PngPicture(std::string png, glm::vec2 size) : png_(std::move(png)) { naturalSize_ = size; }

    // The picture as drawn at build time, scaled onto the grid asked for (the texture cache
    // makes its texture at exactly that size).
    RasterisedPicture Rasterise(int w, int h) const override {
        RasterisedPicture out;
        SDL_Surface* loaded = IMG_Load(png_.c_str());
        if (loaded == nullptr) {
            out.error = std::string("cannot read ") + png_ + ": " + IMG_GetError();
            return out;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (argb == nullptr) {
            out.error = std::string("cannot convert ") + png_ + ": " + SDL_GetError();
            return out;
        }
        if (w != argb->w || h != argb->h) {
            SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (scaled == nullptr || SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) != 0) {
                out.error = std::string("cannot scale ") + png_ + ": " + SDL_GetError();
                if (scaled != nullptr) SDL_FreeSurface(scaled);
                SDL_FreeSurface(argb);
                return out;
            }
            SDL_FreeSurface(argb);
            argb = scaled;
        }
        out.width = argb->w;
        out.height = argb->h;
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
        SDL_LockSurface(argb);
        for (int y = 0; y < out.height; ++y)
            std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width],
                        static_cast<const unsigned char*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                        static_cast<std::size_t>(out.width) * 4);
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return out;
    }

private:
    std::string png_;
};

}  // namespace

std::unique_ptr<SvgPicture> SvgPicture::Open(const std::string& path, std::string& why) {
    std::ifstream sizeFile(path);
    double w = 0;
    double h = 0;
    if (!(sizeFile >> w >> h) || !(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) {
        why = "no pre-drawn picture for SVG " + path;
        return nullptr;
    }
    return std::make_unique<PngPicture>(path + ".png", glm::vec2(static_cast<float>(w), static_cast<float>(h)));
}

}  // namespace sky

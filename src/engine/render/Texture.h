// A picture living on the render device, shared through TextureHandle.
//
// The pixels are freed when the last handle goes. If the device is destroyed first, it releases
// every texture it made: the handles stay safe to hold and to pass to draw calls (which then skip
// them), and Valid() turns false. Textures belong to the thread that draws.
#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sky {

class BackendTexture;
class RenderDevice;

class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // False once the device that made it has been destroyed.
    bool Valid() const { return native_ != nullptr || !pending_.empty(); }
    // Size of the pixel grid.
    int Width() const { return width_; }
    int Height() const { return height_; }
    glm::vec2 PixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Size the picture was authored at: an SVG's own width and height in CSS pixels, else the
    // pixel size. Keeps the aspect ratio when the pixel grid was rounded to a size bucket.
    glm::vec2 NaturalSize() const { return naturalSize_; }
    // Bytes of pixel memory, for cache budgets.
    std::size_t ByteSize() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // The part of the picture (0..1, with a texel to spare for filtering) outside which every
    // pixel is fully transparent; min == max when all of it is.
    glm::vec2 ContentMin() const { return contentMin_; }
    glm::vec2 ContentMax() const { return contentMax_; }
    // Every pixel fully opaque.
    bool Opaque() const { return opaque_; }
    // A large picture as pieces (0..1) that tile its visible part without overlapping: the
    // cells of a coarse grid, merged along rows, each either fully opaque (filtering included)
    // or not. Empty for small pictures.
    struct Piece {
        glm::vec2 min;
        glm::vec2 max;
        bool opaque;
    };
    const std::vector<Piece>& Pieces() const { return pieces_; }
    // Every pixel the same (0xAARRGGBB), if so.
    std::optional<std::uint32_t> FlatColour() const { return flat_; }

private:
    friend class RenderDevice;
    Texture(RenderDevice* device, std::unique_ptr<BackendTexture> native, int width, int height,
            glm::vec2 naturalSize);
    // Frees the backend's picture now; the device calls it on everything it made before it goes.
    void Release();

    RenderDevice* device_;
    std::unique_ptr<BackendTexture> native_;
    // The pixels (0xAARRGGBB rows) of a texture made before the device's backend started; they go
    // up when it does.
    std::vector<std::uint32_t> pending_;
    int width_;
    int height_;
    glm::vec2 naturalSize_;
    glm::vec2 contentMin_{0.0f};
    glm::vec2 contentMax_{1.0f};
    bool opaque_ = false;
    std::vector<Piece> pieces_;
    std::optional<std::uint32_t> flat_;  // every pixel this one colour
};

// Empty means "no picture": loading failed or there was nothing to draw.
using TextureHandle = std::shared_ptr<Texture>;

}  // namespace sky

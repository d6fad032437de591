// Textures from SVG art (the platform's pictures of it, SvgPicture.h; cached) and from encoded
// PNG/JPEG bytes.
//
// SVG textures are cached by path and pixel grid. A size that changes from frame to frame (a
// zoom, a scaling tween) is asked in buckets: a side rounded up to at most 1/8 more (multiples of
// 8 up to 64 px), so it does not rasterise every frame. A steady size is asked exactly, so the
// picture is drawn at one texel per pixel. A picture has one such size at a time, shared while
// something draws with it and not kept after; the same art held steady at other sizes comes from
// buckets, so steady sizes never multiply its textures. Draw a texture by its corners at whatever
// size is wanted.
#pragma once

#include "engine/render/PictureDecode.h"
#include "engine/render/SvgPicture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLru.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sky {

class RenderDevice;

class TextureCache {
public:
    // Made by the device, which it must not outlive.
    explicit TextureCache(RenderDevice& device);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // How an asked size becomes the grid a picture is rasterised at.
    enum class Fit {
        Bucket,  // rounded up to its size bucket: for sizes that change
        Exact,   // that very size: for a picture drawn at a steady size
        // A size in the middle of a change (a pulse, a growing bubble): a texture of the picture
        // already made at the asked size or larger, up to kNearSpan times it, serves instead of
        // rasterising a new bucket, so a picture whose size animates keeps a handful of textures.
        Near,
    };
    static constexpr int kNearSpan = 2;
    // The SVG at path rasterised to fill about pixelWidth x pixelHeight (stretched to that grid),
    // each side at most the screen's diagonal (no more of it can ever be seen). A picture of one
    // colour comes at its own size whatever is asked: drawn stretched it looks the same. Empty
    // handle with one log line per path if the file is missing or broken.
    TextureHandle GetSvg(const std::string& path, int pixelWidth, int pixelHeight, Fit fit = Fit::Bucket);
    // The SVG's own width and height in CSS pixels (its viewBox size when it states none).
    std::optional<glm::vec2> SvgNaturalSize(const std::string& path);
    // The same read straight from the file, without a device and without caching: the one place
    // an SVG's size is worked out. Empty with the reason in `why` when the file is missing,
    // broken or states no usable size.
    static std::optional<glm::vec2> ReadSvgSize(const std::string& path, std::string& why);

    // Decodes a PNG or JPEG from memory. The bytes are untrusted (they come from a server): more
    // than maxBytes, a picture wider or taller than the caps or the device allows, a PNG whose
    // image data inflates past what its size needs, or anything that is not a well-formed
    // PNG/JPEG gives an empty handle and a log line. Not cached.
    TextureHandle FromEncodedImage(std::span<const std::uint8_t> bytes, std::size_t maxBytes, int maxWidth,
                                   int maxHeight);
    TextureHandle FromEncodedImage(std::string_view bytes, std::size_t maxBytes, int maxWidth,
                                   int maxHeight) {
        return FromEncodedImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                maxBytes, maxWidth, maxHeight);
    }

    // The same off the drawing thread: the decode runs in the background (wait for it with
    // WaitFor), then FromDecodedImage makes the texture. Nothing is logged; the op has the reason.
    std::shared_ptr<PictureDecodeOp> DecodeEncodedImage(std::string bytes, std::size_t maxBytes, int maxWidth,
                                                        int maxHeight);
    TextureHandle FromDecodedImage(const DecodedPicture& picture);

    // The side in pixels a request of `pixels` is rasterised at when bucketed.
    static int SizeBucket(int pixels);
    static int GridSide(int pixels, Fit fit) { return fit == Fit::Exact ? std::max(pixels, 0) : SizeBucket(pixels); }
    // Whether a texture of grid `have` may be drawn for a picture asked at `want` pixels under Near.
    static bool Serves(glm::ivec2 have, glm::ivec2 want) {
        return have.x >= want.x && have.y >= want.y && have.x <= want.x * kNearSpan && have.y <= want.y * kNearSpan;
    }

    // By default about a screen of pixels (3 to 64 MB) that nothing draws with, and 1024 textures;
    // the least recently used go first.
    void SetBudget(std::size_t bytes, std::size_t maxEntries) {
        budgetChosen_ = true;
        textures_.SetBudget(bytes, maxEntries);
    }
    // What the cache holds now: texture bytes, textures, parsed SVG documents.
    std::size_t CachedBytes() const { return textures_.Bytes(); }
    std::size_t CachedCount() const { return textures_.Count(); }
    std::size_t CachedDocuments() const { return documents_.size(); }
    // Waits for the pictures rasterised in the background during a rehearsal and makes their
    // textures. Done by the next GetSvg that is not rehearsed; earlier is better while GL starts,
    // as the textures are then ready before it is.
    void Settle();
    // Drops cached textures and parsed SVGs (handles held elsewhere stay good).
    void Clear();

private:
    struct SvgDocument;
    // A picture rasterised on a worker while the device rehearses the first frame.
    struct Job;
    // The texture of pixels rasterised at the given size, cached unless key is empty; logs `error`
    // when there are none.
    TextureHandle Finish(const std::string& key, const std::string& path, glm::vec2 naturalSize, int width, int height,
                         const std::vector<std::uint32_t>& pixels, const std::string& error);
    // Parsed once per path; null (remembered) when the file is missing or broken.
    SvgDocument* Document(const std::string& path);
    // Whether a small picture is one colour all over, found out on its first rasterise (most
    // documents are opened only for their size).
    static void CheckFlat(SvgDocument& doc);
    // The longest side a picture is rasterised at on this device's screen.
    int ScreenCap() const;
    TextureHandle FlatTexture(const std::string& path, const SvgDocument& doc);
    // The smallest texture of the picture, made already, that serves a Near request of `want`.
    TextureHandle NearTexture(const std::string& path, SvgDocument& doc, glm::ivec2 want);
    PictureLimits EncodedImageLimits(std::size_t maxBytes, int maxWidth, int maxHeight) const;

    RenderDevice& device_;
    std::unordered_map<std::string, std::unique_ptr<SvgDocument>> documents_;
    std::unordered_map<std::string, std::unique_ptr<Job>> jobs_;  // by cache key
    TextureLru textures_;
    glm::ivec2 budgetScreen_{0};  // the screen size the budget was set for
    bool budgetChosen_ = false;   // set by the caller: kept whatever the screen
};

}  // namespace sky

#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <vector>

namespace sky {

struct TextureCache::SvgDocument {
    RsvgHandle* handle = nullptr;
    glm::vec2 naturalSize{0.0f};
    ~SvgDocument() {
        if (handle != nullptr) g_object_unref(handle);
    }
};

namespace {

struct Rasterised {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // straight-alpha 0xAARRGGBB rows; empty on failure
    std::string error;
};

}  // namespace

struct TextureCache::Job {
    std::string path;
    glm::vec2 naturalSize;
    const SvgDocument* document;
    std::future<Rasterised> result;
};

namespace {

// A menu holds about 33 MB of textures and a map less; a scene left long ago is rasterised again.
constexpr std::size_t kDefaultBudgetBytes = 64u << 20;
constexpr std::size_t kDefaultMaxEntries = 1024;

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// cairo keeps premultiplied alpha; SDL textures here take straight alpha.
void Unpremultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = pixels[i];
        std::uint32_t a = p >> 24;
        if (a == 0) {
            pixels[i] = 0;
            continue;
        }
        if (a == 255) continue;
        auto channel = [&](int shift) {
            std::uint32_t c = (p >> shift) & 0xFF;
            return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        pixels[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
}

// The drawing scaled onto a w x h grid, so it fills the grid even when the bucket rounding
// changed the aspect ratio a little. Touches nothing but the handle, so it may run on a worker.
Rasterised Rasterise(RsvgHandle* handle, glm::vec2 naturalSize, int w, int h) {
    Rasterised out;
    out.width = w;
    out.height = h;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, w / static_cast<double>(naturalSize.x), h / static_cast<double>(naturalSize.y));
    RsvgRectangle viewport{0.0, 0.0, naturalSize.x, naturalSize.y};
    GError* error = nullptr;
    const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                       rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        out.error = error ? error->message : "cairo failed";
        if (error) g_error_free(error);
    } else {
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // cairo's ARGB32 is a native-endian 0xAARRGGBB word per pixel, like SDL's ARGB8888.
        out.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(&out.pixels[static_cast<std::size_t>(y) * w], data + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(w) * 4);
        }
        Unpremultiply(out.pixels.data(), out.pixels.size());
    }
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace

TextureCache::TextureCache(RenderDevice& device)
    : device_(device), textures_(kDefaultBudgetBytes, kDefaultMaxEntries) {}

TextureCache::~TextureCache() = default;

void TextureCache::Clear() {
    // Workers may still draw with the documents.
    for (auto& [key, job] : jobs_) job->result.wait();
    jobs_.clear();
    textures_.Clear();
    documents_.clear();
}

int TextureCache::SizeBucket(int pixels) {
    if (pixels <= 0) return 0;
    unsigned n = static_cast<unsigned>(pixels);
    unsigned step = n <= 64 ? 8u : std::bit_floor(n) / 8u;
    return static_cast<int>((n + step - 1) / step * step);
}

namespace {

// Opens the SVG and works out its own size; null handle with the reason in `why` on failure.
RsvgHandle* OpenSvg(const std::string& path, glm::vec2& size, std::string& why) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (handle == nullptr) {
        why = std::string("cannot read SVG ") + path + ": " + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return nullptr;
    }
    double w = 0.0;
    double h = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        // Percentage or missing width/height: the viewBox gives the drawing's own size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    if (!(w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h))) {
        why = "SVG " + path + " states no usable size (width/height or viewBox)";
        g_object_unref(handle);
        return nullptr;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return handle;
}

}  // namespace

std::optional<glm::vec2> TextureCache::ReadSvgSize(const std::string& path, std::string& why) {
    glm::vec2 size{0.0f};
    RsvgHandle* handle = OpenSvg(path, size, why);
    if (handle == nullptr) return std::nullopt;
    g_object_unref(handle);
    return size;
}

const TextureCache::SvgDocument* TextureCache::Document(const std::string& path) {
    auto found = documents_.find(path);
    if (found != documents_.end()) return found->second.get();

    std::unique_ptr<SvgDocument> doc;
    std::string why;
    glm::vec2 size{0.0f};
    if (RsvgHandle* handle = OpenSvg(path, size, why)) {
        doc = std::make_unique<SvgDocument>();
        doc->handle = handle;
        doc->naturalSize = size;
    } else {
        Log::Error("TextureCache: " + why);
    }
    // Failures are remembered too, so a broken file logs once instead of every frame.
    return documents_.emplace(path, std::move(doc)).first->second.get();
}

std::optional<glm::vec2> TextureCache::SvgNaturalSize(const std::string& path) {
    const SvgDocument* doc = Document(path);
    if (doc == nullptr) return std::nullopt;
    return doc->naturalSize;
}

TextureHandle TextureCache::GetSvg(const std::string& path, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        Log::Warning("TextureCache: SVG " + path + " asked at " + SizeText(std::max(pixelWidth, 0),
                     std::max(pixelHeight, 0)) + " pixels");
        return {};
    }
    const int limit = device_.MaxTextureSize();
    const int w = std::min(SizeBucket(pixelWidth), limit);
    const int h = std::min(SizeBucket(pixelHeight), limit);
    const std::string key = path + '\n' + SizeText(w, h);
    if (const TextureHandle* cached = textures_.Find(key)) return *cached;

    const SvgDocument* doc = Document(path);
    if (doc == nullptr) return {};

    if (device_.Rehearsing()) {
        // Rasterised on a worker meanwhile; one job per document, as a handle draws on one
        // thread at a time. The frame that draws takes it.
        bool busy = false;
        for (const auto& [k, job] : jobs_) busy = busy || job->document == doc;
        if (!busy) {
            RsvgHandle* handle = doc->handle;
            const glm::vec2 natural = doc->naturalSize;
            auto job = std::make_unique<Job>(Job{path, natural, doc, {}});
            job->result = std::async(std::launch::async, [handle, natural, w, h] { return Rasterise(handle, natural, w, h); });
            jobs_.emplace(key, std::move(job));
        }
        return {};
    }
    Settle();
    if (const TextureHandle* cached = textures_.Find(key)) return *cached;
    Rasterised result = Rasterise(doc->handle, doc->naturalSize, w, h);
    return Finish(key, path, doc->naturalSize, w, h, result.pixels, result.error);
}

void TextureCache::Settle() {
    auto jobs = std::move(jobs_);
    jobs_.clear();
    for (auto& [key, job] : jobs) {
        Rasterised result = job->result.get();
        Finish(key, job->path, job->naturalSize, result.width, result.height, result.pixels, result.error);
    }
}

TextureHandle TextureCache::Finish(const std::string& key, const std::string& path, glm::vec2 naturalSize, int width,
                                   int height, const std::vector<std::uint32_t>& pixels, const std::string& error) {
    if (pixels.empty()) {
        Log::Error("TextureCache: cannot draw SVG " + path + ": " + error);
        return {};
    }
    TextureHandle texture = device_.CreateTexture(width, height, pixels.data(), width * 4, naturalSize);
    if (texture) textures_.Insert(key, texture);
    return texture;
}

PictureLimits TextureCache::EncodedImageLimits(std::size_t maxBytes, int maxWidth, int maxHeight) const {
    return {maxBytes, std::min(maxWidth, device_.MaxTextureSize()), std::min(maxHeight, device_.MaxTextureSize())};
}

TextureHandle TextureCache::FromEncodedImage(std::span<const std::uint8_t> bytes, std::size_t maxBytes,
                                             int maxWidth, int maxHeight) {
    std::string error;
    auto picture = DecodePicture(bytes, EncodedImageLimits(maxBytes, maxWidth, maxHeight), error);
    if (!picture) {
        Log::Warning("TextureCache: picture rejected: " + error);
        return {};
    }
    return FromDecodedImage(*picture);
}

std::shared_ptr<PictureDecodeOp> TextureCache::DecodeEncodedImage(std::string bytes, std::size_t maxBytes,
                                                                  int maxWidth, int maxHeight) {
    return PictureDecodeOp::Start(std::move(bytes), EncodedImageLimits(maxBytes, maxWidth, maxHeight));
}

TextureHandle TextureCache::FromDecodedImage(const DecodedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return {};
    return device_.CreateTexture(picture.width, picture.height, picture.argb.data(), picture.width * 4,
                                 {static_cast<float>(picture.width), static_cast<float>(picture.height)});
}

}  // namespace sky

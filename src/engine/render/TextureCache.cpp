#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <vector>

namespace sky {

struct TextureCache::SvgDocument {
    std::unique_ptr<SvgPicture> picture;
    glm::vec2 naturalSize{0.0f};
    // One colour all over (a filled rectangle, say): drawn from a texture of its own size, which
    // GL stretches to any size without a visible difference. Known once flatChecked.
    std::optional<std::uint32_t> flatColour;
    bool flatChecked = false;
    // The picture at the one steady size it is drawn at, while something draws with it.
    std::weak_ptr<Texture> exact;
    // Grids it has been rasterised at in buckets (the cache may have let some go since).
    std::vector<glm::ivec2> grids;
};

struct TextureCache::Job {
    std::string path;
    glm::vec2 naturalSize;
    const SvgDocument* document;
    std::future<RasterisedPicture> result;
};

namespace {

// Pictures this small (in their own pixels) are checked for being one colour when first opened.
constexpr float kFlatCheckPixels = 128.0f * 128.0f;

// A menu holds about 33 MB of textures and a map less; a scene left long ago is rasterised again.
constexpr std::size_t kDefaultBudgetBytes = 64u << 20;
constexpr std::size_t kDefaultMaxEntries = 1024;
// Pictures are rasterised at their size on screen, so what a scene needs grows with the screen.
// What is drawn with costs nothing more to keep; the budget is for the pictures kept for later
// (scenery that comes back, a scene returned to): this many screens of pixels (3.5 MB at
// 1280x720; two screens made a drawn flight's peak 2-4 MB higher), within the bounds below.
// Every texture lives in the process on a software rasteriser.
constexpr double kScreensOfPictures = 1.0;
constexpr std::size_t kLeastBudgetBytes = 3u << 20;

std::size_t BudgetFor(glm::ivec2 screen) {
    const double bytes = kScreensOfPictures * 4.0 * std::max(0, screen.x) * std::max(0, screen.y);
    return std::clamp(static_cast<std::size_t>(bytes), kLeastBudgetBytes, kDefaultBudgetBytes);
}

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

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

// A picture's own size in whole pixels, at least one.
glm::ivec2 NaturalPixels(glm::vec2 size) {
    return {std::max(1, int(std::ceil(size.x))), std::max(1, int(std::ceil(size.y)))};
}

}  // namespace

std::optional<glm::vec2> TextureCache::ReadSvgSize(const std::string& path, std::string& why) {
    auto picture = SvgPicture::Open(path, why);
    if (picture == nullptr) return std::nullopt;
    return picture->naturalSize();
}

TextureCache::SvgDocument* TextureCache::Document(const std::string& path) {
    auto found = documents_.find(path);
    if (found != documents_.end()) return found->second.get();

    std::unique_ptr<SvgDocument> doc;
    std::string why;
    if (auto picture = SvgPicture::Open(path, why)) {
        doc = std::make_unique<SvgDocument>();
        doc->naturalSize = picture->naturalSize();
        doc->picture = std::move(picture);
    } else {
        Log::Error("TextureCache: " + why);
    }
    // Failures are remembered too, so a broken file logs once instead of every frame.
    return documents_.emplace(path, std::move(doc)).first->second.get();
}

void TextureCache::CheckFlat(SvgDocument& doc) {
    if (doc.flatChecked) return;
    doc.flatChecked = true;
    if (doc.naturalSize.x * doc.naturalSize.y > kFlatCheckPixels) return;
    const glm::ivec2 own = NaturalPixels(doc.naturalSize);
    RasterisedPicture r = doc.picture->Rasterise(own.x, own.y);
    if (!r.pixels.empty() &&
        std::all_of(r.pixels.begin(), r.pixels.end(), [&](std::uint32_t p) { return p == r.pixels[0]; }))
        doc.flatColour = r.pixels[0];
}

std::optional<glm::vec2> TextureCache::SvgNaturalSize(const std::string& path) {
    const SvgDocument* doc = Document(path);
    if (doc == nullptr) return std::nullopt;
    return doc->naturalSize;
}

TextureHandle TextureCache::GetSvg(const std::string& path, int pixelWidth, int pixelHeight, Fit fit) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        Log::Warning("TextureCache: SVG " + path + " asked at " + SizeText(std::max(pixelWidth, 0),
                     std::max(pixelHeight, 0)) + " pixels");
        return {};
    }
    SvgDocument* doc = Document(path);
    if (doc == nullptr) return {};
    if (!budgetChosen_ && device_.Size() != budgetScreen_) {
        budgetScreen_ = device_.Size();
        textures_.SetBudget(BudgetFor(budgetScreen_), kDefaultMaxEntries);
    }
    // Before any job can draw with the picture on a worker.
    CheckFlat(*doc);
    if (doc->flatColour) return FlatTexture(path, *doc);
    const int limit = std::min(device_.MaxTextureSize(), ScreenCap());
    if (fit == Fit::Exact) {
        // One steady size per picture: the same art held at other sizes (props scaled one by one)
        // shares buckets, so steady sizes never multiply its textures.
        const TextureHandle held = doc->exact.lock();
        const glm::ivec2 size(std::min(pixelWidth, limit), std::min(pixelHeight, limit));
        if (held && glm::ivec2(held->Width(), held->Height()) == size) return held;
        if (held) fit = Fit::Bucket;
    }
    const int w = std::min(GridSide(pixelWidth, fit), limit);
    const int h = std::min(GridSide(pixelHeight, fit), limit);
    const std::string key = path + '\n' + SizeText(w, h);
    if (const TextureHandle* cached = textures_.Find(key)) return *cached;
    if (fit == Fit::Near)
        if (TextureHandle near = NearTexture(path, *doc, {std::min(pixelWidth, limit), std::min(pixelHeight, limit)}))
            return near;

    if (device_.Rehearsing()) {
        // Rasterised on a worker meanwhile; one job per document, as a handle draws on one
        // thread at a time. The frame that draws takes it.
        bool busy = false;
        for (const auto& [k, job] : jobs_) busy = busy || job->document == doc;
        if (!busy) {
            const SvgPicture* picture = doc->picture.get();
            auto job = std::make_unique<Job>(Job{path, doc->naturalSize, doc, {}});
            job->result = std::async(std::launch::async, [picture, w, h] { return picture->Rasterise(w, h); });
            jobs_.emplace(key, std::move(job));
        }
        return {};
    }
    Settle();
    if (const TextureHandle* cached = textures_.Find(key)) return *cached;
    RasterisedPicture result = doc->picture->Rasterise(w, h);
    TextureHandle made = Finish(fit == Fit::Exact ? std::string() : key, path, doc->naturalSize, w, h, result.pixels,
                                result.error);
    if (made && fit == Fit::Exact) doc->exact = made;
    if (made && fit != Fit::Exact && std::find(doc->grids.begin(), doc->grids.end(), glm::ivec2(w, h)) == doc->grids.end())
        doc->grids.emplace_back(w, h);
    return made;
}

TextureHandle TextureCache::NearTexture(const std::string& path, SvgDocument& doc, glm::ivec2 want) {
    TextureHandle best;
    auto area = [](const TextureHandle& t) { return std::int64_t(t->Width()) * t->Height(); };
    if (TextureHandle held = doc.exact.lock(); held && Serves({held->Width(), held->Height()}, want)) best = held;
    std::erase_if(doc.grids, [&](glm::ivec2 grid) {
        const TextureHandle* cached = textures_.Find(path + '\n' + SizeText(grid.x, grid.y));
        if (cached == nullptr) return true;  // let go by the cache
        if (*cached && Serves(grid, want) && (!best || area(*cached) < area(best))) best = *cached;
        return false;
    });
    return best;
}

int TextureCache::ScreenCap() const {
    // However a picture is turned, what of it can be on screen is no longer than the screen's
    // diagonal: more pixels than that would never be seen.
    const glm::vec2 screen(device_.Size());
    return std::max(SizeBucket(int(std::ceil(std::hypot(screen.x, screen.y)))), 64);
}

TextureHandle TextureCache::FlatTexture(const std::string& path, const SvgDocument& doc) {
    const std::string key = path + "\nflat";
    if (const TextureHandle* cached = textures_.Find(key)) return *cached;
    if (device_.Rehearsing()) return {};  // small and quick: made by the frame that draws
    const glm::ivec2 own = NaturalPixels(doc.naturalSize);
    const std::vector<std::uint32_t> pixels(std::size_t(own.x) * own.y, *doc.flatColour);
    return Finish(key, path, doc.naturalSize, own.x, own.y, pixels, {});
}

void TextureCache::Settle() {
    auto jobs = std::move(jobs_);
    jobs_.clear();
    for (auto& [key, job] : jobs) {
        RasterisedPicture result = job->result.get();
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
    if (texture && !key.empty()) textures_.Insert(key, texture);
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

/*
 * Turns UTF-8 strings into textures with SDL_ttf and keeps the results, so the same text in the
 * same style is laid out once while its entry stays cached. RenderText clamps the style, builds a
 * key from it and looks there first; on a miss it gets a font for the size, measures the text
 * against the device's texture limit, draws it, adds the outline if one is asked for, and uploads
 * the picture. The first font request also chooses the face, from an ordered list of candidates,
 * and later sizes open that same face.
 */
#include "engine/render/FontCache.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace sky {
namespace {

constexpr std::size_t kDefaultBudgetBytes = 32u << 20;
constexpr std::size_t kDefaultMaxEntries = 512;
// Longer text is refused with a warning before a key is built or anything is measured.
constexpr std::size_t kMaxTextBytes = 16 * 1024;
constexpr int kMaxOutline = 8;

// Clamping comes first so a colour outside 0..1 cannot wrap around in the byte: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Eight hex digits, so (1, 0.5, 0, 1) becomes ff8000ff. Colours that round to the same bytes share
// a key, and so a cached texture.
std::string ColourKey(glm::vec4 c) {
    char text[12];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    return text;
}

// The text (rendered opaque) over a rim grown from its coverage by `radius` pixels; the picture
// grows by the radius on every side. Straight alpha in and out.
std::vector<std::uint32_t> AddOutline(const SDL_Surface* text, int radius, glm::vec4 colour,
                                      glm::vec4 outlineColour, int& outW, int& outH) {
    const int w = text->w;
    const int h = text->h;
    outW = w + 2 * radius;
    outH = h + 2 * radius;
    // The text's alpha at a pixel as 0..1. Points outside the picture count as empty, which lets
    // the rim search run past the edges without its own bounds checks.
    auto coverage = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(text->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * text->pitch);
        return static_cast<float>(row[x] >> 24) / 255.0f;
    };

    std::vector<std::pair<int, int>> disc;
    // The extra half pixel rounds out the disc: at radius 1 the limit is 2.25, so the diagonals (1
    // + 1 = 2) belong to it; at radius 2 it is 6.25, which takes (2, 1) but leaves out (2, 2).
    const float reach = (static_cast<float>(radius) + 0.5f) * (static_cast<float>(radius) + 0.5f);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (static_cast<float>(dx * dx + dy * dy) <= reach) disc.emplace_back(dx, dy);
        }
    }

    // Starts out fully transparent, so pixels skipped below need no write.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(outW) * outH);
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const int sx = x - radius;
            const int sy = y - radius;
            // The rim is the strongest coverage within the disc around this pixel, which keeps the
            // soft edges of the glyphs; nothing can beat full coverage, so the search stops there.
            float rim = 0.0f;
            for (auto [dx, dy] : disc) {
                rim = std::max(rim, coverage(sx + dx, sy + dy));
                if (rim >= 1.0f) break;
            }
            const float ta = coverage(sx, sy) * colour.a;
            // The rim fills only what the text leaves open. With text coverage 0.5, a full rim and
            // both colours opaque, ta and oa are 0.5 each: the pixel is opaque and an even mix of
            // the two.
            const float oa = rim * outlineColour.a * (1.0f - ta);
            const float a = ta + oa;
            // Also keeps the division by a in mix away from zero.
            if (a <= 0.0f) continue;
            auto mix = [&](float t, float o) { return ToByte((t * ta + o * oa) / a); };
            out[static_cast<std::size_t>(y) * outW + x] =
                (std::uint32_t{ToByte(a)} << 24) | (std::uint32_t{mix(colour.r, outlineColour.r)} << 16) |
                (std::uint32_t{mix(colour.g, outlineColour.g)} << 8) | mix(colour.b, outlineColour.b);
        }
    }
    return out;
}

}  // namespace

// Order is preference: the first file that exists and opens is used for all text.
std::vector<FontCache::Face> FontCache::DefaultFaces() {
    return {
        // Collection order in fonts-noto-cjk: JP, KR, SC, TC, HK.
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
        {"/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf", 0},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    };
}

FontCache::FontCache(RenderDevice& device, std::vector<Face> candidates)
    : device_(device), candidates_(std::move(candidates)), texts_(kDefaultBudgetBytes, kDefaultMaxEntries) {
    // Counted since SDL_ttf 2.0.18: every cache pairs its own TTF_Init with a TTF_Quit.
    if (TTF_Init() == 0) {
        // Font opens nothing without this, and the destructor calls TTF_Quit only to match a start
        // that worked.
        ttfStarted_ = true;
    } else {
        Log::Error(std::string("FontCache: cannot start SDL_ttf: ") + TTF_GetError());
    }
}

FontCache::~FontCache() {
    texts_.Clear();
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

// Asking before any text was drawn runs the search by opening the default size, which then stays
// among the open fonts. Null when no face was found.
const FontCache::Face* FontCache::ActiveFace() {
    if (!searched_) Font(TextStyle{}.pointSize);
    return activeFace_ >= 0 ? &candidates_[static_cast<std::size_t>(activeFace_)] : nullptr;
}

TTF_Font* FontCache::Font(int pointSize) {
    if (!ttfStarted_) return nullptr;
    // A running count that serves as the clock for finding the size unused the longest.
    ++fontUses_;
    if (auto it = fonts_.find(pointSize); it != fonts_.end()) {
        fontLastUse_[pointSize] = fontUses_;
        return it->second;
    }
    // Each open size keeps its own face and glyph caches: keep the sizes in recent use only.
    // The caller uses the font it gets before asking for another, so closing one is safe.
    if (fonts_.size() >= kMaxOpenSizes) {
        // fonts_ and fontLastUse_ hold the same sizes and must change together. The entry in
        // fontLastUse_ goes last because oldest still supplies the key for the other two steps.
        auto oldest = std::min_element(fontLastUse_.begin(), fontLastUse_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        TTF_CloseFont(fonts_[oldest->first]);
        fonts_.erase(oldest->first);
        fontLastUse_.erase(oldest);
    }

    if (!searched_) {
        // Set before the loop, so a search that finds nothing is not repeated: later calls stop at
        // the activeFace_ check.
        searched_ = true;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            const Face& face = candidates_[i];
            std::error_code ec;
            if (!std::filesystem::is_regular_file(face.path, ec)) continue;
            TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pointSize, face.index);
            if (font == nullptr) {
                Log::Warning("FontCache: cannot open " + face.path + ": " + TTF_GetError());
                continue;
            }
            activeFace_ = static_cast<int>(i);
            const char* family = TTF_FontFaceFamilyName(font);
            Log::Info(std::string("FontCache: text in ") + (family ? family : "?") + " from " + face.path);
            // Only a warning: the face stays chosen even without the glyph, and later candidates
            // are not tried.
            if (!TTF_GlyphIsProvided32(font, 0x4F60)) {  // 你
                Log::Warning("FontCache: this font has no Chinese glyphs; Chinese text shows as boxes");
            }
            fonts_[pointSize] = font;
            fontLastUse_[pointSize] = fontUses_;
            return font;
        }
        Log::Error("FontCache: no font found; text will not show");
        return nullptr;
    }
    if (activeFace_ < 0) return nullptr;

    const Face& face = candidates_[static_cast<std::size_t>(activeFace_)];
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pointSize, face.index);
    if (font == nullptr) {
        Log::Error("FontCache: cannot open " + face.path + " at " + std::to_string(pointSize) + " pt: " +
                   TTF_GetError());
        return nullptr;
    }
    fonts_[pointSize] = font;
    fontLastUse_[pointSize] = fontUses_;
    return font;
}

TextureHandle FontCache::RenderText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return {};
    if (utf8.size() > kMaxTextBytes) {
        Log::Warning("FontCache: text of " + std::to_string(utf8.size()) + " bytes is too long to show");
        return {};
    }
    const int limit = device_.MaxTextureSize();
    // Clamped before the key is made, so sizes 300 and 256 share one entry.
    const int pointSize = std::clamp(style.pointSize, 4, 256);
    const int outline = std::clamp(style.outlinePixels, 0, kMaxOutline);
    const int wrap = std::clamp(style.wrapWidth, 0, limit);
    const std::string text(utf8);

    // The style part never contains \x1f, so the last one in the key marks where the text ends,
    // whatever the text holds. The outline colour joins only when there is an outline, so it
    // cannot split entries that look the same.
    std::string key = text;
    key += '\x1f' + std::to_string(pointSize) + ' ' + ColourKey(style.colour) + ' ' + std::to_string(wrap) + ' ' +
           std::to_string(static_cast<int>(style.align));
    if (outline > 0) key += ' ' + std::to_string(outline) + ' ' + ColourKey(style.outlineColour);
    if (const TextureHandle* cached = texts_.Find(key)) return *cached;

    TTF_Font* font = Font(pointSize);
    if (font == nullptr) return {};

    // Measure first: SDL_ttf would allocate a picture of any size it is asked for.
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    std::int64_t lines = 0;
    int widest = 0;
    // The <= counts the empty line after a final newline: "a\n" is two lines. A 500 pixel line
    // wrapped at 200 counts as 2 * (2 + 1) = 6.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        int lineWidth = 0;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &lineWidth, nullptr) != 0) lineWidth = 0;
        widest = std::max(widest, lineWidth);
        // Word wrapping can leave lines part-empty; twice the even split bounds it.
        lines += wrap > 0 ? 2 * (lineWidth / wrap + 1) : 1;
        start = end + 1;
    }
    // The height is an upper bound, so wrapped text may be refused though it would just fit. With
    // a limit of 4096, a line skip of 40 and an outline of 8, 102 lines come to exactly 4096 and
    // pass; 103 do not.
    if ((wrap == 0 && widest + 2 * outline > limit) || lines * lineSkip + 2 * outline > limit) {
        Log::Warning("FontCache: text too big for a texture (" + std::to_string(utf8.size()) + " bytes at " +
                     std::to_string(pointSize) + " pt)");
        return {};
    }

    // Alignment is stored in the font, which is shared by all text of this size, so it is set
    // before each drawing.
    TTF_SetFontWrappedAlign(font, style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT);
    // With an outline the text is drawn opaque and its alpha applied while compositing.
    SDL_Color fg{ToByte(style.colour.r), ToByte(style.colour.g), ToByte(style.colour.b),
                 outline > 0 ? Uint8{255} : ToByte(style.colour.a)};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), fg, static_cast<Uint32>(wrap));
    if (rendered == nullptr) {
        Log::Warning(std::string("FontCache: cannot render text: ") + TTF_GetError());
        return {};
    }
    SDL_Surface* surface = rendered;
    // AddOutline reads alpha from the top byte of 32-bit pixels, so any other format is converted
    // first.
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (surface == nullptr) return {};
    }

    TextureHandle texture;
    if (SDL_LockSurface(surface) == 0) {
        const glm::vec2 pixelSize(static_cast<float>(surface->w + 2 * outline),
                                  static_cast<float>(surface->h + 2 * outline));
        if (outline == 0) {
            texture = device_.CreateTexture(surface->w, surface->h, surface->pixels, surface->pitch, pixelSize);
        } else {
            int w = 0;
            int h = 0;
            // The outlined picture has no padding between rows, hence a pitch of w * 4 where the
            // plain surface passes its own.
            std::vector<std::uint32_t> pixels = AddOutline(surface, outline, style.colour, style.outlineColour, w, h);
            texture = device_.CreateTexture(w, h, pixels.data(), w * 4, pixelSize);
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    // Failures are not stored, so the next call with this text tries again.
    if (texture) texts_.Insert(key, texture);
    return texture;
}

}  // namespace sky

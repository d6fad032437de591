// Text rendered to textures with SDL2_ttf, cached by content.
//
// The face is the first that opens from a list of candidates: Noto Sans CJK SC (Chinese and
// Latin), then DejaVu Sans (Latin only; Chinese shows as boxes, with a warning at start).
// Colours are baked in; to fade or flash a label, render it white once and tint it when drawing.
#pragma once

#include "engine/render/Texture.h"
#include "engine/render/TextureLru.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace sky {

class RenderDevice;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int pointSize = 24;                      // clamped to 4..256
    glm::vec4 colour{1.0f};                  // RGBA 0..1
    int outlinePixels = 0;                   // dark rim around the glyphs, 0..8 pixels; 0 = none
    glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
    int wrapWidth = 0;                       // pixels; 0 = break only at '\n'
    TextAlign align = TextAlign::Left;       // of the lines against each other
};

class FontCache {
public:
    struct Face {
        std::string path;
        long index = 0;  // face inside a collection (.ttc)
    };
    static std::vector<Face> DefaultFaces();

    // Made by the device, which it must not outlive. The font opens on first use.
    explicit FontCache(RenderDevice& device, std::vector<Face> candidates = DefaultFaces());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The text as one texture sized to fit it (outline included). Empty for empty text, for text
    // over 16 KB or too big for a texture, or when no font opens (logged once).
    TextureHandle RenderText(std::string_view utf8, const TextStyle& style = {});

    // The face in use, or null when none of the candidates opens.
    const Face* ActiveFace();

    // Default 32 MB and 512 texts; the least recently used go first.
    void SetBudget(std::size_t bytes, std::size_t maxEntries) { texts_.SetBudget(bytes, maxEntries); }
    void Clear() { texts_.Clear(); }

private:
    _TTF_Font* Font(int pointSize);

    RenderDevice& device_;
    std::vector<Face> candidates_;
    bool ttfStarted_ = false;
    bool searched_ = false;
    int activeFace_ = -1;
    static constexpr std::size_t kMaxOpenSizes = 12;
    std::map<int, _TTF_Font*> fonts_;  // by point size, at most kMaxOpenSizes
    std::map<int, unsigned long long> fontLastUse_;
    unsigned long long fontUses_ = 0;
    TextureLru texts_;
};

}  // namespace sky

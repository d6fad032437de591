/*
 * Draws text as a texture rasterised at its on-screen size. Setters that change the extent call
 * Measure, which renders at one pixel per virtual pixel to obtain a size for layout. DrawWidget
 * renders again at the real scale and adjusts the size to that result. Both build their settings
 * through Style, so they differ only in the scale passed in.
 */
#include "ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/World.h"

namespace sky {

void UILabel::Fields(FieldVisitor& v) {
    UIWidget::Fields(v);
    v.Field("text", text_);
    v.Field("fontSize", fontSize_, {4, 256, "virtual px"});
    v.Field("outline", outline_, {0, 8, "virtual px"});
    v.Field("outlineColor", outlineColor_);
    v.Field("alignment", alignment_);
    v.Field("wrapWidth", wrapWidth_, {0, 1e5f, "virtual px"});
}

void UILabel::Awake() {
    UIWidget::Awake();
    Measure();
}

void UILabel::SetText(std::string text) {
    // Setting the same text again costs no measuring, so callers may do it every frame.
    if (text == text_) return;
    text_ = std::move(text);
    Measure();
}

void UILabel::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 4, 256);
    Measure();
}

void UILabel::SetOutline(float pixels, Color colour) {
    outline_ = std::clamp(pixels, 0.0f, 8.0f);
    outlineColor_ = colour;
    Measure();
}

void UILabel::SetWrapWidth(float w) {
    wrapWidth_ = std::max(0.0f, w);
    Measure();
}

// Converts virtual sizes to whole screen pixels: a font size of 30 at 1.5 pixels per unit becomes
// 45. The limits apply again after scaling, so very large labels stop at 256.
TextStyle UILabel::Style(float ppu) const {
    TextStyle s;
    s.pointSize = std::clamp(int(std::lround(float(fontSize_) * ppu)), 4, 256);
    s.outlinePixels = std::clamp(int(std::lround(outline_ * ppu)), 0, 8);
    // A wrap width that is set stays at least 1, because rounding down to 0 would turn wrapping
    // off.
    s.wrapWidth = wrapWidth_ > 0 ? std::max(1, int(std::lround(wrapWidth_ * ppu))) : 0;
    s.align = alignment_ == Alignment::Left ? TextAlign::Left
              : alignment_ == Alignment::Right ? TextAlign::Right : TextAlign::Center;
    if (s.outlinePixels > 0) {
        // An outline has its own colour, so both are baked in and only alpha is left to the tint.
        s.colour = {color.r, color.g, color.b, 1};
        s.outlineColour = {outlineColor_.r, outlineColor_.g, outlineColor_.b, 1};
    } else {
        // Plain text is rendered white once and tinted, so colour tweens cost no re-rendering.
        s.colour = glm::vec4(1.0f);
    }
    return s;
}

// Keeps the previous size while there is no object, render device or rendered texture; empty text
// is given size 0 at once.
void UILabel::Measure() {
    if (!gameObject()) return;
    auto* rs = world().GetSystem<RenderSystem>();
    if (!rs || !rs->device()) return;
    if (text_.empty()) return SetSizeInternal(0, 0);
    TextureHandle t = rs->device()->Fonts().RenderText(text_, Style(1));
    if (t) SetSizeInternal(t->PixelSize().x, t->PixelSize().y);
}

float UILabel::PixelsPerUnit(const RenderContext& ctx) const {
    const GameObject* o = gameObject();
    const GameObject* frame = o->parent();
    Vec3 a = frame ? frame->TransformPoint(o->localPosition()) : o->localPosition();
    Vec3 b = frame ? frame->TransformPoint(o->localPosition() + Vec3(0, 1, 0)) : o->localPosition() + Vec3(0, 1, 0);
    float ppu = glm::length(Vec2(ctx.ToScreen(b)) - Vec2(ctx.ToScreen(a)));
    // Whole quarter steps: a parent that scales smoothly re-renders the text only now and then.
    return std::max(0.25f, std::round(ppu * 4) / 4);
}

void UILabel::DrawWidget(RenderContext& ctx, const glm::vec2[4], float alpha) {
    if (text_.empty()) return;
    float ppu = PixelsPerUnit(ctx);
    TextStyle style = Style(ppu);
    TextureHandle t = ctx.device.Fonts().RenderText(text_, style);
    if (!t) return;
    // The printed size decides the rectangle; corners are recomputed from it.
    SetSizeInternal(t->PixelSize().x / ppu, t->PixelSize().y / ppu);
    std::array<Vec3, 4> w = worldCorners();
    glm::vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(ctx.ToScreen(w[std::size_t(i)]));
    // Outlined text already carries its colours, so a coloured tint would apply them twice.
    glm::vec4 tint = style.outlinePixels > 0 ? glm::vec4(1, 1, 1, alpha) : glm::vec4(color.r, color.g, color.b, alpha);
    ctx.device.DrawTexture(t, corners, {}, tint);
}

SKY_REGISTER_COMPONENT(UILabel, .FreedOnSceneChange());

}  // namespace sky

/*
 * Draws one named sprite of an atlas as an SVG rasterised to the widget's size on screen. The
 * atlas is fetched by name when something first asks for it and kept in atlas_. Drawing, HasSprite
 * and MakePixelPerfect all look the sprite up again by name, so a new sprite name takes effect at
 * the next call.
 */
#include "ui/UISprite.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/core/World.h"
#include "ui/UIAtlas.h"

namespace sky {

void UISprite::Fields(FieldVisitor& v) {
    UIWidget::Fields(v);
    v.Field("atlas", atlasName_);
    v.Field("spriteName", spriteName_);
}

void UISprite::SetAtlas(const std::string& atlas) {
    if (atlas == atlasName_) return;
    atlasName_ = atlas;
    atlas_.reset();
}

std::shared_ptr<const UIAtlas> UISprite::atlas() {
    if (atlasName_.empty()) return nullptr;
    // Fields can change atlasName_ without going through SetAtlas, so the loaded name is compared
    // too. A failed load leaves atlas_ null and is tried again at the next call.
    if (!atlas_ || loadedName_ != atlasName_) {
        loadedName_ = atlasName_;
        atlas_ = UIAtlas::Load(world(), atlasName_);
    }
    return atlas_;
}

bool UISprite::HasSprite() {
    auto a = atlas();
    return a && a->Find(spriteName_);
}

void UISprite::MakePixelPerfect() {
    auto a = atlas();
    const UIAtlas::Sprite* s = a ? a->Find(spriteName_) : nullptr;
    if (!s) return;
    if (s->size) return SetDimensions(s->size->x, s->size->y);
    auto* rs = world().GetSystem<RenderSystem>();
    if (!rs || !rs->device()) return;
    if (auto natural = rs->device()->Textures().SvgNaturalSize(s->file.string()))
        SetDimensions(natural->x, natural->y);
}

void UISprite::DrawWidget(RenderContext& ctx, const glm::vec2 corners[4], float alpha) {
    auto a = atlas();
    const UIAtlas::Sprite* s = a ? a->Find(spriteName_) : nullptr;
    if (!s) {
        // Drawing repeats every frame, so the name last reported is remembered to keep the log
        // from filling up.
        if (a && !spriteName_.empty() && reportedMissing_ != spriteName_) {
            reportedMissing_ = spriteName_;
            Log::Warning("UI atlas " + atlasName_ + " has no sprite " + spriteName_ + " (on " + name() + ")");
        }
        return;
    }
    // Rasterise at the size the sprite covers on screen, so it stays sharp at any resolution.
    float w = glm::length(corners[1] - corners[0]);
    float h = glm::length(corners[3] - corners[0]);
    // Below half a pixel there is nothing to see. Sizes are rounded up, so 40.2 asks for 41 pixels
    // and the request is never zero.
    if (w < 0.5f || h < 0.5f) return;
    TextureHandle tex = ctx.device.Textures().GetSvg(s->file.string(), int(std::ceil(w)), int(std::ceil(h)));
    ctx.device.DrawTexture(tex, corners, {}, {color.r, color.g, color.b, alpha});
}

SKY_REGISTER_COMPONENT(UISprite, .FreedOnSceneChange());

}  // namespace sky

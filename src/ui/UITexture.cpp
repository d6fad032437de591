/*
 * Draws either a texture handed over at run time or an SVG found through texturePath, with the
 * texture taking precedence. SvgFile caches the result of the path lookup, and both drawing and
 * MakePixelPerfect go through it.
 */
#include "ui/UITexture.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/ResourceStore.h"
#include "engine/render/TextureCache.h"
#include "engine/core/World.h"

namespace sky {

void UITexture::Fields(FieldVisitor& v) {
    UIWidget::Fields(v);
    v.Field("texturePath", texturePath);
}

std::string UITexture::SvgFile() {
    // texturePath is a public field, so a change is noticed here by comparison. The path is
    // remembered before the lookup, so a missing file is searched for and logged once, not on
    // every draw.
    if (texturePath != resolvedPath_) {
        resolvedPath_ = texturePath;
        svgFile_.clear();
        auto* store = world().GetSystem<ResourceStore>();
        if (auto file = store ? store->FindFile(texturePath, {".svg"}) : std::nullopt) svgFile_ = file->string();
        else if (!texturePath.empty()) Log::Warning("There is no UI picture " + texturePath + ".svg");
    }
    return svgFile_;
}

void UITexture::MakePixelPerfect() {
    if (texture_) return SetDimensions(texture_->PixelSize().x, texture_->PixelSize().y);
    std::string file = SvgFile();
    auto* rs = world().GetSystem<RenderSystem>();
    if (file.empty() || !rs || !rs->device()) return;
    if (auto natural = rs->device()->Textures().SvgNaturalSize(file)) SetDimensions(natural->x, natural->y);
}

void UITexture::DrawWidget(RenderContext& ctx, const glm::vec2 corners[4], float alpha) {
    glm::vec4 tint{color.r, color.g, color.b, alpha};
    if (texture_) {
        ctx.device.DrawTexture(texture_, corners, {}, tint);
        return;
    }
    std::string file = SvgFile();
    if (file.empty()) return;
    float w = glm::length(corners[1] - corners[0]);
    float h = glm::length(corners[3] - corners[0]);
    // The corners are in screen pixels, so the SVG is rasterised at the size it is shown; slivers
    // under half a pixel are skipped.
    if (w < 0.5f || h < 0.5f) return;
    ctx.device.DrawTexture(ctx.device.Textures().GetSvg(file, int(std::ceil(w)), int(std::ceil(h))), corners, {}, tint);
}

SKY_REGISTER_COMPONENT(UITexture, .FreedOnSceneChange());

}  // namespace sky

// A widget showing a whole picture: one that arrives at run time (a downloaded icon, a poster),
// or an SVG of the resource folder named by texturePath. A widget without a picture draws nothing.
#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "ui/UIWidget.h"

namespace sky {

class UITexture final : public UIWidget {
    SKY_COMPONENT(UITexture)
public:
    // Resource path of an SVG without extension, e.g. "Textures/UI/Common/white"; used while no
    // picture has been set.
    std::string texturePath;

    void Fields(FieldVisitor& v) override;

    const TextureHandle& mainTexture() const { return texture_; }
    // Shows the picture (an empty handle goes back to texturePath).
    void SetTexture(TextureHandle texture) { texture_ = std::move(texture); }

    // Resizes to the picture's own size (pixels of a picture, CSS pixels of an SVG).
    void MakePixelPerfect() override;

protected:
    void DrawWidget(RenderContext& context, const glm::vec2 corners[4], float alpha) override;

private:
    std::string SvgFile();
    TextureHandle texture_;
    std::string resolvedPath_;  // texturePath the file below was found for
    std::string svgFile_;
};

}  // namespace sky

// A widget showing one sprite of an atlas (see UIAtlas), stretched over the widget's rectangle
// and tinted by its colour.
#pragma once

#include <memory>
#include <string>

#include "ui/UIWidget.h"

namespace sky {

class UIAtlas;

class UISprite final : public UIWidget {
    SKY_COMPONENT(UISprite)
public:
    void Fields(FieldVisitor& v) override;

    const std::string& atlasName() const { return atlasName_; }
    const std::string& spriteName() const { return spriteName_; }
    void SetAtlas(const std::string& atlas);
    void SetSprite(const std::string& sprite) { spriteName_ = sprite; }
    // The atlas named by atlasName, loaded on first use; null when it cannot be loaded.
    std::shared_ptr<const UIAtlas> atlas();
    // Whether the current sprite exists in the atlas.
    bool HasSprite();

    // Resizes to the sprite's own size (the atlas's "size", else the SVG's).
    void MakePixelPerfect() override;

protected:
    void DrawWidget(RenderContext& context, const glm::vec2 corners[4], float alpha) override;

private:
    std::string atlasName_;
    std::string spriteName_;
    std::shared_ptr<const UIAtlas> atlas_;
    std::string loadedName_;       // the name atlas_ was loaded for
    std::string reportedMissing_;  // a missing sprite is reported once
};

}  // namespace sky

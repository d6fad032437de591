// A widget showing text in the game's font (Chinese and Latin). Sizes are virtual pixels: the
// text is rasterised at the size it covers on screen. The widget's width and height follow the
// printed text; wrapWidth > 0 breaks lines at that width. The colour is the text's; an outline
// draws a rim of outlineColor around the glyphs.
#pragma once

#include <string>

#include "ui/UIWidget.h"

namespace sky {

struct TextStyle;

class UILabel final : public UIWidget {
    SKY_COMPONENT(UILabel)
public:
    enum class Alignment { Left, Center, Right };  // of the lines against each other

    void Fields(FieldVisitor& v) override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    float outline() const { return outline_; }
    void SetOutline(float pixels, Color colour);
    Color outlineColor() const { return outlineColor_; }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }
    float wrapWidth() const { return wrapWidth_; }
    void SetWrapWidth(float w);

    // Re-measures the text (needs the render device; keeps the last size without one).
    void MakePixelPerfect() override { Measure(); }

    void Awake() override;

protected:
    void DrawWidget(RenderContext& context, const glm::vec2 corners[4], float alpha) override;

private:
    TextStyle Style(float pixelsPerUnit) const;
    void Measure();
    // Screen pixels per virtual pixel where the label sits, its own scale left out.
    float PixelsPerUnit(const RenderContext& context) const;

    std::string text_;
    int fontSize_ = 30;
    float outline_ = 0;
    Color outlineColor_{0.15f, 0.1f, 0.1f, 1};
    Alignment alignment_ = Alignment::Center;
    float wrapWidth_ = 0;
};

template <>
struct EnumNames<UILabel::Alignment> {
    static constexpr const char* const names[] = {"Left", "Center", "Right"};
    static constexpr int count = 3;
};

}  // namespace sky

// Base of the UI's drawn rectangles (sprites, textures, labels).
//
// A widget is a rectangle of width x height virtual pixels around its object's origin, placed by
// its pivot (0..1 across the rectangle, (0.5, 0.5) the centre, (0, 0) the bottom-left corner).
// It draws through every camera that sees its layer, normally the UI root's camera on
// UIRoot::kLayer. Its alpha is color.a times the alpha of every panel and widget above it.
// Draw order: the nearest panel's depth first, then the widget's own depth (higher on top).
#pragma once

#include <array>

#include "engine/render/Renderer.h"
#include "engine/core/Math.h"

namespace sky {

class UIPanel;

class UIWidget : public Renderer {
public:
    Color color = Color::White();
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;  // draw order among the widgets of one panel; clamped to +-kMaxDepth
    // Keep a BoxCollider2D on the same object the size of the widget (for hit tests).
    bool autoResizeBoxCollider = false;

    static constexpr int kMaxDepth = 9999;

    void Fields(FieldVisitor& v) override;

    float width() const { return width_; }
    float height() const { return height_; }
    // Sizes below zero become zero.
    void SetDimensions(float width, float height);
    void SetWidth(float width) { SetDimensions(width, height_); }
    void SetHeight(float height) { SetDimensions(width_, height); }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = Clamp01(a); }
    // color.a times every panel's and widget's alpha above this one.
    float finalAlpha() const;
    // The alpha the panels and widgets on and above `object` pass down (the object's own widget
    // excluded, its panel included).
    static float InheritedAlpha(const GameObject& object);

    // The nearest panel on this object or above it; null when there is none.
    UIPanel* panel() const;
    void SetDepth(int d);
    // The order RenderSystem sorts by: panel depth, then widget depth.
    static int DrawOrder(int panelDepth, int widgetDepth);

    // Corners in the object's local space: top-left, top-right, bottom-right, bottom-left.
    std::array<Vec3, 4> localCorners() const;
    std::array<Vec3, 4> worldCorners() const;

    // Resizes to the art's own size (sprites, textures, labels); nothing for the others.
    virtual void MakePixelPerfect() {}

    Bounds worldBounds() const override;
    void Draw(RenderContext& context) final;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

protected:
    // Draws the widget's art into the four screen corners (same order as localCorners) with the
    // final alpha; the panels' clipping is already in place.
    virtual void DrawWidget(RenderContext& context, const glm::vec2 corners[4], float alpha) = 0;
    // Sizes set by the widget itself (labels follow their text); also resizes the collider.
    void SetSizeInternal(float width, float height);

private:
    void UpdateCollider();
    void UpdateDrawOrder();

    float width_ = 100;
    float height_ = 100;
};

}  // namespace sky

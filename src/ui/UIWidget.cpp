/*
 * Base of the drawable UI elements: it holds size, pivot, colour and depth, and derives the
 * corners, opacity, draw order and collider from them. Draw works out the opacity, pushes the
 * clipping rectangles of the panels above, projects the corners to the screen and hands over to
 * the subclass's DrawWidget. The draw order is recomputed every LateUpdate, while the collider
 * follows only when the size is set or the widget wakes or is enabled.
 */
#include "ui/UIWidget.h"

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "ui/UIPanel.h"

namespace sky {

void UIWidget::Fields(FieldVisitor& v) {
    // sortingOrder is not authored: it follows the panel and widget depths.
    v.Field("width", width_, {0, 1e5f, "virtual px"});
    v.Field("height", height_, {0, 1e5f, "virtual px"});
    v.Field("pivot", pivot);
    v.Field("color", color);
    v.Field("depth", depth, {-kMaxDepth, kMaxDepth});
    v.Field("autoResizeBoxCollider", autoResizeBoxCollider);
}

void UIWidget::SetDimensions(float w, float h) {
    SetSizeInternal(w, h);
}

void UIWidget::SetSizeInternal(float w, float h) {
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    UpdateCollider();
}

void UIWidget::SetDepth(int d) {
    depth = std::clamp(d, -kMaxDepth, kMaxDepth);
    UpdateDrawOrder();
}

// Multiplies the alpha of enabled panels on the object and its ancestors with that of enabled
// widgets on the ancestors only. The object's own widget is left out because finalAlpha multiplies
// it in: colour alpha 0.5 under a widget of 0.5 and a panel of 0.8 gives 0.2.
float UIWidget::InheritedAlpha(const GameObject& object) {
    float a = 1;
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (auto* p = dynamic_cast<const UIPanel*>(c.get())) a *= p->alpha;
            else if (o != &object)
                if (auto* w = dynamic_cast<const UIWidget*>(c.get())) a *= w->color.a;
        }
    }
    return a;
}

float UIWidget::finalAlpha() const { return color.a * InheritedAlpha(*gameObject()); }

UIPanel* UIWidget::panel() const { return UIPanel::Find(gameObject()); }

// Each panel depth owns a band of 2 * kMaxDepth + 1 values, so the lowest widget of panel 1, at
// kMaxDepth + 1, still sorts above the highest of panel 0, at kMaxDepth.
int UIWidget::DrawOrder(int panelDepth, int widgetDepth) {
    return std::clamp(panelDepth, -50000, 50000) * (2 * kMaxDepth + 1) + std::clamp(widgetDepth, -kMaxDepth, kMaxDepth);
}

// The order is top left, top right, bottom right, bottom left; UISprite and UITexture measure
// width from corners 0 and 1 and height from 0 and 3. A 100 x 40 widget with pivot (0, 1) spans x
// 0 to 100 and y -40 to 0.
std::array<Vec3, 4> UIWidget::localCorners() const {
    float x0 = -pivot.x * width_, x1 = x0 + width_;
    float y0 = -pivot.y * height_, y1 = y0 + height_;
    return {Vec3(x0, y1, 0), Vec3(x1, y1, 0), Vec3(x1, y0, 0), Vec3(x0, y0, 0)};
}

std::array<Vec3, 4> UIWidget::worldCorners() const {
    std::array<Vec3, 4> c = localCorners();
    glm::mat4 m = gameObject()->localToWorld();
    for (Vec3& p : c) p = Vec3(m * Vec4(p, 1));
    return c;
}

Bounds UIWidget::worldBounds() const {
    std::array<Vec3, 4> c = worldCorners();
    Bounds b{c[0], c[0]};
    for (const Vec3& p : c) b.Encapsulate(p);
    return b;
}

void UIWidget::Draw(RenderContext& ctx) {
    float a = finalAlpha();
    if (a <= 0 || width_ <= 0 || height_ <= 0) return;
    std::vector<UIPanel*> clips;
    for (const GameObject* o = gameObject(); o; o = o->parent())
        for (auto* p : o->GetComponents<UIPanel>())
            if (p->enabled() && p->clipping) clips.push_back(p);
    // Each push is matched by a pop after DrawWidget, so an early return belongs before this loop.
    for (UIPanel* p : clips) ctx.device.PushClipRect(p->ScreenClipRect(ctx.camera));
    std::array<Vec3, 4> w = worldCorners();
    glm::vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(ctx.ToScreen(w[std::size_t(i)]));
    DrawWidget(ctx, corners, a);
    for (std::size_t i = 0; i < clips.size(); ++i) ctx.device.PopClipRect();
}

void UIWidget::Awake() {
    // depth is a public field that Fields can fill, so it may not have passed through the clamp in
    // SetDepth.
    depth = std::clamp(depth, -kMaxDepth, kMaxDepth);
    UpdateCollider();
}

void UIWidget::OnEnable() {
    UpdateDrawOrder();
    UpdateCollider();
    Renderer::OnEnable();
}

void UIWidget::LateUpdate() { UpdateDrawOrder(); }

void UIWidget::UpdateDrawOrder() {
    UIPanel* p = panel();
    sortingOrder = DrawOrder(p ? p->depth : 0, depth);
}

void UIWidget::UpdateCollider() {
    if (!autoResizeBoxCollider || !gameObject()) return;
    if (auto* box = GetComponent<BoxCollider2D>()) {
        box->SetSize({width_, height_});
        // The offset moves the box from the pivot to the rectangle's centre: width 100 with
        // pivot.x 0 gives 50, a centred pivot gives 0.
        box->SetOffset({(0.5f - pivot.x) * width_, (0.5f - pivot.y) * height_});
    }
}

}  // namespace sky

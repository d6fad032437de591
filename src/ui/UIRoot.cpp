/*
 * Sets up a UI tree with a fixed virtual width and a height that follows the screen's aspect.
 * Awake assigns the layer, optionally moves the root to its own slot away from the map, and finds
 * or creates the camera. FitCamera then runs there and on every Update, so the view follows
 * changes of screen size or root scale.
 */
#include "ui/UIRoot.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "ui/UICamera.h"

namespace sky {

void UIRoot::Fields(FieldVisitor& v) {
    v.Field("manualWidth", manualWidth, {16, 16384, "virtual px"});
    v.Field("placeAwayFromMap", placeAwayFromMap);
}

namespace {
// The roots of one world placed away from the map, by slot.
struct RootSlots final : WorldSystem {
    std::vector<Ref<UIRoot>> roots;
};
}  // namespace

// Prefers a root in the active scene; otherwise returns the first one found, or null when there is
// none.
UIRoot* UIRoot::Find(World& world) {
    UIRoot* any = nullptr;
    for (UIRoot* r : world.FindObjectsOfType<UIRoot>()) {
        if (r->gameObject()->scene() == &world.activeScene()) return r;
        if (!any) any = r;
    }
    return any;
}

// A 1280 x 720 screen with a manual width of 1024 gives 1024 x 576. Without a usable screen size
// it falls back to 4:3, here 1024 x 768.
Vec2 UIRoot::VirtualSizeFor(float w, float h, float manual) {
    if (w <= 0 || h <= 0) return {manual, manual * 0.75f};
    return {manual, h * manual / w};
}

// The camera's own pixel size comes first, then the platform's screen, then a fixed size so that
// layout still works without either.
Vec2 UIRoot::ScreenSize() const {
    if (Camera* c = camera_.Get()) return {c->pixelWidth(), c->pixelHeight()};
    if (auto* p = world().GetSystem<Platform>()) return {float(p->screenWidth), float(p->screenHeight)};
    return {1280, 720};
}

Vec2 UIRoot::virtualSize() const {
    Vec2 screen = ScreenSize();
    return VirtualSizeFor(screen.x, screen.y, float(manualWidth));
}

float UIRoot::pixelsPerUnit() const { return ScreenSize().x / float(manualWidth); }

void UIRoot::Awake() {
    GameObject* go = gameObject();
    go->SetLayer(kLayer);
    if (placeAwayFromMap) {
        auto& slots = world().SystemOf<RootSlots>().roots;
        // Reuses the first slot whose root is gone before growing the list, so roots that come and
        // go do not drift ever further out.
        auto free = std::find_if(slots.begin(), slots.end(), [](const Ref<UIRoot>& r) { return !r; });
        // The iterator is taken from insert because growing the vector may invalidate the old one.
        if (free == slots.end()) free = slots.insert(slots.end(), Ref<UIRoot>());
        free->Reset(this);
        slot_ = int(free - slots.begin());
        go->SetPosition(kOrigin + Vec3(kSlotSpacing * float(slot_), 0, 0));
    }
    camera_.Reset(go->GetComponentInChildren<Camera>(true));
    if (!camera_) {
        GameObject* camObject = world().CreateObject("UICamera", go);
        camObject->SetLayer(kLayer);
        // With the clip planes below, an unscaled root shows local z from -499 to 500.
        camObject->SetLocalPosition({0, 0, -500});
        auto* cam = camObject->AddComponent<Camera>();
        cam->orthographic = true;
        cam->nearClipPlane = 1;
        cam->farClipPlane = 1000;
        cam->depth = 10;
        cam->clearBackground = false;
        cam->cullingMask = 1 << kLayer;
        // UICamera works through the Camera on the same object, so that one is added and
        // configured first.
        camObject->AddComponent<UICamera>();
        camera_.Reset(cam);
    }
    FitCamera();
}

void UIRoot::OnDestroy() {
    auto* placed = world().GetSystem<RootSlots>();
    if (!placed) return;
    auto& slots = placed->roots;
    // The slot is emptied only if it still holds this root, so another root's place is left alone.
    if (slot_ >= 0 && slot_ < int(slots.size()) && slots[std::size_t(slot_)].Get() == this) slots[std::size_t(slot_)].Reset();
}

void UIRoot::Update() { FitCamera(); }

void UIRoot::FitCamera() {
    Camera* c = camera_.Get();
    // A perspective camera supplied with the root keeps its own settings.
    if (!c || !c->orthographic) return;
    // The view spans the virtual height; the width follows from the screen's aspect.
    float scale = gameObject()->lossyScale().y;
    // orthographicSize is half the view's height: a virtual height of 576 at scale 1 gives 288.
    // The lower limit keeps a root scaled to 0 from collapsing the view.
    c->orthographicSize = std::max(0.01f, virtualSize().y * 0.5f * scale);
}

SKY_REGISTER_COMPONENT(UIRoot);

}  // namespace sky

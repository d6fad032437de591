// Whether a screen is laid out for the size it has: every button (a solid box collider smaller
// than the screen) and every interface label lies wholly on screen. Shared by the menu layout
// tests at fixed sizes and the resize tests, headless and in a window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "menus/MyDragObject.h"
#include "promo/AdButton.h"
#include "promo/AiAdPanel.h"
#include "promo/PosterMove.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

namespace sky::test {

inline std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Content that scrolls past the screen's edges by design (plane row, shelves, icon grid,
// posters), and promotion widgets waiting out of view for a feed.
inline bool ScrollsOrWaits(const GameObject* o) {
    for (; o; o = o->parent()) {
        if (o->GetComponent<MyDragObject>() || o->GetComponent<UIScrollView>() || o->GetComponent<PosterMove>())
            return true;
        if (auto* panel = o->GetComponent<AiAdPanel>(); panel && !panel->shown()) return true;
        if (auto* button = o->GetComponent<AdButton>(); button && !button->shown()) return true;
    }
    return false;
}

// The camera nearest the top that draws the object's layer.
inline Camera* CameraFor(World& w, const GameObject& o) {
    Camera* best = nullptr;
    for (Camera* c : w.FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled() && c->SeesLayer(o.layer()) && (!best || c->depth > best->depth)) best = c;
    return best;
}

// Fails for a box (corners in world space) that its camera puts partly off a screen of `screen`
// pixels.
inline void ExpectOnScreen(World& w, const GameObject& o, const std::vector<Vec3>& corners, Vec2 screen,
                           const std::string& what) {
    Camera* cam = CameraFor(w, o);
    ASSERT_TRUE(cam) << what;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& c : corners) {
        Vec3 s = cam->WorldToScreenPoint(c);
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    const float slack = 0.5f;
    std::ostringstream rect;
    rect << "[" << x0 << ", " << y0 << " .. " << x1 << ", " << y1 << "] on " << screen.x << "x" << screen.y;
    EXPECT_TRUE(x0 >= -slack && y0 >= -slack && x1 <= screen.x + slack && y1 <= screen.y + slack)
        << what << " " << rect.str();
}

// Every button and every interface label of the world on a screen of `screen` pixels.
inline void ExpectLaidOut(World& w, Vec2 screen, const std::string& what, bool hasButtons = true) {
    int buttons = 0;
    for (BoxCollider2D* box : w.FindObjectsOfType<BoxCollider2D>()) {
        GameObject* o = box->gameObject();
        if (!box->enabled() || box->isTrigger() || ScrollsOrWaits(o)) continue;
        Vec2 half = box->size() * 0.5f, c = box->offset();
        std::vector<Vec3> corners;
        for (Vec2 d : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            corners.push_back(o->TransformPoint(Vec3(c + d * half, 0)));
        Camera* cam = CameraFor(w, *o);
        if (!cam) continue;
        Vec3 a = cam->WorldToScreenPoint(corners[0]), b = cam->WorldToScreenPoint(corners[2]);
        // Backdrops and panels that catch taps across the screen are not buttons.
        if (std::abs(b.x - a.x) > 0.6f * screen.x || std::abs(b.y - a.y) > 0.6f * screen.y) continue;
        ++buttons;
        ExpectOnScreen(w, *o, corners, screen, what + ": button " + PathOf(o));
    }
    if (hasButtons) EXPECT_GT(buttons, 0) << what;
    for (UILabel* label : w.FindObjectsOfType<UILabel>()) {
        GameObject* o = label->gameObject();
        if (!label->IsActiveAndEnabled() || label->text().empty() || ScrollsOrWaits(o)) continue;
        Bounds b = label->worldBounds();
        ExpectOnScreen(w, *o, {b.min, {b.max.x, b.min.y, b.min.z}, b.max, {b.min.x, b.max.y, b.min.z}}, screen,
                       what + ": label " + PathOf(o));
    }
}

}  // namespace sky::test

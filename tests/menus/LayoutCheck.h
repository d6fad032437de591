// Whether a screen is laid out for the size it has: every button (a solid box collider smaller
// than the screen) and every interface label lies wholly on screen. Shared by the menu layout
// tests at fixed sizes and the resize tests, headless and in a window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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

// Where a box (corners in world space) lies on screen, in pixels.
struct ScreenBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Inside(Vec2 screen, float slack = 0.5f) const {
        return x0 >= -slack && y0 >= -slack && x1 <= screen.x + slack && y1 <= screen.y + slack;
    }
    Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
    return out << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

inline ScreenBox BoxOnScreen(const Camera& cam, const std::vector<Vec3>& corners) {
    ScreenBox b;
    for (const Vec3& c : corners) {
        Vec3 s = cam.WorldToScreenPoint(c);
        b.x0 = std::min(b.x0, s.x), b.x1 = std::max(b.x1, s.x), b.y0 = std::min(b.y0, s.y), b.y1 = std::max(b.y1, s.y);
    }
    return b;
}

// Every button (a solid box collider smaller than the screen) and every interface label that
// does not scroll, by path ("button Title/Start", "label Title/Start/Text"; a repeated path gets
// "#2", "#3" …), with where it lies on a screen of `screen` pixels.
inline std::map<std::string, ScreenBox> LaidOut(World& w, Vec2 screen) {
    std::map<std::string, ScreenBox> out;
    auto add = [&](std::string key, const ScreenBox& box) {
        for (int n = 2; out.count(key); ++n) key = key.substr(0, key.rfind('#')) + "#" + std::to_string(n);
        out[key] = box;
    };
    for (BoxCollider2D* box : w.FindObjectsOfType<BoxCollider2D>()) {
        GameObject* o = box->gameObject();
        if (!box->enabled() || box->isTrigger() || ScrollsOrWaits(o)) continue;
        Camera* cam = CameraFor(w, *o);
        if (!cam) continue;
        Vec2 half = box->size() * 0.5f, c = box->offset();
        std::vector<Vec3> corners;
        for (Vec2 d : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            corners.push_back(o->TransformPoint(Vec3(c + d * half, 0)));
        ScreenBox b = BoxOnScreen(*cam, corners);
        // Backdrops and panels that catch taps across the screen are not buttons.
        if (b.x1 - b.x0 > 0.6f * screen.x || b.y1 - b.y0 > 0.6f * screen.y) continue;
        add("button " + PathOf(o), b);
    }
    for (UILabel* label : w.FindObjectsOfType<UILabel>()) {
        GameObject* o = label->gameObject();
        if (!label->IsActiveAndEnabled() || label->text().empty() || ScrollsOrWaits(o)) continue;
        Camera* cam = CameraFor(w, *o);
        if (!cam) {
            add("label " + PathOf(o) + " (no camera draws it)", ScreenBox{-1e9f, -1e9f, -1e9f, -1e9f});
            continue;
        }
        Bounds b = label->worldBounds();
        add("label " + PathOf(o), BoxOnScreen(*cam, {b.min, {b.max.x, b.min.y, b.min.z}, b.max, {b.min.x, b.max.y, b.min.z}}));
    }
    return out;
}

// Every button and every interface label of the world lies wholly on a screen of `screen` pixels.
inline void ExpectLaidOut(World& w, Vec2 screen, const std::string& what, bool hasButtons = true) {
    int buttons = 0;
    for (const auto& [name, box] : LaidOut(w, screen)) {
        buttons += name.starts_with("button ");
        EXPECT_TRUE(box.Inside(screen)) << what << ": " << name << " " << box << " on " << screen.x << "x" << screen.y;
    }
    if (hasButtons) {
        EXPECT_GT(buttons, 0) << what;
    }
}

}  // namespace sky::test

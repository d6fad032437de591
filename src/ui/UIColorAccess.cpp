/*
 * Reads and writes the tint of an object through one interface, whatever component holds it. Each
 * call tries the object's widget, then its panel, then the registered adapters, and stops at the
 * first that answers.
 */
#include "ui/UIColorAccess.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "ui/UIPanel.h"
#include "ui/UIWidget.h"

namespace sky {

namespace {

std::vector<UIColorAccess::Adapter>& Adapters() {
    // Built on first use, so an adapter can be registered even from another file's static
    // initialiser.
    static std::vector<UIColorAccess::Adapter> adapters;
    return adapters;
}

}  // namespace

void UIColorAccess::Register(Adapter adapter) { Adapters().push_back(std::move(adapter)); }

std::optional<Color> UIColorAccess::Get(GameObject& o) {
    if (auto* w = o.GetComponent<UIWidget>()) return w->color;
    // A panel has no colour of its own, so it reads as white; Set correspondingly keeps just the
    // alpha of the colour given.
    if (auto* p = o.GetComponent<UIPanel>()) return Color(1, 1, 1, p->alpha);
    for (auto& a : Adapters())
        if (a.get)
            if (auto c = a.get(o)) return c;
    return std::nullopt;
}

bool UIColorAccess::Set(GameObject& o, const Color& c) {
    if (auto* w = o.GetComponent<UIWidget>()) {
        w->color = c;
        return true;
    }
    if (auto* p = o.GetComponent<UIPanel>()) {
        p->SetAlpha(c.a);
        return true;
    }
    for (auto& a : Adapters())
        if (a.set && a.set(o, c)) return true;
    return false;
}

std::optional<float> UIColorAccess::GetAlpha(GameObject& o) {
    if (auto* w = o.GetComponent<UIWidget>()) return w->color.a;
    if (auto* p = o.GetComponent<UIPanel>()) return p->alpha;
    if (auto c = Get(o)) return c->a;
    return std::nullopt;
}

bool UIColorAccess::SetAlpha(GameObject& o, float alpha) {
    if (auto* w = o.GetComponent<UIWidget>()) {
        w->SetAlpha(alpha);
        return true;
    }
    if (auto* p = o.GetComponent<UIPanel>()) {
        p->SetAlpha(alpha);
        return true;
    }
    // Adapters deal in whole colours, so the current one is read first and written back with its
    // red, green and blue unchanged.
    auto c = Get(o);
    if (!c) return false;
    c->a = Clamp01(alpha);
    return Set(o, *c);
}

}  // namespace sky

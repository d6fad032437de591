#include "engine/render/Renderer.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/World.h"

namespace sky {

void Renderer::Fields(FieldVisitor& v) { v.Field("sortingOrder", sortingOrder); }

void Renderer::BoundsChanged() {
    if (!inGrid_) return;
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Unsettle(this);
}

void Renderer::OnEnable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Add(this);
}

void Renderer::OnDisable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Remove(this);
    if (visible_) {
        visible_ = false;
        // Leaving the frame by being switched off counts as going out of view; being torn down
        // does not: what reacts to it (fading out, an animation) has nothing left to play on.
        if (gameObject()->IsDying()) return;
        // Snapshot: a callback may add or destroy components.
        std::vector<Ref<Component>> comps;
        for (auto& c : gameObject()->components()) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->enabled()) c->OnBecameInvisible();
    }
}

}  // namespace sky

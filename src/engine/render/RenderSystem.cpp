#include "engine/render/RenderSystem.h"

#include "engine/render/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Overlay.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace sky {

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderDevice> device)
    : world_(world), device_(std::move(device)) {}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Get() {
    World* w = World::Current();
    return w ? w->GetSystem<RenderSystem>() : nullptr;
}

// Each renderer knows its slot, so adding and removing cost the same at any scene size. A removed
// renderer leaves a hole; the list closes up (in order) once holes outnumber renderers.
bool RenderSystem::Holds(const Renderer* r) const {
    return r->slot_ >= 0 && std::size_t(r->slot_) < renderers_.size() && renderers_[std::size_t(r->slot_)] == r;
}

void RenderSystem::Add(Renderer* r) {
    if (Holds(r)) return;
    r->slot_ = int(renderers_.size());
    renderers_.push_back(r);
    r->stillFrames_ = 0;
    r->moving_ = int(moving_.size());
    moving_.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
    if (!Holds(r)) return;
    if (r->inGrid_) {
        grid_.Erase(r);
        --r->gameObject()->stillRenderers_;
    } else {
        DropMoving(r);
    }
    renderers_[std::size_t(r->slot_)] = nullptr;
    r->slot_ = -1;
    if (++holes_ * 2 > renderers_.size()) CloseHoles();
}

void RenderSystem::CloseHoles() {
    std::size_t n = 0;
    for (Renderer* r : renderers_)
        if (r) {
            r->slot_ = int(n);
            renderers_[n++] = r;
        }
    renderers_.resize(n);
    holes_ = 0;
}
void RenderSystem::Add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }

void RenderSystem::OnDestroying(Component& c) {
    if (auto* r = dynamic_cast<Renderer*>(&c)) Remove(r);
    if (auto* cam = dynamic_cast<Camera*>(&c)) Remove(cam);
}

void RenderSystem::DropMoving(Renderer* r) {
    if (r->moving_ < 0) return;
    Renderer* last = moving_.back();
    moving_[std::size_t(r->moving_)] = last;
    last->moving_ = r->moving_;
    moving_.pop_back();
    r->moving_ = -1;
}

void RenderSystem::Settle(Renderer* r) {
    DropMoving(r);
    GameObject* o = r->gameObject();
    grid_.Insert(r, r->last_, o->layer());
    // From here on any change of the object's placement or layer, or an ancestor's placement,
    // reaches Unsettle.
    o->placementStamp();
    ++o->stillRenderers_;
}

void RenderSystem::Unsettle(Renderer* r) {
    if (!r->inGrid_) return;
    grid_.Erase(r);
    --r->gameObject()->stillRenderers_;
    r->stillFrames_ = 0;
    r->moving_ = int(moving_.size());
    moving_.push_back(r);
}

void RenderSystem::Unsettle(GameObject& object) {
    for (auto& c : object.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->inGrid_) Unsettle(r);
}

namespace {

bool Same(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }
bool Finite(const Bounds& b) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i]) || b.min[i] > b.max[i]) return false;
    return true;
}

}  // namespace

// Which renderers a frame looks at: every moving one, every one shown last frame (it may leave
// the view), and the still ones filed in grid cells that a camera's view reaches. The rest are
// still, not shown and out of every view's reach, so looking at them would change nothing.
void RenderSystem::TakeCandidates() {
    if (++pass_ == 0) ++pass_;  // 0 marks a renderer never taken
    std::vector<Renderer*> hits;
    for (Entry& e : frame_)
        if (Renderer* r = e.renderer.Get(); r && r->visible_ && r->inGrid_ && r->mark_ != pass_) {
            r->mark_ = pass_;
            hits.push_back(r);
        }
    frame_.clear();
    if (holes_) CloseHoles();
    struct Taken {
        int slot;
        Renderer* r;
        Bounds b;
    };
    std::vector<Taken> taken;
    settling_.clear();
    for (Renderer* r : moving_) {
        r->mark_ = pass_;
        if (!r->IsActiveAndEnabled()) continue;
        Bounds b = r->worldBounds();
        if (r->boundsFollowPlacement() && Finite(b) && Same(b, r->last_)) {
            if (++r->stillFrames_ >= kStillFrames) settling_.push_back(r);
        } else {
            r->stillFrames_ = 0;
        }
        r->last_ = b;
        taken.push_back({r->slot_, r, b});
    }
    for (Renderer* r : settling_) Settle(r);

    auto collect = [&](Renderer* r) {
        if (r->mark_ == pass_) return;
        r->mark_ = pass_;
        hits.push_back(r);
    };
    for (Camera* c : cameras_) {
        if (!grid_.size()) break;
        if (!c->IsActiveAndEnabled() || !(c->cullingMask & grid_.layers())) continue;
        const CameraView view = c->View();
        // The view's reach in x and y at the depth of the farthest filed box: CameraView::Sees
        // passes nothing outside it. Turned cameras and odd clip planes take everything.
        const bool plain = view.inverseRotation == Quat(1, 0, 0, 0) && (view.orthographic || view.nearClipPlane > 0);
        float depth = 1;
        if (!view.orthographic) {
            depth = std::min(grid_.maxZ() - view.position.z, view.farClipPlane);
            if (depth < view.nearClipPlane) continue;
        }
        if (!plain) {
            grid_.ForEach(collect);
            continue;
        }
        const Vec2 centre(view.position);
        Vec2 half = glm::abs(view.HalfExtentsAt(depth));
        half += (glm::abs(centre) + half) * 1e-4f + 1e-3f;  // rounding in the exact test
        grid_.Query(centre - half, centre + half, collect);
    }
    for (Renderer* r : hits) {
        if (!r->IsActiveAndEnabled()) continue;
        Bounds b = r->worldBounds();
        if (!Same(b, r->last_)) {
            // Changed without a word (a field set directly): looked at every frame again.
            Unsettle(r);
            r->last_ = b;
        }
        taken.push_back({r->slot_, r, b});
    }
    std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.slot < b.slot; });
    for (Taken& t : taken) frame_.push_back({t.r, t.b});
}

void RenderSystem::UpdateVisibility() {
    // Snapshot: callbacks may switch renderers on and off, or destroy them.
    TakeCandidates();
    std::vector<std::pair<const Camera*, CameraView>> views;
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) views.emplace_back(c, c->View());

    std::vector<Ref<Component>> comps;
    for (Entry& e : frame_) {
        Renderer* r = e.renderer.Get();
        if (!r || !r->IsActiveAndEnabled()) continue;
        int layer = r->gameObject()->layer();
        bool seen = false;
        for (auto& [cam, view] : views)
            if (cam->SeesLayer(layer) && view.Sees(e.bounds)) {
                seen = true;
                break;
            }
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        comps.clear();
        for (auto& c : r->gameObject()->components()) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->enabled()) {
                if (seen) c->OnBecameVisible();
                else c->OnBecameInvisible();
            }
    }
}

void RenderSystem::Render() {
    UpdateVisibility();
    drawing_ = device_ && (drawEveryFrame || drawNext_);
    drawNext_ = false;
    drewLast_ = drawing_;
    drawSeconds_ = 0;
    if (!drawing_) return;
    const auto start = std::chrono::steady_clock::now();

    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Color clear = cams.empty() ? Color(0.1f, 0.1f, 0.15f) : cams.front()->backgroundColor;
    if (device_->StartingUp()) {
        // GL is still coming up on its worker: rasterise this frame's art meanwhile, then draw.
        device_->SetRehearsal(true);
        DrawCameras(cams);
        device_->SetRehearsal(false);
        device_->Textures().Settle();
    }
    device_->BeginFrame({clear.r, clear.g, clear.b, 1});
    DrawCameras(cams);
    drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::DrawCameras(const std::vector<Camera*>& cams) {
    struct Item {
        Renderer* r;
        float distance;
    };
    std::vector<Item> items;
    for (Camera* cam : cams) {
        if (cam != cams.front() && cam->clearBackground) {
            glm::ivec2 size = device_->Size();
            device_->DrawRect({0, 0, float(size.x), float(size.y)},
                              {cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1});
        }
        RenderContext ctx{*device_, *cam, cam->View()};
        items.clear();
        for (Entry& e : frame_) {
            Renderer* r = e.renderer.Get();
            if (r && r->IsActiveAndEnabled() && cam->SeesLayer(r->gameObject()->layer()) && ctx.view.Sees(e.bounds))
                items.push_back({r, ctx.view.ToCameraSpace(e.bounds.centre()).z});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
            return a.distance > b.distance;  // far first
        });
        for (auto& item : items) item.r->Draw(ctx);
    }
}

void RenderSystem::DrawOverlay() {
    for (const OverlayCommand& c : Overlay::Commands()) {
        glm::vec4 colour{c.color.r, c.color.g, c.color.b, c.color.a};
        if (c.kind == OverlayCommand::Kind::Rect) {
            device_->DrawRect({c.x, c.y, c.w, c.h}, colour);
        } else {
            TextStyle style;
            style.pointSize = int(c.fontSize);
            TextureHandle t = device_->Fonts().RenderText(c.text, style);
            if (!t) continue;
            glm::vec2 size = t->PixelSize();
            glm::vec2 corners[4] = {{c.x, c.y}, {c.x + size.x, c.y}, {c.x + size.x, c.y + size.y}, {c.x, c.y + size.y}};
            device_->DrawTexture(t, corners, {}, colour);
        }
    }
}

void RenderSystem::Present() {
    if (!drawing_) {
        // Asked for after this frame's drawing (from OnOverlay, say): the next frame takes them,
        // since queueing set drawNext_. Without a device they can never be taken.
        if (!device_) {
            for (auto& path : shots_) results_.push_back({path, false});
            shots_.clear();
        }
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    DrawOverlay();
    for (auto& path : shots_) results_.push_back({path, device_->SaveScreenshot(path)});
    shots_.clear();
    device_->EndFrame();
    drawing_ = false;
    drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace sky

/*
 * Finds out which renderers the active cameras can see, tells their components when that changes,
 * and draws the frame if there is a device and a frame is wanted. UpdateVisibility fills frame_
 * with renderers and their bounds, and DrawCameras reads it, so the visibility pass has to come
 * first. Render leaves the frame open with drawing_ set; Present then adds the overlay, saves the
 * queued screenshots and ends the frame, so Present must follow Render. Renderers and cameras are
 * held as raw pointers, which OnDestroying takes out of the lists.
 */
#include "engine/RenderSystem.h"

#include "engine/TextureCache.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Overlay.h"
#include "engine/FontCache.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"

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
    // The pointer comparison confirms that the slot belongs to this list, so a repeated Add or
    // Remove does nothing.
    return r->slot_ >= 0 && std::size_t(r->slot_) < renderers_.size() && renderers_[std::size_t(r->slot_)] == r;
}

void RenderSystem::Add(Renderer* r) {
    if (Holds(r)) return;
    r->slot_ = int(renderers_.size());
    renderers_.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
    if (!Holds(r)) return;
    renderers_[std::size_t(r->slot_)] = nullptr;
    r->slot_ = -1;
    // With 5 slots, the second hole gives 4 > 5 and the list stays; the third gives 6 > 5 and it
    // closes up.
    if (++holes_ * 2 > renderers_.size()) CloseHoles();
}

void RenderSystem::CloseHoles() {
    std::size_t n = 0;
    // Compacting in place works because n never runs ahead of the element being read.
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
    // The casts need the dynamic type intact, so this must be called before c's destructor starts
    // to run.
    if (auto* r = dynamic_cast<Renderer*>(&c)) Remove(r);
    if (auto* cam = dynamic_cast<Camera*>(&c)) Remove(cam);
}

void RenderSystem::UpdateVisibility() {
    // Snapshot: callbacks may switch renderers on and off, or destroy them.
    frame_.clear();
    // This also clears out the nulls, which the loop below would dereference.
    if (holes_) CloseHoles();
    for (Renderer* r : renderers_)
        if (r->IsActiveAndEnabled()) frame_.push_back({r, r->worldBounds()});
    // Each view is computed once here and then shared by the tests of all renderers.
    std::vector<std::pair<const Camera*, CameraView>> views;
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) views.emplace_back(c, c->View());

    std::vector<Ref<Component>> comps;
    for (Entry& e : frame_) {
        // Checked again, since a callback for an earlier entry may have destroyed or disabled this
        // renderer.
        Renderer* r = e.renderer.Get();
        if (!r || !r->IsActiveAndEnabled()) continue;
        int layer = r->gameObject()->layer();
        bool seen = false;
        for (auto& [cam, view] : views)
            if (cam->SeesLayer(layer) && view.Sees(e.bounds)) {
                seen = true;
                break;
            }
        // Callbacks run only on a change, and visible_ is stored before them so that they already
        // see the new state.
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        comps.clear();
        // Copied into refs because a callback may alter the object's component list while it is
        // being walked.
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
    // Read after UpdateVisibility, so a frame requested from a visibility callback is still drawn
    // now. Clearing drawNext_ makes a request last for one frame.
    drawing_ = device_ && (drawEveryFrame || drawNext_);
    drawNext_ = false;
    drewLast_ = drawing_;
    if (!drawing_) return;

    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    // Lowest depth draws first and supplies the clear colour; cameras of equal depth keep the
    // order they were added in.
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
}

void RenderSystem::DrawCameras(const std::vector<Camera*>& cams) {
    struct Item {
        Renderer* r;
        float distance;
    };
    std::vector<Item> items;
    for (Camera* cam : cams) {
        // The first camera is skipped because BeginFrame has already cleared to its colour.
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
        // Sorting order outranks distance: order 0 at distances 10 and 4 and order 1 at 20 draw as
        // 10, 4, 20.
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
            // The size is cut to a whole number, so 14.8 becomes 14.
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
    // Drawn before the screenshots are saved, so that they include it.
    DrawOverlay();
    for (auto& path : shots_) results_.push_back({path, device_->SaveScreenshot(path)});
    shots_.clear();
    device_->EndFrame();
    drawing_ = false;
}

}  // namespace sky

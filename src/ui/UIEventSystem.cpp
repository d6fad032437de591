/*
 * Turns the touches of a frame into press, drag, release and click events. BeginFrame follows one
 * finger through Press, Drag and Release; Press and Release use Raycast to find the topmost
 * object, and Send delivers each event to the listeners on that object and its ancestors. The
 * touch state kept in the members outlives the release, so handlers can still query it. Objects
 * are held through Ref because handlers may destroy them.
 */
#include "ui/UIEventSystem.h"

#include <algorithm>
#include <climits>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "ui/UICamera.h"
#include "ui/UIEventListener.h"
#include "ui/UIPanel.h"
#include "ui/UIWidget.h"

namespace sky {

namespace {

// How high an object sits in the UI's drawing order, for picking the topmost hit.
struct Rank {
    int panel = 0;
    int widget = INT_MIN;  // INT_MIN: no widget on or below the object
};

// Without a panel the panel depth counts as 0. An object with no widget of its own takes the
// lowest depth among its children's widgets: depths 5 and 3 give 3.
Rank RankOf(const GameObject& o) {
    Rank r;
    if (UIPanel* p = UIPanel::Find(&o)) r.panel = p->depth;
    if (auto* w = o.GetComponent<UIWidget>()) {
        r.widget = w->depth;
        return r;
    }
    for (UIWidget* w : o.GetComponentsInChildren<UIWidget>())
        r.widget = r.widget == INT_MIN ? w->depth : std::min(r.widget, w->depth);
    return r;
}

struct Candidate {
    GameObject* object;
    Vec3 point;
    float distance;
    Rank rank;
};

// Compares panel depth, widget depth, ancestry and distance in turn, each deciding only when those
// before it tie. Since INT_MIN is the smallest int, an object without widgets falls below its
// panel's widgets with no special case. A full tie returns false, which keeps the earlier
// candidate in Raycast.
bool Above(const Candidate& a, const Candidate& b) {
    if (a.rank.panel != b.rank.panel) return a.rank.panel > b.rank.panel;
    if (a.rank.widget != b.rank.widget) return a.rank.widget > b.rank.widget;
    if (a.object != b.object) {
        if (a.object->IsChildOf(b.object)) return true;
        if (b.object->IsChildOf(a.object)) return false;
    }
    return a.distance < b.distance;
}

bool Inside(const Collider2D& c, const Vec3& point) {
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
        // From the transform as it is now: UI moves between physics steps and under a time scale of 0.
        Vec3 local = c.gameObject()->InverseTransformPoint(point);
        Vec2 d = glm::abs(Vec2(local) - box->offset());
        // The absolute value lets a box with a negative size still be hit, and the small margin
        // keeps rounding from losing points exactly on the edge.
        Vec2 half = glm::abs(box->size()) * 0.5f + Vec2(1e-4f);
        return d.x <= half.x && d.y <= half.y;
    }
    return c.OverlapPoint(Vec2(point));
}

}  // namespace

UIEventSystem& UIEventSystem::Of(World& world) {
    if (auto* s = world.GetSystem<UIEventSystem>()) return *s;
    return *world.AddSystem(std::make_unique<UIEventSystem>(world));
}

void UIEventSystem::Add(UICamera* camera) {
    // Adding a camera twice has no effect, so one Remove is enough to take it out.
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void UIEventSystem::Remove(UICamera* camera) { std::erase(cameras_, camera); }

// Joins the same screen point on the near and far planes, which serves perspective and
// orthographic cameras alike.
UIRay UIEventSystem::ScreenRay(const Camera& camera, Vec2 p) {
    Vec3 nearPoint = camera.ScreenToWorldPoint({p.x, p.y, camera.nearClipPlane});
    Vec3 farPoint = camera.ScreenToWorldPoint({p.x, p.y, camera.farClipPlane});
    UIRay ray;
    ray.origin = nearPoint;
    ray.length = glm::length(farPoint - nearPoint);
    // Guards the division when both planes coincide; the ray then points along z with length 0.
    ray.direction = ray.length > 0 ? (farPoint - nearPoint) / ray.length : Vec3(0, 0, 1);
    return ray;
}

std::optional<Vec3> UIEventSystem::IntersectPlane(const UIRay& ray, const Vec3& point, const Vec3& normal) {
    float denom = glm::dot(ray.direction, normal);
    // Nearly parallel rays are rejected before the division, where a tiny denominator would throw
    // the point far away.
    if (std::abs(denom) < 1e-6f) return std::nullopt;
    // Since the direction is unit length, t is a distance: from z = -499 along +z to the plane z =
    // 0, denom is 1 and t is 499.
    float t = glm::dot(point - ray.origin, normal) / denom;
    if (t < 0) return std::nullopt;
    return ray.origin + ray.direction * t;
}

// Walks the usable cameras from the highest depth down and returns the best hit of the first
// camera that has one; cameras below it are then not consulted.
UIHit UIEventSystem::Raycast(Vec2 screenPoint) const {
    std::vector<UICamera*> cams;
    for (UICamera* c : cameras_)
        if (c->IsActiveAndEnabled() && c->camera() && c->camera()->IsActiveAndEnabled()) cams.push_back(c);
    if (cams.empty()) return {};
    // A stable sort, so cameras of equal depth keep the order in which they were added.
    std::stable_sort(cams.begin(), cams.end(),
                     [](UICamera* a, UICamera* b) { return a->camera()->depth > b->camera()->depth; });
    std::vector<Collider2D*> colliders = world_.FindObjectsOfType<Collider2D>();
    for (UICamera* uc : cams) {
        Camera* cam = uc->camera();
        // Unsigned, so that shifting a mask with its top bit set, such as -1, brings in zeros.
        const unsigned mask = unsigned(uc->layers());
        UIRay ray = ScreenRay(*cam, screenPoint);
        std::optional<Candidate> best;
        for (Collider2D* c : colliders) {
            if (!c->enabled()) continue;
            GameObject* o = c->gameObject();
            int layer = o->layer();
            // The range check comes first because shifting a 32-bit value by a negative count or
            // by 32 and more is undefined.
            if (layer < 0 || layer > 31 || !((mask >> unsigned(layer)) & 1u)) continue;
            // 2D shapes lie in the plane z = their object's z.
            auto point = IntersectPlane(ray, o->position(), {0, 0, 1});
            if (!point) continue;
            float distance = glm::dot(*point - ray.origin, ray.direction);
            // The cheap distance test runs before the collider test and the walk up the panels.
            if (distance > ray.length || !Inside(*c, *point) || !UIPanel::IsVisible(*o, *point)) continue;
            Candidate cand{o, *point, distance, RankOf(*o)};
            if (!best || Above(cand, *best)) best = cand;
        }
        if (best) return {best->object, best->point, cam, best->distance};
    }
    return {};
}

GameObject* UIEventSystem::ObjectUnder(World& world, Vec2 screenPoint) {
    auto* s = world.GetSystem<UIEventSystem>();
    return s ? s->Raycast(screenPoint).object : nullptr;
}

// Finishes the tracked finger before looking for a new one, so a release and another finger's
// press can both happen in one frame.
void UIEventSystem::BeginFrame() {
    Input* input = world_.GetSystem<Input>();
    if (!input) return;
    if (pressing_) {
        const Touch* t = input->FindTouch(touchId_);
        // The finger vanished without an end phase: release at its last known position, but
        // without a click.
        if (!t) {
            CancelClick();
            Release(lastPosition_);
        } else {
            // The last movement is sent before the release, so drag handlers receive the full
            // path.
            if (t->position != lastPosition_) Drag(t->position);
            if (t->phase == TouchPhase::Canceled) CancelClick();  // the device took the touch away
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) Release(t->position);
        }
    }
    if (!pressing_)
        for (const Touch& t : input->touches())
            if (t.phase == TouchPhase::Began) {
                Press(t.fingerId, t.position);
                break;
            }
}

// A press that hits nothing still claims the finger, and Send ignores its null target. All state
// is stored before sending so that handlers can query this press.
void UIEventSystem::Press(int touchId, Vec2 position) {
    UIHit hit = Raycast(position);
    pressing_ = true;
    touchId_ = touchId;
    startPosition_ = lastPosition_ = position;
    clickAllowed_ = true;
    pressed_.Reset(hit.object);
    camera_.Reset(hit.camera);
    hitPoint_ = hit.point;
    Send(hit.object, Kind::Press);
}

void UIEventSystem::Drag(Vec2 position) {
    Vec2 delta = position - lastPosition_;
    lastPosition_ = position;
    // Crossing the threshold is remembered: with the default 20, moving 25 pixels away and back
    // again still gives no click.
    if (glm::length(position - startPosition_) > clickThreshold) clickAllowed_ = false;
    // Screen y runs down; UI and world y run up.
    Send(pressed_.Get(), Kind::Drag, {delta.x, -delta.y});
}

void UIEventSystem::Release(Vec2 position) {
    // Cleared before the events go out, so handlers of the release and the click see isPressing()
    // as false.
    pressing_ = false;
    lastPosition_ = position;
    if (glm::length(position - startPosition_) > clickThreshold) clickAllowed_ = false;
    GameObject* pressed = pressed_.Get();
    if (!pressed) return;
    Ref<GameObject> keep(pressed);
    Send(pressed, Kind::Release);
    // The hit test runs after the release handlers, so whatever they destroyed, moved or cancelled
    // counts. The click needs the same object on top at the lifting point.
    if (clickAllowed_ && keep && Raycast(position).object == keep.Get()) Send(keep.Get(), Kind::Click);
}

// Listeners on the target are called first, then those of its ancestors with childEvents, nearest
// first. All receive the object that was hit, not the one the listener sits on.
void UIEventSystem::Send(GameObject* target, Kind kind, Vec2 delta) {
    if (!target) return;
    // Gather first: handlers may add, remove or destroy listeners and objects.
    std::vector<Ref<UIEventListener>> listeners;
    for (GameObject* o = target; o; o = o->parent())
        for (UIEventListener* l : o->GetComponents<UIEventListener>())
            if (o == target || l->childEvents) listeners.emplace_back(l);
    Ref<GameObject> t(target);
    for (auto& ref : listeners) {
        UIEventListener* l = ref.Get();
        // Once a handler has destroyed the target, the remaining listeners are not called, as
        // there is no object left to pass.
        if (!t) return;
        // Checked at the moment of the call, so a listener switched off by an earlier handler
        // stays silent.
        if (!l || !l->IsActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::Press: l->onPress.Invoke(t.Get(), true); break;
            case Kind::Release: l->onPress.Invoke(t.Get(), false); break;
            case Kind::Click: l->onClick.Invoke(t.Get()); break;
            case Kind::Drag: l->onDrag.Invoke(t.Get(), delta); break;
        }
    }
}

}  // namespace sky

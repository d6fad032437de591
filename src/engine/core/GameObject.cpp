/*
 * Keeps the object tree: parent links, activation, placement and the components each object owns.
 * World matrix, rotation, scale and the chain's active state are worked out on demand through the
 * parent and then cached, so a change must drop them for the object and those below it. World is
 * told when activation in the hierarchy changes or a component is attached.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

bool GameObject::activeInHierarchy() const {
    // chainActive_ is -1 while unknown. destroyed_ stays out of the cached value and is tested on
    // each call, so setting it needs no cache drop.
    if (chainActive_ < 0) chainActive_ = activeSelf_ && (!parent_ || parent_->ChainActive()) ? 1 : 0;
    return chainActive_ == 1 && !destroyed_;
}

bool GameObject::ChainActive() const {
    if (chainActive_ < 0) chainActive_ = activeSelf_ && (!parent_ || parent_->ChainActive()) ? 1 : 0;
    return chainActive_ == 1;
}

bool GameObject::IsDying() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->dying_) return true;
    return false;
}

void GameObject::ForgetActivation() {
    // Stopping here is right: a cached 1 below needs every ancestor known, so under an unknown
    // object only 0s can remain. Those come from an inactive object further down, which drops them
    // itself when switched on.
    if (chainActive_ < 0) return;
    chainActive_ = -1;
    for (GameObject* child : children_) child->ForgetActivation();
}

namespace {
std::uint64_t g_lastPlacementSerial = 0;
}

std::uint64_t GameObject::placementStamp() const {
    // Marks the chain so that the next move here or above gives a new serial. The climb can stop
    // at a seen object because its ancestors are seen too.
    for (const GameObject* o = this; o && !o->stampSeen_; o = o->parent_) o->stampSeen_ = true;
    return placementSerial_;
}

void GameObject::TellCulling() {
    world_->OnPlacementChanged(*this);
}

void GameObject::ForgetWorldPlacement() {
    // A cached value needs the same one cached in the parent, so with nothing known here nothing
    // is known below. Clearing stampSeen_ also means that three moves between two placementStamp()
    // calls change the serial only once.
    if (!matrixKnown_ && !rotationKnown_ && !scaleKnown_ && !stampSeen_) return;
    matrixKnown_ = rotationKnown_ = scaleKnown_ = false;
    if (stampSeen_) {
        stampSeen_ = false;
        placementSerial_ = ++g_lastPlacementSerial;
        if (stillRenderers_) TellCulling();
    }
    for (GameObject* child : children_) child->ForgetWorldPlacement();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    // Without this the second activeInHierarchy() would repeat the cached first answer. Under an
    // inactive parent both are false, so the flag changes but World is not told.
    ForgetActivation();
    bool after = activeInHierarchy();
    if (before != after) world_->OnActivationChanged(*this, after);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    // A dying object stays where its teardown found it.
    if (parent == parent_ || parent == this || dying_) return;
    // A loop in the parent links would keep root() and scene() climbing for ever.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent refused: " + parent->name() + " is below " + name_);
        return;
    }
    // These all depend on the old parent, so they are read before the links change.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool before = activeInHierarchy();
    Scene* oldScene = scene();

    if (parent_)
        std::erase(parent_->children_, this);
    else
        world_->RemoveRoot(this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = nullptr;
    } else {
        world_->AddRoot(this, oldScene);
    }
    ForgetWorldPlacement();
    ForgetActivation();

    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; a parent scale of 0 keeps 6
        // instead of dividing by zero.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    MarkMoved();
    bool after = activeInHierarchy();
    if (before != after) world_->OnActivationChanged(*this, after);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene() ? scene()->roots : parent_->children_);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : int(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene() ? &scene()->roots : nullptr);
    if (!list) return;
    std::erase(*list, this);
    // Clamped after the removal, so the size no longer counts this object: in A, B, C, moving A to
    // 9 gives 2, behind C.
    index = std::clamp(index, 0, int(list->size()));
    list->insert(list->begin() + index, this);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first live child of each name and never goes back: if two children are called a and
// only the second holds b, "a/b" finds nothing. Inactive objects count, and an empty path gives
// null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* child : cur->children_)
            if (!child->destroyed_ && child->name_ == part) { next = child; break; }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

glm::mat4 GameObject::localToWorld() const {
    if (!matrixKnown_) {
        glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorld() * local : local;
        matrixKnown_ = true;
    }
    return worldMatrix_;
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkMoved();
}

Quat GameObject::rotation() const {
    if (!rotationKnown_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationKnown_ = true;
    }
    return worldRotation_;
}

void GameObject::SetRotation(const Quat& q) {
    // Solves parent rotation * local = q for the local rotation; normalising keeps rounding errors
    // from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkMoved();
}

Vec3 GameObject::lossyScale() const {
    if (!scaleKnown_) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        scaleKnown_ = true;
    }
    return worldScale_;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto c = ComponentRegistry::Get().Create(typeName);
    if (!c) {
        Log::Error("Unknown component type: " + std::string(typeName));
        return nullptr;
    }
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->hooks_ = c->Hooks();
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Comes last so that World gets a component that already has its object and hooks and sits in
    // the list. ref stays valid if the list grows, since only the owning pointers move.
    world_->OnComponentAdded(ref);
}

void GameObject::SendMessage(std::string_view method) {
    // A called method may add or destroy components, which would upset a walk over components_
    // itself; the Refs let the loop skip those that have gone. Disabled components are called too.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyed_) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (t) t->CallMethod(method);
}

void GameObject::SendMessage(std::string_view method, const std::string& argument) {
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyed_) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (t) t->CallMethod(method, argument);
}

}  // namespace sky

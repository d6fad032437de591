// Scene objects: name, tag, activation, hierarchy, transform and components.
// Objects are made and destroyed through World; a GameObject owns its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class World;
struct Scene;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    Scene* scene() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        if (stillRenderers_) TellCulling();
    }
    bool IsDestroyed() const { return destroyed_; }
    // Its teardown, or an ancestor's, has begun: OnDisable/OnDestroy callbacks are running, or
    // it is gone. Nothing wakes on a dying object: a component added to it (a tween, a relay)
    // stays asleep and goes with it, and so does a child put under it.
    bool IsDying() const;

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;  // cached; every change of activation or parent resets it
    void SetActive(bool active);

    // Hierarchy. Children are kept in sibling order.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // keepWorld: keep the world placement (position, rotation, scale) rather than the local one.
    void SetParent(GameObject* parent, bool keepWorld = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // A direct child by name, or a path "a/b/c" of children.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const;
    GameObject* root();

    // Transform, local to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; MarkMoved(); }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); MarkMoved(); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; MarkMoved(); }
    Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(EulerDegrees(deg)); }

    // Transform in world space.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(EulerDegrees(deg)); }
    Vec3 lossyScale() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    // Bumped whenever this object's transform is set; physics uses it to notice direct moves.
    unsigned transformVersion() const { return transformVersion_; }
    // Changes whenever the world placement may have changed: this object's transform or an
    // ancestor's was set, or the object moved in the hierarchy. Cheap at any depth.
    std::uint64_t placementStamp() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::string_view typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Calls the registered method of that name on every component that has one.
    void SendMessage(std::string_view method);
    // The same for methods taking one text argument.
    void SendMessage(std::string_view method, const std::string& argument);

private:
    friend class World;
    friend class Component;
    friend class RenderSystem;
    void Attach(std::unique_ptr<Component> c);
    void MarkMoved() {
        ++transformVersion_;
        ForgetWorldPlacement();
    }
    // The cached world placement and activation are worked out again on the next read, here and
    // below. A node whose caches are all unset has its whole subtree unset, so the walk stops there.
    void ForgetWorldPlacement();
    void ForgetActivation();
    // A renderer of it filed as still scenery is looked at every frame again.
    void TellCulling();
    bool ChainActive() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (T* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* child : children_) child->CollectInChildren(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool dying_ = false;
    Scene* scene_ = nullptr;  // set on roots; children use their root's
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    unsigned transformVersion_ = 0;
    // World placement and activation as of the last read; see ForgetWorldPlacement.
    mutable glm::mat4 worldMatrix_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool matrixKnown_ = false;
    mutable bool rotationKnown_ = false;
    mutable bool scaleKnown_ = false;
    mutable signed char chainActive_ = -1;
    mutable bool stampSeen_ = false;  // placementStamp read since the last change; then so are the ancestors'
    int stillRenderers_ = 0;  // its renderers filed as still scenery: the render system hears of a change
    std::uint64_t placementSerial_ = 0;  // every activeSelf up to the root: 1, 0, or -1 unknown
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace sky

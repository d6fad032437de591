// Base of scene objects and components: a name and a life token that weak references watch.
// A destroyed object stays in memory until the end of the frame, but every Ref to it reads as
// empty from the moment it is destroyed.
#pragma once

#include <memory>
#include <string>

namespace sky {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_ != nullptr; }
    // Expires when the object is destroyed; what may outlive the object (event handlers) watches it.
    std::weak_ptr<const void> LifeToken() const { return life_; }

protected:
    // Called once when the object is destroyed: every Ref to it expires.
    void EndLife() { life_.reset(); }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<char> life_;
};

// Weak reference to a scene object or component. Reads as null once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target && target->IsAlive())
            life_ = static_cast<const Object*>(target)->life_;
        else
            life_.reset(), ptr_ = nullptr;
    }
    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace sky

/*
 * Connects a component to its object's world and to the registry of component types. Routines and
 * delayed calls are passed on to the World, with the component as their owner when they start.
 * Calls by method name go through the TypeInfo that the registry holds under TypeName(), so a type
 * has to be registered before CallMethod or Create can find it.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
    // A destroyed component keeps its last flag, and the world hears only of real changes, after
    // enabled_ holds the new value.
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (object_) world().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts: a disabled component on an active object may still start
    // routines. Callers have to expect a null handle.
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) {
        Log::Warning(std::string("Routine not started: ") + TypeName() + " on " + name() + " is inactive");
        return nullptr;
    }
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    if (object_) world().StopRoutine(routine);
}

void Component::StopAllRoutines() {
    if (object_) world().StopRoutines(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    // Passes -1 as the period, where InvokeRepeating passes its own.
    if (object_ && !destroyed_) world().AddInvoke(*this, std::string(method), delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    if (object_ && !destroyed_) world().AddInvoke(*this, std::string(method), delay, period);
}

void Component::CancelInvoke() {
    if (object_) world().CancelInvokes(*this, {});
}

void Component::CancelInvoke(std::string_view method) {
    // An empty name is ignored, because the overload without a name passes an empty one to cancel
    // everything.
    if (object_ && !method.empty()) world().CancelInvokes(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    return object_ && world().IsInvoking(*this, method);
}

bool Component::IsInvoking() const { return object_ && world().IsInvoking(*this, {}); }

bool Component::CallMethod(std::string_view method) {
    const TypeInfo* info = ComponentRegistry::Get().Find(TypeName());
    if (!info) return false;
    auto it = info->methods.find(method);
    if (it == info->methods.end()) return false;
    it->second(*this);
    return true;
}

// Searches textMethods, a table apart from the one for calls without an argument, so a method
// listed in just one is not found through the other.
bool Component::CallMethod(std::string_view method, const std::string& argument) {
    const TypeInfo* info = ComponentRegistry::Get().Find(TypeName());
    if (!info) return false;
    auto it = info->textMethods.find(method);
    if (it == info->textMethods.end()) return false;
    it->second(*this, argument);
    return true;
}

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    static ComponentRegistry registry;
    return registry;
}

TypeInfo& ComponentRegistry::Register(std::string name, std::function<std::unique_ptr<Component>()> create) {
    // The key is copied before name is moved from. Registering a name again keeps its TypeInfo,
    // with any methods already added, and replaces only the creator.
    auto& slot = types_[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    slot->create = std::move(create);
    return *slot;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    return info && info->create ? info->create() : nullptr;
}

}  // namespace sky

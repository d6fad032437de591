// Authored fields, declared once per component type:
//
//   void Fields(FieldVisitor& v) override {
//       v.Field("_Speed", _Speed, {0, 10, "units/s"});
//       v.Field("_Target", _Target);          // Ref<GameObject> or Ref<SomeComponent>
//   }
//
// The same list loads scenes and templates, writes them back out and feeds the debug view.
// Defaults are the member initialisers; content files hold only what differs.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class GameObject;
class Component;
struct TypeInfo;

// Optional limits of a numeric field; readers clamp into [min, max] when min < max.
struct FieldHint {
    float min = 0, max = 0;
    const char* unit = nullptr;
};

// A reference to an object template by resource path, e.g. "Prefabs/Effects/lightning".
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

class FieldVisitor;

// Type-erased access to a list field, so one virtual call serves std::vector<T> of any field type.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    // Visits element i as a field without a name.
    virtual void VisitElement(std::size_t i, FieldVisitor& v) = 0;
};

// Type-erased access to a nested record with its own Fields(FieldVisitor&).
class StructAccess {
public:
    virtual ~StructAccess() = default;
    virtual void Visit(FieldVisitor& v) = 0;
};

// Slot of a Ref<T> to a component: readers resolve an object id to the first component of the
// slot's type on that object.
class ComponentSlot {
public:
    virtual ~ComponentSlot() = default;
    virtual Component* Get() const = 0;
    virtual bool Set(Component* c) = 0;  // false when c is not of the slot's type
};

// Names of an enumeration's values in declaration order from 0; specialise to let content files
// write names instead of numbers.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

template <class T>
concept HasFields = requires(T t, FieldVisitor& v) { t.Fields(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // A null name means "the current value itself" (elements of lists).
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value, FieldHint hint = {}) = 0;
    virtual void Field(const char* name, float& value, FieldHint hint = {}) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vec2& value) = 0;
    virtual void Field(const char* name, Vec3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, Ref<GameObject>& value) = 0;
    virtual void Field(const char* name, TemplateRef& value) = 0;
    virtual void ComponentRefField(const char* name, ComponentSlot& slot) = 0;
    virtual void ListField(const char* name, ListAccess& list) = 0;
    virtual void StructField(const char* name, StructAccess& record) = 0;
    virtual void EnumField(const char* name, int& value, const char* const* names, int count) = 0;

    void Field(const char* name, double& value, FieldHint hint = {}) {
        float f = float(value);
        Field(name, f, hint);
        value = f;
    }

    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        int i = static_cast<int>(value);
        EnumField(name, i, EnumNames<E>::names, EnumNames<E>::count);
        value = static_cast<E>(i);
    }

    // GameObject is tested first: asking derived_from of a type that is still incomplete where
    // this is read (a file that names Ref<GameObject> without its header) is undefined.
    template <class T>
        requires(!std::is_same_v<T, GameObject>) && std::derived_from<T, Component>
    void Field(const char* name, Ref<T>& ref) {
        struct Slot final : ComponentSlot {
            Ref<T>& r;
            explicit Slot(Ref<T>& rr) : r(rr) {}
            Component* Get() const override { return r.Get(); }
            bool Set(Component* c) override {
                if (!c) { r.Reset(); return true; }
                T* t = dynamic_cast<T*>(c);
                if (!t) return false;
                r.Reset(t);
                return true;
            }
        } slot(ref);
        ComponentRefField(name, slot);
    }

    template <class T>
    void Field(const char* name, std::vector<T>& list) {
        struct Access final : ListAccess {
            std::vector<T>& l;
            explicit Access(std::vector<T>& ll) : l(ll) {}
            std::size_t Size() const override { return l.size(); }
            void Resize(std::size_t n) override { l.resize(n); }
            void VisitElement(std::size_t i, FieldVisitor& v) override {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = l[i];
                    v.Field(nullptr, b);
                    l[i] = b;
                } else {
                    v.Field(nullptr, l[i]);
                }
            }
        } access(list);
        ListField(name, access);
    }

    template <class S>
        requires HasFields<S> && (!std::derived_from<S, Component>)
    void Field(const char* name, S& record) {
        struct Access final : StructAccess {
            S& s;
            explicit Access(S& ss) : s(ss) {}
            void Visit(FieldVisitor& v) override { s.Fields(v); }
        } access(record);
        StructField(name, access);
    }
};

}  // namespace sky

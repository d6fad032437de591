// Every component type registers once under its name, with a factory and the methods that can be
// called by name (delayed calls, messages, animation events).
//
//   SKY_REGISTER_COMPONENT(SceneManage, .Method("ChangeScene", &SceneManage::ChangeScene));
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

class Component;

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
    // Methods taking one text argument (animation events carry one).
    std::map<std::string, std::function<void(Component&, const std::string&)>, std::less<>> textMethods;
    // Destroyed when a scene is left, so what they hold can be freed (UI widgets).
    bool freedOnSceneChange = false;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    TypeInfo& Register(std::string name, std::function<std::unique_ptr<Component>()> create);
    const TypeInfo* Find(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

template <class T>
class TypeRegistrar {
public:
    explicit TypeRegistrar(const char* name)
        : info_(ComponentRegistry::Get().Register(name, [] { return std::make_unique<T>(); })) {}
    template <class Base>
    TypeRegistrar& Method(const char* name, void (Base::*method)()) {
        info_.methods[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

    template <class Base>
    TypeRegistrar& Method(const char* name, void (Base::*method)(const std::string&)) {
        info_.textMethods[name] = [method](Component& c, const std::string& arg) { (static_cast<T&>(c).*method)(arg); };
        return *this;
    }
    TypeRegistrar& FreedOnSceneChange() {
        info_.freedOnSceneChange = true;
        return *this;
    }

private:
    TypeInfo& info_;
};

// Inside the class body: names the type for the registry and says which per-frame hooks it
// overrides.
#define SKY_COMPONENT(Type)                                   \
public:                                                       \
    static constexpr const char* kTypeName = #Type;           \
    const char* TypeName() const override { return kTypeName; } \
    std::uint8_t Hooks() const override { return ::sky::HooksOf<Type>(); }             \
                                                              \
private:

// In the type's .cpp: registers it (and optional .Method(...) chains).
#define SKY_REGISTER_COMPONENT(Type, ...) \
    static ::sky::TypeRegistrar<Type> sky_registrar_##Type = ::sky::TypeRegistrar<Type>(#Type) __VA_ARGS__

}  // namespace sky

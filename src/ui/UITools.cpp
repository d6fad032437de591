/*
 * Creates objects under a parent, empty or from a JSON template, with the parent's layer and a
 * neutral local transform. OpenOnUIRoot finds a template and the UI root, then leaves the rest to
 * AddChildFrom.
 */
#include "ui/UITools.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "ui/UIRoot.h"

namespace sky {

namespace {

// Runs after parenting, so the child lands on the parent's origin; a position, rotation or scale
// that the template gives its top object is overwritten.
GameObject* Place(GameObject* child) {
    child->SetLocalPosition({0, 0, 0});
    child->SetLocalRotation(Quat(1, 0, 0, 0));
    child->SetLocalScale({1, 1, 1});
    return child;
}

}  // namespace

GameObject* UITools::AddChild(GameObject* parent, std::string name) {
    if (!parent) return nullptr;
    GameObject* child = parent->world().CreateObject(std::move(name), parent);
    child->SetLayer(parent->layer());
    return Place(child);
}

GameObject* UITools::AddChildFrom(GameObject* parent, const nlohmann::json& objectTemplate) {
    if (!parent) return nullptr;
    GameObject* child = SceneLoader::Instantiate(parent->world(), objectTemplate, parent);
    if (!child) {
        Log::Error("UITools.AddChildFrom: the template could not be made");
        return nullptr;
    }
    // The template's objects may carry other layers, and the UI camera sees only the UI's own.
    SetLayerRecursively(child, parent->layer());
    return Place(child);
}

void UITools::SetLayerRecursively(GameObject* object, int layer) {
    if (!object) return;
    object->SetLayer(layer);
    for (GameObject* c : object->children()) SetLayerRecursively(c, layer);
}

// The template is checked before the root, so when both are missing only the template is logged.
GameObject* UITools::OpenOnUIRoot(World& world, const std::string& path) {
    auto* store = world.GetSystem<ResourceStore>();
    auto doc = store ? store->LoadTemplate(path) : nullptr;
    if (!doc) {
        Log::Error("There is no template \"" + path + "\" to open");
        return nullptr;
    }
    UIRoot* root = UIRoot::Find(world);
    if (!root) {
        Log::Error("Opening \"" + path + "\" needs a UI root in the scene");
        return nullptr;
    }
    return AddChildFrom(root->gameObject(), *doc);
}

}  // namespace sky

// Small helpers for building UI at run time.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sky {

class GameObject;
class World;

class UITools {
public:
    // A new empty object under `parent`: local position 0, no rotation, scale 1, the parent's
    // layer. Null for a null parent.
    static GameObject* AddChild(GameObject* parent, std::string name = "GameObject");
    // A copy of an object template under `parent`, placed the same way; the whole copy takes the
    // parent's layer, so the parent's camera shows it. Null (with a log line) when the template
    // cannot be made.
    static GameObject* AddChildFrom(GameObject* parent, const nlohmann::json& objectTemplate);
    // Sets the layer of the object and everything below it.
    static void SetLayerRecursively(GameObject* object, int layer);
    // A copy of the resource store's template at `path`, added under the current scene's UI root;
    // null (logged) when the template or the UI root is missing.
    static GameObject* OpenOnUIRoot(World& world, const std::string& path);
};

}  // namespace sky

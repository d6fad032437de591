// Scenes and object templates as JSON documents.
//
// Object:   { "id": 3, "name": "Plane", "tag": "Player", "layer": 0, "active": true,
//             "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z] | s,
//             "components": [ { "component": "PlayerPlane", "enabled": true, "<field>": value, ... } ],
//             "children": [ <object>, ... ] }
// Instance: { "template": "Prefabs/Plane/playerplane_b", "name": ..., "position": ..., ... }
//           makes the template's object and applies the given name, transform and activation.
// Scene:    { "name": "title", "objects": [ <object>, ... ] }
// Fields referring to objects or components hold the object's "id" within the same document.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky {

class World;
class GameObject;
class Component;
struct Scene;

namespace SceneLoader {

// Reading follows the readers' one policy (engine/core/JsonReport.h): unknown keys, values of the
// wrong type and out-of-range values are warnings naming the file, object and field; the field
// keeps its default. An unknown component kind or a missing template is an error. Nothing throws.

// Log names of the files: "scenes/title.json", "Prefabs/Plane/playerplane_b.json".
std::string SceneFile(std::string_view scene);
std::string TemplateFile(std::string_view path);

// Builds every object of the scene document into `scene` (already the active scene).
void BuildScene(World& world, const nlohmann::json& document, Scene& scene);

// Makes one copy of a template. The copy is named after the template's root with "(Clone)"
// appended and placed under `parent` (keeping its authored local transform) or at the root.
// `source` names the file in log lines (by default the template's root name).
GameObject* Instantiate(World& world, const nlohmann::json& objectDocument, GameObject* parent = nullptr,
                        std::string_view source = {});

// Copy of a live object through its fields, like instantiating a template made from it.
GameObject* Clone(World& world, GameObject& original, GameObject* parent = nullptr);

// Writes an object (and its children) as a document; fields equal to the type's defaults are
// left out. References to objects outside the subtree are written as null.
nlohmann::json Dump(GameObject& object);

// Writes one component's fields, all of them (for the debug view).
nlohmann::json DumpFields(Component& component);

}  // namespace SceneLoader
}  // namespace sky

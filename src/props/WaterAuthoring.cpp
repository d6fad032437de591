/*
 * Walks a scene document and replaces the components and Trigger children of its water objects
 * with ones dumped from a live, built copy. Each water entry is instantiated in the world, built,
 * dumped to JSON, merged into the document and destroyed again, so the world is only a workbench.
 * One id counter runs through the whole walk, starting above the highest object id found, so new
 * triggers do not clash with existing objects.
 */
#include "props/WaterAuthoring.h"

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "props/Water.h"

namespace sky {

namespace {

using nlohmann::json;

bool HasWater(const json& object) {
    if (!object.contains("components") || !object["components"].is_array()) return false;
    for (auto& c : object["components"])
        if (c.is_object() && c.value("component", "") == "Water") return true;
    return false;
}

// Descends only through "objects" and "children"; ids inside components do not count. Without any
// integer id the result is 0.
long long MaxId(const json& node) {
    long long best = 0;
    if (node.is_object()) {
        if (node.contains("id") && node["id"].is_number_integer()) best = node["id"].get<long long>();
        for (auto& [key, value] : node.items())
            if (key == "objects" || key == "children")
                for (auto& child : value) best = std::max(best, MaxId(child));
    }
    return best;
}

// Four decimals are far finer than a pixel and keep the scene file readable.
void Round(json& node) {
    if (node.is_number_float()) {
        // For example, 1.23456 becomes 1.2346.
        node = std::round(node.get<double>() * 1e4) / 1e4;
    } else if (node.is_array() || node.is_object()) {
        for (auto& child : node) Round(child);
    }
}

bool BuildOne(World& world, json& object, long long& nextId) {
    json source = object;
    source["active"] = false;  // built asleep: the run-time start-up would find nothing built yet
    GameObject* live = SceneLoader::Instantiate(world, source, nullptr);
    if (!live) return false;
    Water* water = live->GetComponent<Water>();
    bool ok = false;
    if (water) {
        water->Build();
        ok = water->ready();
    }
    if (ok) {
        // Only components and children are taken from the dump, so the forced "active" false above
        // never reaches the document.
        json built = SceneLoader::Dump(*live);
        object["components"] = built["components"];
        json children = json::array();
        // Other children keep their own entries; old triggers are left out, or each rebuild would
        // add another set.
        if (object.contains("children"))
            for (auto& child : object["children"])
                if (child.value("name", "") != "Trigger") children.push_back(child);
        if (built.contains("children"))
            for (auto& child : built["children"])
                if (child.value("name", "") == "Trigger") {
                    // With a highest id of 40 in the scene, the first trigger gets 41.
                    child["id"] = nextId++;
                    children.push_back(child);
                }
        if (children.empty()) object.erase("children");
        else object["children"] = children;
        Round(object);
    }
    // The copy goes whether or not the build worked.
    world.DestroyImmediate(live);
    return ok;
}

}  // namespace

int BuildWaterInDocument(World& world, json& scene) {
    long long nextId = MaxId(scene) + 1;
    int built = 0;
    std::function<void(json&)> visit = [&](json& node) {
        if (!node.is_object()) return;
        if (HasWater(node)) {
            if (BuildOne(world, node, nextId)) ++built;
            else Log::Warning("build_water: could not build '" + node.value("name", std::string("?")) + "'");
            return;
        }
        for (const char* key : {"objects", "children"})
            if (node.contains(key) && node[key].is_array())
                for (auto& child : node[key]) visit(child);
    };
    visit(scene);
    return built;
}

}  // namespace sky

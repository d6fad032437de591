/*
 * Loads named sprite lists from JSON documents and shares the parsed result. Load checks the path,
 * fetches the document from the store, and returns the atlas already attached to it or has Parse
 * build one. Parse fills in the atlas before handing it out as const, so holders can share it.
 * Failures come back as null, with the text logged by Load.
 */
#include "ui/UIAtlas.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/World.h"

namespace sky {

namespace {

// A broken atlas is reported once, not once per sprite that names it.
void ReportOnce(const std::string& name, const std::string& text) {
    // Keyed by name alone and kept for the whole run, so a second, different fault in the same
    // atlas is not logged.
    static std::set<std::string> reported;
    if (reported.insert(name).second) Log::Error(text);
}

}  // namespace

std::string UIAtlas::DocumentPath(std::string_view name) { return "Textures/UI/" + std::string(name) + "/atlas"; }

std::shared_ptr<const UIAtlas> UIAtlas::Load(World& world, std::string_view name) {
    // An empty name gives null without a log line.
    if (name.empty()) return nullptr;
    std::string path = DocumentPath(name);
    if (!ResourceStore::IsSafePath(path)) {
        ReportOnce(std::string(name), "UI atlas name is not a plain resource name: " + std::string(name));
        return nullptr;
    }
    auto* store = world.GetSystem<ResourceStore>();
    if (!store) return nullptr;
    std::shared_ptr<Asset> asset = store->Load(path, AssetKind::Template);
    if (!asset || !asset->document) {
        ReportOnce(std::string(name), "There is no UI atlas " + std::string(name) + " (" + path + ".json)");
        return nullptr;
    }
    // The parsed atlas rides on the cached document, so it goes when the store unloads it.
    if (asset->payload) return asset->As<const UIAtlas>();
    std::string error;
    auto atlas = Parse(std::string(name), *asset->document, asset->file.parent_path(), error);
    // A failed parse stores nothing, so the next Load parses again; only the repeated message is
    // held back.
    if (!atlas) {
        ReportOnce(std::string(name), "UI atlas " + std::string(name) + ": " + error);
        return nullptr;
    }
    // The cast drops const for storage only; later calls read the payload back as const.
    asset->payload = std::const_pointer_cast<UIAtlas>(atlas);
    return atlas;
}

std::shared_ptr<const UIAtlas> UIAtlas::Parse(std::string name, const nlohmann::json& doc,
                                              const std::filesystem::path& folder, std::string& error) {
    auto it = doc.find("sprites");
    // find on a JSON value that is not an object returns end(), so calling it before the type
    // check does no harm.
    if (!doc.is_object() || it == doc.end() || !it->is_object()) {
        error = "wants an object \"sprites\"";
        return nullptr;
    }
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name_ = std::move(name);
    // One bad entry rejects the whole atlas, and error names that sprite.
    for (auto& [spriteName, entry] : it->items()) {
        Sprite s;
        s.name = spriteName;
        std::string file;
        if (entry.is_string()) {
            file = entry.get<std::string>();
        } else if (entry.is_object() && entry.contains("file") && entry["file"].is_string()) {
            file = entry["file"].get<std::string>();
            // A missing size leaves the optional empty, while a malformed one is an error.
            if (auto size = entry.find("size"); size != entry.end()) {
                if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number()) {
                    error = "sprite " + spriteName + ": \"size\" wants [width, height]";
                    return nullptr;
                }
                s.size = Vec2((*size)[0].get<float>(), (*size)[1].get<float>());
            }
        } else {
            error = "sprite " + spriteName + " wants a file name or {\"file\": ...}";
            return nullptr;
        }
        if (!ResourceStore::IsSafePath(file)) {
            error = "sprite " + spriteName + ": the file must be a relative path inside the atlas folder";
            return nullptr;
        }
        // The path is only put together here; the picture is not opened, so a missing file does
        // not fail the parse.
        s.file = folder / file;
        atlas->sprites_.emplace(spriteName, std::move(s));
    }
    return atlas;
}

// The map's transparent comparison looks up a string_view without building a string. The pointer
// is valid only while the atlas is held.
const UIAtlas::Sprite* UIAtlas::Find(std::string_view sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> UIAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (auto& [n, s] : sprites_) names.push_back(n);
    return names;  // std::map keeps them sorted
}

}  // namespace sky

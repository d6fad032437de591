/*
 * Turns bundle JSON into a sorted map of shared assets and back again. FromBytes checks the
 * document and fills the map, the Load methods look entries up by name and kind, and Pack writes
 * the same layout that FromBytes reads. Once Unload has run, the bundle stays empty and lookups
 * answer null or false.
 */
#include "engine/AssetBundle.h"

#include <cctype>

#include "engine/Log.h"

namespace sky {
namespace {

// Unknown words become Any, which FromBytes takes as a reason to skip the entry.
AssetKind KindFromText(const std::string& s) {
    if (s == "template") return AssetKind::Template;
    if (s == "scene") return AssetKind::Scene;
    if (s == "text") return AssetKind::Text;
    if (s == "audio") return AssetKind::AudioClip;
    return AssetKind::Any;
}

const char* KindText(AssetKind k) {
    switch (k) {
        case AssetKind::Template: return "template";
        case AssetKind::Scene: return "scene";
        case AssetKind::Text: return "text";
        case AssetKind::AudioClip: return "audio";
        default: return "any";
    }
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string name, std::string_view bytes) {
    // With exceptions turned off, broken JSON comes back as a discarded value, so it ends in the
    // same log line and null as a wrong format.
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != "skyhop-bundle" ||
        !doc.contains("assets") || !doc["assets"].is_object()) {
        Log::Error("The asset bundle " + name + " is damaged or not a bundle");
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->name_ = std::move(name);
    for (auto& [key, entry] : doc["assets"].items()) {
        if (!entry.is_object()) continue;
        auto asset = std::make_shared<Asset>();
        asset->path = key;
        asset->kind = KindFromText(entry.value("kind", ""));
        // An entry without data gets a JSON null, so a non-text asset still has a document object,
        // though an empty one.
        const auto& data = entry.contains("data") ? entry["data"] : nlohmann::json();
        // Text goes into the text field and leaves document null; the other kinds keep their JSON
        // in document.
        if (asset->kind == AssetKind::Text) asset->text = data.is_string() ? data.get<std::string>() : "";
        else asset->document = std::make_shared<const nlohmann::json>(data);
        if (asset->kind == AssetKind::Any) continue;
        bundle->assets_[key] = std::move(asset);
    }
    return bundle;
}

bool AssetBundle::Contains(std::string_view asset) const { return !unloaded_ && assets_.count(asset) > 0; }

std::vector<std::string> AssetBundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assets_) out.push_back(k);
    return out;
}

std::vector<std::string> AssetBundle::SceneNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assets_)
        if (v->kind == AssetKind::Scene) out.push_back(k);
    return out;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name, AssetKind kind) const {
    if (unloaded_) return nullptr;
    auto it = assets_.find(name);
    if (it == assets_.end()) return nullptr;
    // Any matches whatever is stored; a specific kind must be equal, so asking for a scene under a
    // template's name gives null.
    if (kind != AssetKind::Any && it->second->kind != kind) return nullptr;
    return it->second;
}

std::shared_ptr<nlohmann::json> AssetBundle::LoadScene(std::string_view scene) const {
    auto asset = LoadAsset(scene, AssetKind::Scene);
    // Returns a fresh copy, so the caller may change the scene while the shared, const original
    // stays as loaded.
    return asset && asset->document ? std::make_shared<nlohmann::json>(*asset->document) : nullptr;
}

void AssetBundle::Unload(bool unloadObjects) {
    // Assets are shared with whoever loaded them. Clearing the map alone leaves those holders
    // their data; emptying the assets first takes it from them too.
    if (unloadObjects)
        for (auto& [k, asset] : assets_) {
            asset->document.reset();
            asset->text.clear();
            asset->payload.reset();
        }
    assets_.clear();
    unloaded_ = true;
}

std::string AssetBundle::KeyFor(std::string_view name) {
    // Form-style URL escaping: letters, digits and -_.* stay, space becomes '+', the rest %xx.
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned matters here: a negative char would be out of range for isalnum and would index hex
    // wrongly below.
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') out += char(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // "my level/1" is first escaped to "my+level%2f1" and then becomes "my+level2f1".
    std::erase(out, '%');
    return out;
}

nlohmann::json AssetBundle::Pack(std::string name,
                                 const std::vector<std::pair<std::string, std::shared_ptr<Asset>>>& assets) {
    nlohmann::json doc = {{"format", "skyhop-bundle"}, {"version", 1}, {"name", std::move(name)}};
    nlohmann::json list = nlohmann::json::object();
    for (auto& [key, asset] : assets) {
        if (!asset) continue;
        nlohmann::json entry = {{"kind", KindText(asset->kind)}};
        if (asset->kind == AssetKind::Text) entry["data"] = asset->text;
        else if (asset->document) entry["data"] = *asset->document;
        // A repeated key replaces the earlier entry, and null assets were skipped above. An asset
        // of kind Any is written as "any", which FromBytes drops on reading.
        list[key] = std::move(entry);
    }
    doc["assets"] = std::move(list);
    return doc;
}

}  // namespace sky

// Asset bundles: one file per scene or template, carrying their documents (and any sound
// recipes or texts they need). A bundle file is JSON:
//   { "format": "skyhop-bundle", "version": 1, "name": "...",
//     "assets": { "<asset name>": { "kind": "template" | "scene" | "text" | "audio", "data": ... } } }
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/ResourceStore.h"

namespace sky {

class AssetBundle {
public:
    static constexpr const char* kSuffix = ".bundle";

    // Null (and a log line) when the bytes are not a bundle.
    static std::shared_ptr<AssetBundle> FromBytes(std::string name, std::string_view bytes);

    const std::string& name() const { return name_; }
    bool unloaded() const { return unloaded_; }
    bool Contains(std::string_view asset) const;
    std::vector<std::string> AssetNames() const;
    std::vector<std::string> SceneNames() const;
    // Null if absent (or of another kind than asked, when a kind is given).
    std::shared_ptr<Asset> LoadAsset(std::string_view asset, AssetKind kind = AssetKind::Any) const;
    std::shared_ptr<nlohmann::json> LoadScene(std::string_view scene) const;

    // Drops the bundle's data. With unloadObjects, assets handed out are emptied too.
    void Unload(bool unloadObjects);

    // The bundle key of a template or scene name: URL-escaped, with every '%' removed.
    static std::string KeyFor(std::string_view name);
    // Builds a bundle document from named assets.
    static nlohmann::json Pack(std::string name, const std::vector<std::pair<std::string, std::shared_ptr<Asset>>>& assets);

private:
    std::string name_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    bool unloaded_ = false;
};

}  // namespace sky

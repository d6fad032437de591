// Asset bundles: one file per scene, template or sound name, carrying their documents and
// sounds. A bundle file is JSON:
//   { "format": "skyhop-bundle", "version": 1, "name": "...",
//     "assets": { "<asset name>": { "kind": "template" | "scene" | "text", "data": ... } },
//     "sounds": { "<sound name>": <sound recipe> | { "wav": "<the WAV file, base64>" } } }
// Sounds sit apart so that a sound may share its name with a scene or template ("logo"). An
// "assets" entry of kind "audio" (data: a recipe) is read as a sound too.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ResourceStore.h"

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
    // Null if absent (or of another kind than asked, when a kind is given). A sound is made
    // into its clip on first use (null, logged, when its data is broken); with kind Any the
    // other assets come first.
    std::shared_ptr<Asset> LoadAsset(std::string_view asset, AssetKind kind = AssetKind::Any) const;
    std::shared_ptr<nlohmann::json> LoadScene(std::string_view scene) const;

    // Drops the bundle's data. With unloadObjects, assets handed out are emptied too.
    void Unload(bool unloadObjects);

    // The bundle key of a template or scene name: URL-escaped, with every '%' removed.
    static std::string KeyFor(std::string_view name);
    // Builds a bundle document from named assets. A sound (kind AudioClip) goes in as the
    // recording in its text, or else the recipe in its document.
    static nlohmann::json Pack(std::string name, const std::vector<std::pair<std::string, std::shared_ptr<Asset>>>& assets);

private:
    std::string name_;
    std::shared_ptr<Asset> Sound(std::string_view name) const;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> sounds_;
    bool unloaded_ = false;
};

}  // namespace sky

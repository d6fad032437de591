// The built-in resource store: assets by path under the content folder's "resources/", scenes
// under "scenes/". Loaded assets are cached until UnloadUnused finds nobody holding them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace sky {

enum class AssetKind { Any, Template, Scene, Text, AudioClip, Texture };

struct Asset {
    AssetKind kind = AssetKind::Any;
    std::string path;                           // as asked for, e.g. "Prefabs/App"
    std::shared_ptr<const nlohmann::json> document;  // templates and scenes
    std::string text;                           // text assets
    std::filesystem::path file;                 // where it came from, when from disk
    std::shared_ptr<void> payload;              // kind-specific data (audio clip, ...)
    template <class T>
    std::shared_ptr<T> As() const { return std::static_pointer_cast<T>(payload); }
};

class ResourceStore final : public WorldSystem {
public:
    explicit ResourceStore(std::filesystem::path contentDir);

    // Where the content is: found relative to the running executable (an install's
    // share/skyhop, a build folder's "content" link), else $SKYHOP_CONTENT. Found once.
    static std::filesystem::path DefaultContentDir();
    // The lookup itself, for a given executable folder and $SKYHOP_CONTENT value; empty when
    // neither has content.
    static std::filesystem::path FindContentDir(const std::filesystem::path& exeDir, const char* env);
    const std::filesystem::path& contentDir() const { return content_; }
    std::filesystem::path resourceDir() const { return content_ / "resources"; }

    // Null when absent. Paths are relative, '/'-separated, without extension.
    std::shared_ptr<Asset> Load(std::string_view path, AssetKind kind = AssetKind::Any);
    std::shared_ptr<const nlohmann::json> LoadTemplate(std::string_view path);
    std::shared_ptr<nlohmann::json> LoadScene(std::string_view name);
    // SVG sizes read without a render device (SpriteRenderer in headless worlds), by file; a
    // file that could not be read is remembered as nullopt, so it is reported once.
    std::map<std::string, std::optional<Vec2>, std::less<>> svgSizes;
    // A file of the resource folder with one of the extensions, if it exists.
    std::optional<std::filesystem::path> FindFile(std::string_view path, std::initializer_list<const char*> exts) const;

    // Other layers teach the store new kinds (audio clips, textures).
    using Loader = std::function<std::shared_ptr<Asset>(ResourceStore&, std::string_view path)>;
    void SetLoader(AssetKind kind, Loader loader) { loaders_[kind] = std::move(loader); }

    // Forgets cached assets that nobody else holds.
    std::size_t UnloadUnused();
    std::size_t CachedCount() const { return cache_.size(); }

    // A path that stays inside the store: relative, no "..", no empty parts.
    static bool IsSafePath(std::string_view path);

private:
    std::shared_ptr<Asset> LoadUncached(std::string_view path, AssetKind kind);
    std::filesystem::path content_;
    std::map<std::pair<std::string, AssetKind>, std::shared_ptr<Asset>> cache_;
    std::map<AssetKind, Loader> loaders_;
};

// Reads a whole regular file of at most maxBytes; nullopt, with the reason in `why`, when it is
// missing, not a regular file (a device or a pipe), larger, or cannot be read.
inline constexpr std::size_t kReadFileMax = 64u << 20;
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* why = nullptr,
                                    std::size_t maxBytes = kReadFileMax);

}  // namespace sky

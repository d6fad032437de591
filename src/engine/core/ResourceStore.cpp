/*
 * Turns relative resource names into assets read from disk. Load looks in the cache and then asks
 * LoadUncached, which picks a registered loader or the built-in JSON and text handling once
 * IsSafePath has accepted the name. Failures come back as null or nullopt and are not cached, so a
 * file that appears later is found by the next call.
 */
#include "engine/core/ResourceStore.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace sky {

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* why, std::size_t maxBytes) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Only a plain file has an end: a device or a pipe may never stop giving bytes.
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return fail("no such file");
    if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::string text;
    char buffer[65536];
    while (in) {
        // The last, short block sets the stream's end and fail bits, yet gcount still gives the
        // bytes it got, so they are appended before the loop condition is tested again.
        in.read(buffer, sizeof buffer);
        text.append(buffer, std::size_t(in.gcount()));
        // The size is checked as it is read, since a file may grow meanwhile.
        if (text.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes >> 20) + " MiB");
    }
    // Reaching the end also sets failbit, so badbit alone tells a read error from a normal end.
    if (in.bad()) return fail("cannot be read");
    return text;
}

ResourceStore::ResourceStore(std::filesystem::path contentDir) : content_(std::move(contentDir)) {}

namespace {

// A folder holds the game's content when its build description is there.
bool IsContentDir(const std::filesystem::path& dir) {
    std::error_code ec;
    // With an error_code, a missing or unreachable path gives false instead of an exception.
    return std::filesystem::is_regular_file(dir / "build.json", ec);
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    // Relies on Linux's /proc. When the link cannot be read the result is empty, and
    // FindContentDir then skips the candidates beside the executable.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path ResourceStore::FindContentDir(const std::filesystem::path& exeDir, const char* env) {
    // Installed: <prefix>/games/skyhop beside <prefix>/share/skyhop. Build tree: the build folder
    // (and its tests/ and bench/ folders below it) carries a "content" link to the sources'.
    // Both are relative to the executable, so a moved install or build folder keeps working.
    if (!exeDir.empty())
        for (auto candidate : {exeDir / ".." / "share" / "skyhop", exeDir / "content", exeDir / ".." / "content"})
            if (IsContentDir(candidate)) return candidate.lexically_normal();
    // A fallback, used when no candidate beside the executable has build.json. The value is
    // returned without that test.
    if (env && *env) return env;
    return {};
}

std::filesystem::path ResourceStore::DefaultContentDir() {
    // The static makes the search and its error message happen once, so later changes to the
    // environment are not seen.
    static const std::filesystem::path dir = [] {
        auto found = FindContentDir(ExecutableDir(), std::getenv("SKYHOP_CONTENT"));
        if (found.empty()) Log::Error("no game content beside the executable, and SKYHOP_CONTENT is not set");
        return found;
    }();
    return dir;
}

bool ResourceStore::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is noticed: for "a/" the second round starts at 2,
    // the path's size, and finds an empty part. "a//b" fails on its empty middle part, while
    // "Prefabs/App" passes with two named ones.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ResourceStore::FindFile(std::string_view path,
                                                             std::initializer_list<const char*> exts) const {
    if (!IsSafePath(path)) return std::nullopt;
    // The order of the extensions is the order of preference. Each is appended to the name, so
    // "a.b" with ".json" looks for "a.b.json".
    for (const char* ext : exts) {
        std::filesystem::path file = resourceDir() / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::shared_ptr<Asset> ResourceStore::Load(std::string_view path, AssetKind kind) {
    // Settled before the key is built, so an audio path asked for as Any shares its cache entry
    // with an explicit AudioClip request.
    if (kind == AssetKind::Any && path.starts_with("Audios/")) kind = AssetKind::AudioClip;
    auto key = std::make_pair(std::string(path), kind);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto asset = LoadUncached(path, kind);
    if (asset) cache_[key] = asset;
    return asset;
}

std::shared_ptr<Asset> ResourceStore::LoadUncached(std::string_view path, AssetKind kind) {
    if (!IsSafePath(path)) return nullptr;
    // A loader registered for a kind replaces the built-in handling, and a null from it is final.
    if (auto it = loaders_.find(kind); it != loaders_.end() && kind != AssetKind::Any) return it->second(*this, path);
    if (kind == AssetKind::Any || kind == AssetKind::Template || kind == AssetKind::Text) {
        if (auto file = FindFile(path, {".json"})) {
            auto text = ReadFile(*file);
            // A .json file that exists but cannot be read or parsed ends the search here; the
            // texture and audio loaders are not tried for it.
            if (!text) return nullptr;
            auto asset = std::make_shared<Asset>();
            asset->path = std::string(path);
            asset->file = *file;
            if (kind == AssetKind::Text) {
                asset->kind = AssetKind::Text;
                asset->text = std::move(*text);
                return asset;
            }
            // With exceptions turned off, a syntax error comes back as a discarded value.
            auto doc = nlohmann::json::parse(*text, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Log::Error("Resource " + std::string(path) + " is not a valid template document");
                return nullptr;
            }
            asset->kind = AssetKind::Template;
            asset->document = std::make_shared<const nlohmann::json>(std::move(doc));
            return asset;
        }
        if (kind == AssetKind::Text)
            if (auto file = FindFile(path, {".txt", ".md", ".html"})) {
                auto asset = std::make_shared<Asset>();
                asset->kind = AssetKind::Text;
                asset->path = std::string(path);
                asset->file = *file;
                asset->text = ReadFile(*file).value_or("");
                return asset;
            }
    }
    // Reached for Any only when no .json of that name exists. Textures go before audio clips, and
    // the first loader to return an asset wins.
    if (kind == AssetKind::Any)
        for (AssetKind k : {AssetKind::Texture, AssetKind::AudioClip})
            if (auto it = loaders_.find(k); it != loaders_.end())
                if (auto asset = it->second(*this, path)) return asset;
    return nullptr;
}

std::shared_ptr<const nlohmann::json> ResourceStore::LoadTemplate(std::string_view path) {
    auto asset = Load(path, AssetKind::Template);
    return asset ? asset->document : nullptr;
}

// Scenes bypass the cache: each call parses the file again and gives the caller a document of its
// own to change.
std::shared_ptr<nlohmann::json> ResourceStore::LoadScene(std::string_view name) {
    if (!IsSafePath(name)) return nullptr;
    auto text = ReadFile(content_ / "scenes" / (std::string(name) + ".json"));
    if (!text) return nullptr;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Scene " + std::string(name) + " is not a valid scene document");
        return nullptr;
    }
    return std::make_shared<nlohmann::json>(std::move(doc));
}

std::size_t ResourceStore::UnloadUnused() {
    // A count of 1 means the cache is the last holder of the asset. A document obtained through
    // LoadTemplate does not hold the asset, so its entry may go, but the document lives on through
    // its own count.
    return std::erase_if(cache_, [](auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace sky

/*
 * Reads and writes bundles: one JSON document holding named assets and sounds. FromBytes sorts the
 * entries into two tables, assets_ and sounds_, and keeps sounds as raw bytes or recipes.
 * LoadAsset serves both tables and hands sound requests to Sound, which makes the clip on first
 * demand and keeps it in the entry's payload. Pack goes the other way, from assets to the JSON
 * layout that FromBytes accepts. Unload empties both tables and sets unloaded_, after which
 * lookups find nothing.
 */
#include "engine/content/AssetBundle.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"

namespace sky {
namespace {

// An unknown or missing kind becomes Any, which FromBytes takes as the sign to drop the entry. The
// words must match those in KindText, or packed assets would not read back.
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

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters, and a short last group is filled up with '='. The
// single byte 77 ("M") gives n = 77 << 16, whose top two groups of six bits are 19 and 16, so the
// result is "TQ==".
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast through uint8_t matters where char is signed: a byte of 128 or more would
        // otherwise extend its sign over the bits of its neighbours.
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= std::uint8_t(bytes[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

// Strict about characters: whitespace and line breaks are refused too. Missing padding is
// accepted, and empty text gives an empty string rather than nullopt.
std::optional<std::string> FromBase64(std::string_view text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        // strchr also finds the terminator of kBase64, so a zero character has to be ruled out
        // first or it would count as digit 64.
        const char* at = c ? std::strchr(kBase64, c) : nullptr;
        if (!at || padding) return std::nullopt;  // a stray character, or data after the padding
        bits = (bits << 6) | std::uint32_t(at - kBase64);
        if (++count == 4) {
            out += char((bits >> 16) & 255);
            out += char((bits >> 8) & 255);
            out += char(bits & 255);
            bits = 0;
            count = 0;
        }
    }
    // One left-over character carries only six bits, too few for a byte.
    if (count == 1 || padding > 2) return std::nullopt;
    // Two characters hold 12 bits, of which the low 4 are filler: "TQ" is 19 * 64 + 16 = 1232, and
    // 1232 >> 4 is 77 again. Three characters hold 18 bits with 2 of filler.
    if (count == 2) out += char((bits >> 4) & 255);
    if (count == 3) {
        out += char((bits >> 10) & 255);
        out += char((bits >> 2) & 255);
    }
    return out;
}

// A sound entry: a recipe, or a recording; null (logged) when it is neither.
std::shared_ptr<Asset> ReadSound(const std::string& bundle, const std::string& name, const nlohmann::json& data) {
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::AudioClip;
    asset->path = name;
    // A "wav" member decides the matter: any recipe keys beside it are ignored.
    if (data.is_object() && data.contains("wav")) {
        auto bytes = data["wav"].is_string() ? FromBase64(data["wav"].get<std::string>()) : std::nullopt;
        if (!bytes || bytes->empty()) {
            Log::Error("The asset bundle " + bundle + ": sound " + name + " has a damaged recording");
            return nullptr;
        }
        asset->text = std::move(*bytes);
    } else if (data.is_object()) {
        // Copied, because the parsed bundle is gone once FromBytes returns. The recipe itself is
        // not checked until Sound composes it.
        asset->document = std::make_shared<const nlohmann::json>(data);
    } else {
        Log::Error("The asset bundle " + bundle + ": sound " + name + " is neither a recipe nor a recording");
        return nullptr;
    }
    return asset;
}

}  // namespace

// A text member, or "" when it is missing or not a text (value() would throw on another type).
static std::string TextOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns null only when the document as a whole is unusable; a bad entry is left out and the rest
// still load.
std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string name, std::string_view bytes) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || TextOf(doc, "format") != "skyhop-bundle" ||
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
        asset->kind = KindFromText(TextOf(entry, "kind"));
        // Missing data reads as a JSON null. The conditional yields a temporary, which the
        // reference keeps alive for this pass of the loop.
        const auto& data = entry.contains("data") ? entry["data"] : nlohmann::json();
        if (asset->kind == AssetKind::AudioClip) {
            if (auto sound = ReadSound(bundle->name_, key, data)) bundle->sounds_[key] = std::move(sound);
            continue;
        }
        if (asset->kind == AssetKind::Text) asset->text = data.is_string() ? data.get<std::string>() : "";
        else asset->document = std::make_shared<const nlohmann::json>(data);
        if (asset->kind == AssetKind::Any) continue;
        bundle->assets_[key] = std::move(asset);
    }
    // Optional section, read last, so a readable sound here replaces an audio entry of the same
    // name from "assets".
    if (auto sounds = doc.find("sounds"); sounds != doc.end() && sounds->is_object())
        for (auto& [key, data] : sounds->items())
            if (auto sound = ReadSound(bundle->name_, key, data)) bundle->sounds_[key] = std::move(sound);
    return bundle;
}

bool AssetBundle::Contains(std::string_view asset) const {
    return !unloaded_ && (assets_.count(asset) > 0 || sounds_.count(asset) > 0);
}

// A name present in both tables is listed once.
std::vector<std::string> AssetBundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assets_) out.push_back(k);
    for (auto& [k, v] : sounds_)
        if (!assets_.count(k)) out.push_back(k);
    return out;
}

std::vector<std::string> AssetBundle::SceneNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assets_)
        if (v->kind == AssetKind::Scene) out.push_back(k);
    return out;
}

// With "door" stored as both a template and a sound, Any gives the template, AudioClip the sound
// and Scene null.
std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name, AssetKind kind) const {
    if (unloaded_) return nullptr;
    if (kind != AssetKind::AudioClip) {
        auto it = assets_.find(name);
        if (it != assets_.end() && (kind == AssetKind::Any || it->second->kind == kind)) return it->second;
        if (kind != AssetKind::Any) return nullptr;
    }
    return Sound(name);
}

// A failure is not remembered, so the next request tries again and logs again.
std::shared_ptr<Asset> AssetBundle::Sound(std::string_view name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return nullptr;
    Asset& sound = *it->second;
    if (!sound.payload) {
        std::string error = "no sound data";
        std::shared_ptr<AudioClip> clip;
        if (!sound.text.empty()) clip = SoundBank::LoadWavBytes(sound.text, std::string(name), error);
        else if (sound.document) {
            // Compose finds a recipe's faults right here, while error can still be logged. The
            // name goes along because the default noise seed comes from it.
            if (auto score = SoundSynth::Compose(name, *sound.document, error))
                clip = SoundBank::MakeLater(std::move(score), std::string(name), "bundle " + name_ + ": " + std::string(name));
        }
        if (!clip) {
            Log::Error("The asset bundle " + name_ + ": sound " + std::string(name) + ": " + error);
            return nullptr;
        }
        sound.payload = std::move(clip);
    }
    return it->second;
}

std::shared_ptr<nlohmann::json> AssetBundle::LoadScene(std::string_view scene) const {
    auto asset = LoadAsset(scene, AssetKind::Scene);
    // A deep copy, so the caller can change the scene without touching the bundle's own document.
    return asset && asset->document ? std::make_shared<nlohmann::json>(*asset->document) : nullptr;
}

// Assets already handed out share these objects. With unloadObjects they are emptied in their
// holders' hands as well; without it they stay whole and only the tables let go.
void AssetBundle::Unload(bool unloadObjects) {
    if (unloadObjects)
        for (auto* table : {&assets_, &sounds_})
            for (auto& [k, asset] : *table) {
                asset->document.reset();
                asset->text.clear();
                asset->payload.reset();
            }
    assets_.clear();
    sounds_.clear();
    unloaded_ = true;
}

// The '%' signs are stripped at the end, so "a/b c" becomes "a%2fb+c" and then "a2fb+c". The
// result cannot be turned back into the name.
std::string AssetBundle::KeyFor(std::string_view name) {
    // Form-style URL escaping: letters, digits and -_.* stay, space becomes '+', the rest %xx.
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') out += char(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    std::erase(out, '%');
    return out;
}

nlohmann::json AssetBundle::Pack(std::string name,
                                 const std::vector<std::pair<std::string, std::shared_ptr<Asset>>>& assets) {
    nlohmann::json doc = {{"format", "skyhop-bundle"}, {"version", 1}, {"name", std::move(name)}};
    nlohmann::json list = nlohmann::json::object();
    nlohmann::json sounds = nlohmann::json::object();
    for (auto& [key, asset] : assets) {
        if (!asset) continue;
        if (asset->kind == AssetKind::AudioClip) {
            // Recorded bytes win over a recipe, and a sound with neither is left out.
            if (!asset->text.empty()) sounds[key] = {{"wav", Base64(asset->text)}};
            else if (asset->document) sounds[key] = *asset->document;
            continue;
        }
        nlohmann::json entry = {{"kind", KindText(asset->kind)}};
        if (asset->kind == AssetKind::Text) entry["data"] = asset->text;
        else if (asset->document) entry["data"] = *asset->document;
        list[key] = std::move(entry);
    }
    // Written even when empty, since FromBytes rejects a document without "assets"; "sounds" may
    // be absent.
    doc["assets"] = std::move(list);
    if (!sounds.empty()) doc["sounds"] = std::move(sounds);
    return doc;
}

}  // namespace sky

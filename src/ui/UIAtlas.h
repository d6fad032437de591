// An atlas: named sprites, each an SVG picture, listed in
// resources/Textures/UI/<atlas>/atlas.json:
//
//   { "sprites": { "button_play": "button_play.svg",
//                  "star": { "file": "star.svg", "size": [64, 64] } } }
//
// Files are relative to the atlas folder and must stay inside it. "size" is the sprite's own size
// in virtual pixels (what MakePixelPerfect uses); without it the SVG's own size is used. The
// TextureCache rasterises each sprite at the size it is drawn.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace sky {

class World;

class UIAtlas {
public:
    struct Sprite {
        std::string name;
        std::filesystem::path file;   // the SVG on disk
        std::optional<Vec2> size;     // authored size, virtual pixels
    };

    // The atlas of that name from the world's resource store, parsed once and shared while
    // anything holds it. Null, logged once per name, when it is missing or broken.
    static std::shared_ptr<const UIAtlas> Load(World& world, std::string_view name);
    // From a parsed document; files are resolved against `folder`. Null with `error` set when
    // the document is not an atlas.
    static std::shared_ptr<const UIAtlas> Parse(std::string name, const nlohmann::json& document,
                                                const std::filesystem::path& folder, std::string& error);
    // Resource path of an atlas document, e.g. "Textures/UI/Demo/atlas".
    static std::string DocumentPath(std::string_view name);

    const std::string& name() const { return name_; }
    const Sprite* Find(std::string_view sprite) const;
    // Sprite names in ascending text order.
    std::vector<std::string> SpriteNames() const;
    std::size_t size() const { return sprites_.size(); }

private:
    std::string name_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace sky

// Assets by name from the built-in resource store, under a fixed set of folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/ResourceStore.h"

namespace sky {

enum class ResourceRoot : std::int32_t {
    Root = 0, JsonRoot = 1, PrefabRoot = 2, AnimationRoot = 3, TextureRoot = 4, AudioRoot = 5,
};

class MgrResource final : public Component {
    SKY_COMPONENT(MgrResource)
public:
    // Null when absent or when root is not one of the folders.
    std::shared_ptr<Asset> Load(std::string_view name, ResourceRoot root, AssetKind kind = AssetKind::Any);
    // "Jsons/", "Prefabs/", ...; null for a value outside the enumeration.
    static const char* Prefix(ResourceRoot root);
};

}  // namespace sky

/*
 * Turns a name and a folder choice into a path and asks the world's ResourceStore for it, so
 * "plane" under PrefabRoot is looked up as "Prefabs/plane".
 */
#include "core/MgrResource.h"

#include "engine/core/World.h"

namespace sky {

const char* MgrResource::Prefix(ResourceRoot root) {
    switch (root) {
        case ResourceRoot::Root: return "";
        case ResourceRoot::JsonRoot: return "Jsons/";
        case ResourceRoot::PrefabRoot: return "Prefabs/";
        case ResourceRoot::AnimationRoot: return "Animations/";
        case ResourceRoot::TextureRoot: return "Textures/";
        case ResourceRoot::AudioRoot: return "Audios/";
    }
    // Reached only by a number cast to ResourceRoot from outside the list; Load tests for this
    // null before building a string from it.
    return nullptr;
}

std::shared_ptr<Asset> MgrResource::Load(std::string_view name, ResourceRoot root, AssetKind kind) {
    const char* prefix = Prefix(root);
    auto* store = world().GetSystem<ResourceStore>();
    if (!prefix || !store) return nullptr;
    return store->Load(std::string(prefix) + std::string(name), kind);
}

SKY_REGISTER_COMPONENT(MgrResource);

}  // namespace sky

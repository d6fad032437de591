// libFuzzer target: arbitrary bytes as a scene or a template document. Every registered
// component may appear with any fields; the objects are built inactive, so what is exercised
// is the reader (and a dump read back), not the components' own start-up. Nothing may crash,
// throw, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define SKY_FUZZ_OWN_INIT
#include "FuzzJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace {

sky::World* g_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace sky;
    Log::SetConsoleLevel(LogLevel::Error);
    static World world;
    // Instances name the shipped templates, and merging them into those is what is fuzzed: without
    // the content every template would be "not found", so refuse to run.
    const auto content = ResourceStore::DefaultContentDir();
    if (content.empty()) {
        std::fprintf(stderr, "scene_reader_fuzz: no content folder (beside the program, or SKYHOP_CONTENT)\n");
        std::exit(2);
    }
    auto* store = world.AddSystem(std::make_unique<ResourceStore>(content));
    world.SetTemplateSource([store](std::string_view path) { return store->LoadTemplate(path); });
    g_world = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    auto doc = fuzz::ParseJson(data, size);
    if (!doc) return 0;
    World& world = *g_world;
    GameObject* holder = world.CreateObject("holder");
    holder->SetActive(false);
    world.BeginBatch();
    if (doc->is_object() && doc->contains("objects")) {
        SceneLoader::BuildScene(world, *doc, world.activeScene());
        for (GameObject* root : std::vector<GameObject*>(world.activeScene().roots))
            if (root != holder) root->SetParent(holder, false);
    } else {
        SceneLoader::Instantiate(world, *doc, holder, "fuzz.json");
    }
    world.EndBatch();
    // What the reader built writes out and reads back.
    for (GameObject* child : std::vector<GameObject*>(holder->children())) {
        const nlohmann::json dump = SceneLoader::Dump(*child);
        SceneLoader::Instantiate(world, dump, holder, "dump.json");
    }
    world.DestroyImmediate(holder);
    return 0;
}

// Every shipped scene and template loads, runs a little and draws without a single warning or
// error, in English and in Chinese: no unknown component, no bad field value, no missing
// reference, template, sound or picture. Content can't drift from the code unnoticed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Collects the template paths a component's fields name, in lists and records too.
class TemplatePaths final : public FieldVisitor {
public:
    std::vector<std::string> paths;
    void Field(const char*, bool&) override {}
    void Field(const char*, int&, FieldHint) override {}
    void Field(const char*, float&, FieldHint) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, Ref<GameObject>&) override {}
    void Field(const char*, TemplateRef& v) override {
        if (!v.Empty()) paths.push_back(v.path);
    }
    void ComponentRefField(const char*, ComponentSlot&) override {}
    void ListField(const char*, ListAccess& list) override {
        for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
    }
    void StructField(const char*, StructAccess& record) override { record.Visit(*this); }
    void EnumField(const char*, int&, const char* const*, int) override {}
};

// Every template path named by a field of an object under `root` resolves.
void CheckTemplateRefs(World& world, GameObject& root, const std::string& where, std::vector<std::string>& problems) {
    std::vector<GameObject*> all{&root};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* child : all[i]->children()) all.push_back(child);
    for (GameObject* o : all)
        for (auto& c : o->components()) {
            TemplatePaths refs;
            c->Fields(refs);
            for (const std::string& path : refs.paths)
                if (!world.FindTemplate(path))
                    problems.push_back(where + ": " + o->name() + "/" + c->TypeName() + " names a missing template " + path);
        }
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(ResourceStore::DefaultContentDir() / "scenes"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Templates are the JSON files of resources/ outside the skeleton, sound and picture folders,
// named as the game loads them ("Prefabs/Plane/playerplane_b").
std::vector<std::string> TemplatePathsOnDisk() {
    const fs::path dir = ResourceStore::DefaultContentDir() / "resources";
    std::vector<std::string> paths;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        const std::string relative = fs::relative(e.path(), dir).replace_extension().generic_string();
        const std::string top = relative.substr(0, relative.find('/'));
        if (top == "Animations" || top == "Audios" || top == "Textures") continue;
        paths.push_back(relative);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ContentTest, EveryShippedSceneAndTemplateLoadsWithoutAWarning) {
    std::vector<std::string> problems;
    for (const char* lang : {"en", "zh-Hans"}) {
        Options o;
        o.lang = lang;
        o.offline = true;
        test::TestGame game({}, o);
        std::string where = "boot";
        const int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
            if (level >= LogLevel::Warning) problems.push_back(std::string(lang) + " " + where + ": " + text);
        });
        ASSERT_TRUE(game.BootEmpty());
        World& world = game.world();
        // Runs `seconds`, then draws a few frames, as a window would, so every picture on
        // screen is loaded (drawing every frame would make the test slow).
        auto* renderer = world.GetSystem<RenderSystem>();
        ASSERT_NE(renderer, nullptr);
        auto runAndDraw = [&](double seconds) {
            renderer->drawEveryFrame = false;
            game.Run(seconds);
            renderer->drawEveryFrame = true;
            game.Run(3 / 60.0);
            renderer->drawEveryFrame = false;
        };
        for (const std::string& scene : SceneNames()) {
            where = "scene " + scene;
            ASSERT_TRUE(world.LoadSceneNow(scene)) << scene;
            runAndDraw(2.0);
            for (GameObject* root : std::vector<GameObject*>(world.activeScene().roots))
                CheckTemplateRefs(world, *root, std::string(lang) + " " + where, problems);
        }
        // Each template alone in an empty scene, drawn for a moment.
        for (const std::string& path : TemplatePathsOnDisk()) {
            if (path == "App") continue;  // the root; BootEmpty made it from this template
            where = "template " + path;
            ASSERT_TRUE(world.LoadSceneNow("test_empty"));
            auto doc = world.FindTemplate(path);
            ASSERT_TRUE(doc) << path;
            GameObject* copy = SceneLoader::Instantiate(world, *doc, nullptr, SceneLoader::TemplateFile(path));
            ASSERT_NE(copy, nullptr) << path;
            CheckTemplateRefs(world, *copy, std::string(lang) + " " + where, problems);
            runAndDraw(0.5);
        }
        Log::RemoveSink(sink);
    }
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all;
}

}  // namespace
}  // namespace sky

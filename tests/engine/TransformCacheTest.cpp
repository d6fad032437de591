// World placement and activation are cached per object: every change of an object, of an
// ancestor, or of the hierarchy itself must show at once below it, exactly as a fresh walk would.
// Also the render system's renderer list, which keeps slots rather than searching.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"

namespace sky {
namespace {

// The placement computed from the local values alone, without any cache.
glm::mat4 Fresh(const GameObject* o) {
    glm::mat4 local = glm::translate(glm::mat4(1), o->localPosition()) * glm::mat4_cast(o->localRotation()) *
                      glm::scale(glm::mat4(1), o->localScale());
    return o->parent() ? Fresh(o->parent()) * local : local;
}
bool FreshActive(const GameObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

void ExpectFresh(const GameObject* o, const std::string& step) {
    const glm::mat4 want = Fresh(o);
    const glm::mat4 got = o->localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(got[c][r], want[c][r]) << step << " " << o->name();
    EXPECT_FLOAT_EQ(o->position().x, want[3].x) << step << " " << o->name();
    EXPECT_FLOAT_EQ(o->position().y, want[3].y) << step << " " << o->name();
    EXPECT_EQ(o->activeInHierarchy(), FreshActive(o)) << step << " " << o->name();
}

TEST(TransformCache, EveryChangeShowsBelowAtOnce) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a);
    GameObject* c = world.CreateObject("c", b);
    GameObject* other = world.CreateObject("other");
    other->SetPosition({5, -2, 0});
    b->SetLocalPosition({1, 0, 0});
    c->SetLocalPosition({0, 1, 0});

    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"move root", [&] { a->SetPosition({3, 4, 0}); }},
        {"turn root", [&] { a->SetLocalEulerAngles({0, 0, 90}); }},
        {"scale middle", [&] { b->SetLocalScale({2, 3, 1}); }},
        {"world move of leaf", [&] { c->SetPosition({-1, -1, 0}); }},
        {"reparent middle, keep world", [&] { b->SetParent(other, true); }},
        {"move new parent", [&] { other->Translate({0, 10, 0}); }},
        {"old parent moves, no effect", [&] { a->SetPosition({100, 0, 0}); }},
        {"reparent without keeping", [&] { b->SetParent(a, false); }},
        {"leaf to root", [&] { c->SetParent(nullptr, true); }},
        {"leaf under leaf", [&] { c->SetParent(b, false); }},
        {"deactivate root", [&] { a->SetActive(false); }},
        {"move inactive root", [&] { a->SetLocalPosition({1, 1, 1}); }},
        {"reparent into active tree", [&] { b->SetParent(other, true); }},
        {"reactivate root", [&] { a->SetActive(true); }},
        {"deactivate middle", [&] { b->SetActive(false); }},
        {"back under active root", [&] { b->SetParent(a, true); }},
        {"reactivate middle", [&] { b->SetActive(true); }},
    };
    for (auto& [name, change] : steps) {
        // Read everything first so each cache is filled, then change, then read again.
        for (GameObject* o : {a, b, c, other}) (void)o->localToWorld(), (void)o->activeInHierarchy(), (void)o->rotation();
        change();
        for (GameObject* o : {a, b, c, other}) ExpectFresh(o, name);
    }
}

TEST(TransformCache, DestroyedSubtreeReadsInactiveAndUnparented) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a);
    a->SetPosition({4, 0, 0});
    b->SetLocalPosition({1, 0, 0});
    ASSERT_FLOAT_EQ(b->position().x, 5);
    ASSERT_TRUE(b->activeInHierarchy());
    world.DestroyImmediate(b);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FLOAT_EQ(b->position().x, 1);  // no parent any more: its local placement is its world one
}

// A mesh's bounds are kept between asks; moving an ancestor or rewriting the vertices in place
// (as the sea does every frame) must give the new box at once.
TEST(TransformCache, MeshBoundsFollowPlacementAndVertices) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* o = world.CreateObject("mesh", parent);
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->vertices = {{0, 0, 0}, {2, 1, 0}};
    auto expect = [&](Vec3 min, Vec3 max, const char* step) {
        Bounds b = mesh->worldBounds();
        EXPECT_EQ(b.min, min) << step;
        EXPECT_EQ(b.max, max) << step;
    };
    expect({0, 0, 0}, {2, 1, 0}, "first");
    expect({0, 0, 0}, {2, 1, 0}, "asked again");
    parent->SetPosition({10, 0, 0});
    expect({10, 0, 0}, {12, 1, 0}, "parent moved");
    mesh->vertices[1].y = 5;
    expect({10, 0, 0}, {12, 5, 0}, "vertex rewritten in place");
    mesh->vertices.push_back({-1, 0, 0});
    expect({9, 0, 0}, {12, 5, 0}, "vertex added");
    mesh->vertices.clear();
    expect({10, 0, 0}, {10, 0, 0}, "no vertices");
}

class CountVisible final : public Component {
    SKY_COMPONENT(CountVisible)
public:
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

// Renderers leave the list from anywhere in it, come back, and leave while a frame's callbacks
// run; the ones left keep being culled in their order, each exactly once.
TEST(RenderSystemSlots, RemovalsAnywhereKeepTheOthersCulled) {
    World world;
    world.AddSystem(std::make_unique<RenderSystem>(world, nullptr));
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    std::vector<GameObject*> sprites;
    for (int i = 0; i < 40; ++i) {
        GameObject* o = world.CreateObject("s" + std::to_string(i));
        o->SetPosition({float(i % 5) - 2, 0, 0});
        o->AddComponent<SpriteRenderer>()->size = {1, 1};
        o->AddComponent<CountVisible>();
        sprites.push_back(o);
    }
    world.Step(1.0f / 60);
    for (GameObject* o : sprites) ASSERT_EQ(o->GetComponent<CountVisible>()->visible, 1);

    // Off and on again in a pattern that leaves holes first, last and in between.
    for (int i = 0; i < 40; i += 3) sprites[std::size_t(i)]->SetActive(false);
    sprites[39]->SetActive(false);
    for (int i = 0; i < 40; i += 6) sprites[std::size_t(i)]->SetActive(true);
    // Destroyed in the middle of the list, and the rest torn down one by one afterwards.
    for (int i = 10; i < 30; ++i) world.DestroyImmediate(sprites[std::size_t(i)]);
    world.Step(1.0f / 60);
    for (int i = 0; i < 40; ++i) {
        if (i >= 10 && i < 30) continue;
        auto* count = sprites[std::size_t(i)]->GetComponent<CountVisible>();
        const bool on = sprites[std::size_t(i)]->activeSelf();
        EXPECT_EQ(sprites[std::size_t(i)]->GetComponent<SpriteRenderer>()->isVisible(), on) << i;
        EXPECT_EQ(count->visible, i % 6 == 0 ? 2 : 1) << i;
        EXPECT_EQ(count->invisible, on && i % 6 != 0 ? 0 : 1) << i;
    }
    // Moving every survivor out of view reaches each of them.
    for (int i = 0; i < 40; ++i)
        if (i < 10 || i >= 30) sprites[std::size_t(i)]->SetPosition({100, 0, 0});
    world.Step(1.0f / 60);
    for (int i = 0; i < 40; ++i) {
        if ((i < 10 || i >= 30) && sprites[std::size_t(i)]->activeSelf()) {
            EXPECT_FALSE(sprites[std::size_t(i)]->GetComponent<SpriteRenderer>()->isVisible()) << i;
        }
    }
}

}  // namespace
}  // namespace sky

// Renderers on the render system: visibility callbacks, draw order, trails and particles.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/FieldAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TrailRenderer.h"
#include "engine/core/World.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60;

class VisibilityCounter final : public Component {
    SKY_COMPONENT(VisibilityCounter)
public:
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

// A world with a render system (and a device only when asked) and a main camera at z = -10.
struct Scene {
    explicit Scene(bool withDevice = false, glm::ivec2 size = {64, 36}) {
        std::unique_ptr<RenderDevice> device;
        if (withDevice) {
            RenderDeviceDef def;
            def.width = size.x;
            def.height = size.y;
            device = RenderDevice::Create(def);
        }
        system = world.AddSystem(std::make_unique<RenderSystem>(world, std::move(device)));
        camObject = world.CreateObject("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->SetPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
    }
    SpriteRenderer* Sprite(Vec3 at, Vec2 size = {1, 1}) {
        GameObject* o = world.CreateObject("sprite");
        o->SetPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->size = size;
        return s;
    }
    World world;
    RenderSystem* system = nullptr;
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

TEST(RenderVisibility, EdgeOfTheViewAtEachDepth) {
    const float halfW10 = 10 * std::tan(30 * kDeg2Rad) * 16 / 9, halfW30 = 3 * halfW10;
    struct Case {
        Vec3 at;
        bool visible;
    } cases[] = {
        {{halfW10 + 0.45f, 0, 0}, true},   // the sprite's left edge still inside
        {{halfW10 + 0.55f, 0, 0}, false},
        {{halfW30 + 0.45f, 0, 20}, true},  // a far layer: the view is wider there
        {{halfW30 + 0.55f, 0, 20}, false},
        {{0, 0, -9.5f}, true},             // just in front of the camera
        {{0, 0, -10.5f}, false},           // behind it
    };
    Scene s;
    std::vector<SpriteRenderer*> sprites;
    for (auto& c : cases) sprites.push_back(s.Sprite(c.at));
    s.world.Step(kFrame);
    for (std::size_t i = 0; i < sprites.size(); ++i) EXPECT_EQ(sprites[i]->isVisible(), cases[i].visible) << i;
}

TEST(RenderVisibility, CallbacksOnceEachWayAsTheCameraLeavesAndReturns) {
    Scene s;
    SpriteRenderer* sprite = s.Sprite({0, 0, 0});
    auto* counter = sprite->gameObject()->AddComponent<VisibilityCounter>();
    s.world.Step(kFrame);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(counter->visible, 1);

    s.camObject->SetPosition({100, 0, -10});
    for (int i = 0; i < 3; ++i) s.world.Step(kFrame);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(counter->invisible, 1);

    s.camObject->SetPosition({0.5f, 0, -10});
    for (int i = 0; i < 3; ++i) s.world.Step(kFrame);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(counter->visible, 2);
    EXPECT_EQ(counter->invisible, 1);

    // Switching the renderer off counts as leaving the view, and it reports invisible while off
    // even though the camera still looks at it.
    sprite->SetEnabled(false);
    s.world.Step(kFrame);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(counter->invisible, 2);
    sprite->SetEnabled(true);
    s.world.Step(kFrame);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(counter->visible, 3);

    // With the camera off nothing sees it.
    s.camera->SetEnabled(false);
    s.world.Step(kFrame);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(counter->invisible, 3);
}

// A still renderer counting how often culling asks where it is.
class CountedBox final : public Renderer {
    SKY_COMPONENT(CountedBox)
public:
    mutable int asked = 0;
    Bounds worldBounds() const override {
        ++asked;
        return Bounds::Around(gameObject()->position(), Vec3(1, 1, 0));
    }
    bool boundsFollowPlacement() const override { return true; }
    void Draw(RenderContext&) override {}
};

// Scenery that holds still is filed away after a few frames; every way it can change brings it
// back exactly when the old per-frame test would have: one callback each way, no more.
TEST(RenderVisibility, StillSceneryKeepsItsCallbacksThroughEveryChange) {
    const Vec3 away{100, 0, 0};
    struct Case {
        const char* what;
        Vec3 start;
        std::function<void(Scene&, SpriteRenderer*)> change;
        bool visible;  // after the change
        int visibleCalls, invisibleCalls;
    } cases[] = {
        {"moves into view", away, [](Scene&, SpriteRenderer* r) { r->gameObject()->SetPosition({0, 0, 0}); }, true, 1, 0},
        {"moves out of view", {0, 0, 0}, [&](Scene&, SpriteRenderer* r) { r->gameObject()->SetPosition(away); }, false, 1, 1},
        {"its parent brings it", away,
         [](Scene& s, SpriteRenderer* r) {
             GameObject* parent = s.world.CreateObject("parent");
             r->gameObject()->SetParent(parent);
             s.world.Step(kFrame);
             s.world.Step(kFrame);
             parent->SetPosition({-100, 0, 0});
         },
         true, 1, 0},
        {"reparented into view", away,
         [](Scene& s, SpriteRenderer* r) {
             GameObject* parent = s.world.CreateObject("to the left");
             parent->SetPosition({-100, 0, 0});
             r->gameObject()->SetParent(parent, false);
         },
         true, 1, 0},
        {"grows into view", away,
         [](Scene&, SpriteRenderer* r) {
             r->size = {250, 1};
             r->BoundsChanged();
         },
         true, 1, 0},
        {"grows through the animator's field access", away,
         [](Scene&, SpriteRenderer* r) { FieldAccess::SetNumber(*r, "size.x", 250); }, true, 1, 0},
        {"scaled into view", away, [](Scene&, SpriteRenderer* r) { r->gameObject()->SetLocalScale({250, 1, 1}); }, true, 1, 0},
        {"the camera comes to it", away, [&](Scene& s, SpriteRenderer*) { s.camObject->SetPosition(away + Vec3(0, 0, -10)); }, true, 1, 0},
        {"the camera leaves it", {0, 0, 0}, [&](Scene& s, SpriteRenderer*) { s.camObject->SetPosition(away + Vec3(0, 0, -10)); }, false, 1, 1},
        {"switched off in view", {0, 0, 0}, [](Scene&, SpriteRenderer* r) { r->SetEnabled(false); }, false, 1, 1},
        {"its object deactivated and back", {0, 0, 0},
         [](Scene& s, SpriteRenderer* r) {
             r->gameObject()->SetActive(false);
             s.world.Step(kFrame);
             r->gameObject()->SetActive(true);
         },
         true, 2, 1},
        {"a far layer at the wide edge", {3 * 10 * 0.57735f * 16 / 9 + 0.45f, 0, 20},
         [](Scene&, SpriteRenderer*) {}, true, 1, 0},
        {"moved to a layer the camera leaves out and back", {0, 0, 0},
         [](Scene& s, SpriteRenderer* r) {
             s.camera->cullingMask = ~(1 << 5);
             r->gameObject()->SetLayer(5);
             for (int i = 0; i <= RenderSystem::kStillFrames; ++i) s.world.Step(kFrame);
             ASSERT_EQ(s.system->stillCount(), 1u);
             r->gameObject()->SetLayer(0);
         },
         true, 2, 1},
        {"a far layer past the wide edge", {3 * 10 * 0.57735f * 16 / 9 + 0.55f, 0, 20},
         [](Scene&, SpriteRenderer*) {}, false, 0, 0},
    };
    for (auto& c : cases) {
        Scene s;
        SpriteRenderer* sprite = s.Sprite(c.start);
        auto* counter = sprite->gameObject()->AddComponent<VisibilityCounter>();
        for (int i = 0; i <= RenderSystem::kStillFrames; ++i) s.world.Step(kFrame);
        ASSERT_EQ(s.system->stillCount(), 1u) << c.what;
        c.change(s, sprite);
        s.world.Step(kFrame);
        s.world.Step(kFrame);
        EXPECT_EQ(sprite->isVisible(), c.visible) << c.what;
        EXPECT_EQ(counter->visible, c.visibleCalls) << c.what;
        EXPECT_EQ(counter->invisible, c.invisibleCalls) << c.what;
    }
}

// Destroyed while filed away, in view or not, alone or beside others: the grid lets go of it and
// the others go on being culled; still renderers out of every view are not asked where they are.
TEST(RenderVisibility, StillSceneryOutOfViewCostsNothingAndCanBeDestroyed) {
    Scene s;
    std::vector<CountedBox*> boxes;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = s.world.CreateObject("box" + std::to_string(i));
        o->SetPosition({i < 6 ? float(i) - 3 : 60.0f + 20 * float(i), i < 6 ? 0 : 400.0f, 0});
        boxes.push_back(o->AddComponent<CountedBox>());
    }
    for (int i = 0; i <= RenderSystem::kStillFrames; ++i) s.world.Step(kFrame);
    EXPECT_EQ(s.system->stillCount(), 12u);
    for (auto* b : boxes) b->asked = 0;
    for (int i = 0; i < 10; ++i) s.world.Step(kFrame);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(boxes[std::size_t(i)]->isVisible(), i < 6) << i;
        if (i >= 6) { EXPECT_EQ(boxes[std::size_t(i)]->asked, 0) << i; }
    }
    s.world.DestroyImmediate(boxes[2]->gameObject());
    s.world.DestroyImmediate(boxes[8]->gameObject());
    s.world.Destroy(boxes[3]->gameObject());
    s.world.Step(kFrame);
    EXPECT_EQ(s.system->stillCount(), 9u);
    s.camObject->SetPosition({0, 400, -10});
    s.world.Step(kFrame);
    for (int i : {0, 1, 4, 5}) EXPECT_FALSE(boxes[std::size_t(i)]->isVisible()) << i;
}

// Records the order renderers are drawn in.
std::vector<std::string> g_drawn;
class Recorder final : public Renderer {
    SKY_COMPONENT(Recorder)
public:
    Bounds worldBounds() const override { return Bounds::Around(gameObject()->position(), Vec3(0.5f)); }
    void Draw(RenderContext&) override { g_drawn.push_back(gameObject()->name()); }
};

TEST(RenderOrder, SortingOrderThenFarthestFirst) {
    Scene s(true);
    ASSERT_NE(s.system->device(), nullptr);
    struct Item {
        const char* name;
        int order;
        float z;
    } items[] = {{"near0", 0, 0}, {"far0", 0, 5}, {"far0b", 0, 5}, {"back", -1, 0}, {"top", 1, 20}, {"middle", 0, 2}};
    for (auto& it : items) {
        GameObject* o = s.world.CreateObject(it.name);
        o->SetPosition({0, 0, it.z});
        o->AddComponent<Recorder>()->sortingOrder = it.order;
    }
    g_drawn.clear();
    s.world.Step(kFrame);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"back", "far0", "far0b", "middle", "near0", "top"}));
}

// A picture drawn at a steady size is rasterised at exactly that size and laid one texel on each
// whole pixel, sampled without filtering; while its size changes (a scaling tween) it comes from
// size buckets, drawn where it falls, and exactly again once its size has held for a second.
TEST(RenderSprite, ASteadySizeIsDrawnOneTexelPerPixel) {
    Scene s(true, {640, 360});
    RenderDevice* device = s.system->device();
    ASSERT_NE(device, nullptr);
    RenderDevice::Capture capture;
    device->SetCapture(&capture);
    SpriteRenderer* sprite = s.Sprite({0.013f, -0.021f, 0}, {9.1f, 9.1f});
    const float perUnit = s.camera->WorldToScreenPoint({1, 0, 0}).x - s.camera->WorldToScreenPoint({0, 0, 0}).x;
    auto pixels = [&] { return int(std::ceil(sprite->size.x * perUnit - 0.01f)); };
    sprite->sprite = "Textures/World/lantern";
    sprite->BoundsChanged();
    struct Drawn {
        int width = 0;
        bool nearest = true, wholePixels = true;
    };
    auto frame = [&] {
        s.world.Step(kFrame);
        Drawn d;
        for (const auto& shape : capture.shapes) {
            if (shape.texture == nullptr) continue;
            d.width = shape.texture->Width();
            d.nearest = d.nearest && shape.nearest;
            for (const RenderVertex& v : shape.triangles)
                d.wholePixels = d.wholePixels && v.position == glm::round(v.position);
        }
        return d;
    };
    Drawn first = frame();
    EXPECT_EQ(first.width, pixels()) << "the first size counts as steady";
    EXPECT_TRUE(first.nearest && first.wholePixels);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        sprite->size = Vec2(9.1f + 0.37f * float(i));
        sprite->BoundsChanged();
        const Drawn tween = frame();
        EXPECT_EQ(tween.width, TextureCache::SizeBucket(pixels()));
        EXPECT_FALSE(tween.nearest || tween.wholePixels);
    }
    Drawn held;
    for (int i = 0; i < 60; ++i) held = frame();  // a second
    EXPECT_EQ(held.width, pixels());
    EXPECT_TRUE(held.nearest && held.wholePixels);
    device->SetCapture(nullptr);
}

// A picture whose size animates (a pulse, a growing bubble) draws from a texture already made at
// its size or a little larger, so it keeps a handful of textures instead of one per size bucket;
// off screen it lets go of it, and the cache hands the same one back when it is seen again.
TEST(RenderSprite, AnAnimatedSizeKeepsFewTexturesAndOffScreenLetsGo) {
    Scene s(true, {640, 360});
    RenderDevice* device = s.system->device();
    ASSERT_NE(device, nullptr);
    RenderDevice::Capture capture;
    device->SetCapture(&capture);
    SpriteRenderer* sprite = s.Sprite({0, 0, 0}, {1.2f, 1.2f});
    sprite->sprite = "Textures/World/lantern";
    sprite->BoundsChanged();
    auto drawn = [&]() -> const Texture* {
        s.world.Step(kFrame);
        for (const auto& shape : capture.shapes)
            if (shape.texture) return shape.texture;
        return nullptr;
    };
    std::set<const Texture*> textures, afterFirstPulse;
    for (int i = 0; i < 240; ++i) {  // four pulses between 1.2 and 2 units
        sprite->size = Vec2(1.6f - 0.4f * std::cos(float(i) * 6.2832f / 60.0f));
        sprite->BoundsChanged();
        const Texture* t = drawn();
        ASSERT_NE(t, nullptr);
        textures.insert(t);
        if (i >= 30) afterFirstPulse.insert(t);
    }
    EXPECT_EQ(afterFirstPulse.size(), 1u) << "past its largest size, the largest texture serves";
    EXPECT_EQ(device->Textures().CachedCount(), textures.size());
    // Another sprite of the same art a little smaller shares it.
    SpriteRenderer* other = s.Sprite({3, 0, 0}, {1.5f, 1.5f});
    other->sprite = sprite->sprite;
    other->BoundsChanged();
    drawn();
    EXPECT_EQ(device->Textures().CachedCount(), textures.size());
    other->gameObject()->SetActive(false);

    const Texture* seen = drawn();
    const TextureHandle held = device->Textures().GetSvg(*SpriteRenderer::FindArt(s.world, sprite->sprite),
                                                         seen->Width(), seen->Height());
    ASSERT_EQ(held.get(), seen);
    const long drawing = held.use_count();
    sprite->gameObject()->SetPosition({100, 0, 0});
    drawn();
    EXPECT_EQ(held.use_count(), drawing - 1) << "off screen the sprite lets go";
    sprite->gameObject()->SetPosition({0, 0, 0});
    EXPECT_TRUE(textures.count(drawn())) << "seen again: a cached texture, not a new one";
    EXPECT_EQ(device->Textures().CachedCount(), textures.size());
    device->SetCapture(nullptr);
}

TEST(RenderGradient, BlendsBetweenKeysInAnyOrder) {
    Gradient g;
    g.colorKeys = {{{0, 0, 1, 1}, 1}, {{1, 0, 0, 1}, 0}};  // authored out of order
    g.alphaKeys = {{1, 0.2f}, {0, 0.6f}};
    struct Case {
        float t;
        Color expect;
    } cases[] = {{-1, {1, 0, 0, 1}}, {0.1f, {0.9f, 0, 0.1f, 1}}, {0.4f, {0.6f, 0, 0.4f, 0.5f}}, {0.6f, {0.4f, 0, 0.6f, 0}},
                 {2, {0, 0, 1, 0}}};
    for (auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expect.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expect.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expect.a, 1e-5f) << c.t;
    }
    EXPECT_EQ(Gradient{}.Evaluate(0.5f), Color::White());
}

TEST(RenderTrail, PointsFadeByTheirAgeAndDieAfterTime) {
    World world;
    GameObject* o = world.CreateObject("plane");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.1f;
    trail->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    for (int i = 0; i < 60; ++i) {  // one second at 3 units/s
        o->Translate({0.05f, 0, 0});
        world.Step(kFrame);
    }
    int n = trail->positionCount();
    ASSERT_GE(n, 20);
    EXPECT_LE(trail->PointAge(0), 1.0f);
    EXPECT_LT(trail->PointColor(0).a, 0.1f);  // the oldest is nearly gone
    EXPECT_GT(trail->PointColor(n - 1).a, 0.95f);  // at most a frame old
    Bounds b = trail->worldBounds();
    EXPECT_LE(b.min.x, trail->GetPosition(0).x);
    EXPECT_GE(b.max.x, o->position().x);

    // A frozen clock holds the points; with emitting off they then all die, none added.
    trail->emitting = false;
    world.GetTime().timeScale = 0;
    for (int i = 0; i < 120; ++i) world.Step(kFrame);
    EXPECT_EQ(trail->positionCount(), n);
    world.GetTime().timeScale = 1;
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_GT(trail->positionCount(), 0);
    EXPECT_LT(trail->positionCount(), n);
    for (int i = 0; i < 31; ++i) world.Step(kFrame);
    EXPECT_EQ(trail->positionCount(), 0);
}

ParticleSystem* Emitter(World& world, float rate, float lifetime) {
    GameObject* o = world.CreateObject("puffs");
    auto* ps = o->AddComponent<ParticleSystem>();  // plays on awake
    ps->emissionRate = rate;
    ps->startLifetime = lifetime;
    return ps;
}

TEST(RenderParticles, StopLetsLiveParticlesFinishThenTheSystemEnds) {
    Random::Seed(7);
    World world;
    ParticleSystem* ps = Emitter(world, 20, 1);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);  // half a second
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->particleCount(), 10, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    int atStop = ps->particleCount();
    for (int i = 0; i < 45; ++i) world.Step(kFrame);
    EXPECT_TRUE(ps->isPlaying());  // the oldest have died, the youngest have a quarter of their life left
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), atStop);
    for (int i = 0; i < 16; ++i) world.Step(kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    world.Step(kFrame);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
}

TEST(RenderParticles, SeededRunsRepeatAndGravityPulls) {
    auto run = [](std::uint64_t seed) {
        Random::Seed(seed);
        World world;
        ParticleSystem* ps = Emitter(world, 30, 2);
        ps->angle = 40;
        ps->startSpeed = 2;
        ps->gravityModifier = 1;
        for (int i = 0; i < 45; ++i) world.Step(kFrame);
        std::vector<Vec3> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        // Speed 2 upward at most, pulled by 9.81: after 0.5 s a particle can no longer be rising.
        for (auto& p : ps->particles()) {
            if (p.age > 0.5f) {
                EXPECT_LT(p.velocity.y, 0);
            }
        }
        return out;
    };
    std::vector<Vec3> a = run(11), b = run(11), c = run(12);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace sky

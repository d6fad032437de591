// Lifecycle order, activation, deferred destroy and persistence across scene loads.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace sky {
namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
    SKY_COMPONENT(Recorder)
public:
    std::string label = "r";
    int updates = 0, fixedUpdates = 0;
    Ref<GameObject> target;
    void Fields(FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("target", target);
    }
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};
SKY_REGISTER_COMPONENT(Recorder);

// Adds components to its own object as it goes away, enough to move the component list.
class AddsOnDisable : public Component {
    SKY_COMPONENT(AddsOnDisable)
public:
    void OnDisable() override {
        for (int i = 0; i < 16; ++i) gameObject()->AddComponent<Recorder>()->label = "late";
    }
};
SKY_REGISTER_COMPONENT(AddsOnDisable);

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    World world;
};

TEST_F(LifecycleTest, ComponentsAddedWhileAnObjectIsTornDownGoWithIt) {
    {
        World w;
        GameObject* o = w.CreateObject("A");
        o->AddComponent<AddsOnDisable>();
        o->AddComponent<Recorder>();
        w.Step(0.02f);
        g_calls.clear();
    }  // the world's teardown destroys the object
    // Added to a dying object, they never wake, so they are owed no OnDestroy either.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("late.Awake")), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("late.OnDestroy")), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("r.OnDestroy")), 1);
}

TEST_F(LifecycleTest, AwakeEnableStartInOrderAndUpdatesFollow) {
    GameObject* o = world.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    world.Step(0.05f);
    EXPECT_EQ(g_calls.back(), "r.Start");
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(r->fixedUpdates, 2);  // 0.05 s holds two whole 0.02 s steps
    world.Step(0.05f);
    EXPECT_EQ(r->fixedUpdates, 5);  // the remainder carries over: 0.1 s = 5 steps
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* o = world.CreateObject("A");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    world.Step(0.02f);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(r->updates, 0);
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    o->SetActive(false);
    EXPECT_EQ(g_calls.back(), "r.OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotEnableOrUpdate) {
    GameObject* o = world.CreateObject("A");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    o->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    EXPECT_EQ(r->updates, 0);
    r->SetEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsExpireAtOnce) {
    GameObject* parent = world.CreateObject("P");
    GameObject* child = world.CreateObject("C", parent);
    auto* r = child->AddComponent<Recorder>();
    Ref<GameObject> ref(child);
    Ref<Recorder> cref(r);
    world.Step(0.02f);
    world.Destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    world.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(world.Find("C"), nullptr);
    EXPECT_EQ(g_calls.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DestroyAfterDelayFollowsGameTime) {
    GameObject* o = world.CreateObject("A");
    Ref<GameObject> ref(o);
    world.Destroy(o, 0.5f);
    world.GetTime().timeScale = 0;
    for (int i = 0; i < 60; ++i) world.Step(0.1f);
    EXPECT_TRUE(ref);
    world.GetTime().timeScale = 1;
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    EXPECT_TRUE(ref);
    world.Step(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoadsOthersDie) {
    nlohmann::json scene = {{"name", "next"}, {"objects", nlohmann::json::array({{{"name", "New"}}})}};
    world.SetSceneSource([&](std::string_view name) {
        return name == "next" ? std::make_shared<nlohmann::json>(scene) : nullptr;
    });
    GameObject* keep = world.CreateObject("Keep");
    world.DontDestroyOnLoad(keep);
    Ref<GameObject> gone(world.CreateObject("Gone"));
    std::string loaded;
    world.sceneLoaded.Add([&](Scene& s) { loaded = s.name; });
    ASSERT_TRUE(world.LoadScene("next"));
    world.Step(0.02f);
    EXPECT_EQ(loaded, "next");
    EXPECT_EQ(world.activeScene().name, "next");
    EXPECT_FALSE(gone);
    EXPECT_EQ(world.Find("Keep"), keep);
    EXPECT_NE(world.Find("New"), nullptr);
    EXPECT_FALSE(world.LoadScene("missing"));
}

TEST_F(LifecycleTest, AsyncLoadHoldsActivationAtNinetyPercent) {
    nlohmann::json scene = {{"name", "s"}, {"objects", nlohmann::json::array()}};
    world.SetSceneSource([&](std::string_view) { return std::make_shared<nlohmann::json>(scene); });
    auto op = world.LoadSceneAsync("s");
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(world.activeScene().name, "s");
    op->allowSceneActivation = true;
    world.Step(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(world.activeScene().name, "s");
}

TEST_F(LifecycleTest, TemplateCopyIsNamedCloneWithReferencesInsideResolved) {
    nlohmann::json tpl = nlohmann::json::parse(R"({
        "id": 1, "name": "plane", "tag": "Player", "position": [1, 2, 0],
        "components": [ { "component": "Recorder", "label": "root", "target": 2 } ],
        "children": [ { "id": 2, "name": "wheel", "components": [ { "component": "Recorder", "label": "wheel" } ] } ]
    })");
    GameObject* copy = SceneLoader::Instantiate(world, tpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "plane(Clone)");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->position(), Vec3(1, 2, 0));
    auto* r = copy->GetComponent<Recorder>();
    ASSERT_TRUE(r->target);
    EXPECT_EQ(r->target->name(), "wheel");
    EXPECT_EQ(r->target->parent(), copy);
    // Fields are in place before the first Awake of the load.
    EXPECT_EQ(g_calls.front(), "root.Awake");
    // The dump leaves defaults out and reloads to the same state.
    nlohmann::json dump = SceneLoader::Dump(*copy);
    EXPECT_FALSE(dump["components"][0].contains("enabled"));
    GameObject* again = SceneLoader::Instantiate(world, dump);
    EXPECT_EQ(again->GetComponent<Recorder>()->target->parent(), again);
}

TEST_F(LifecycleTest, SetParentKeepsOrReplacesWorldPlacement) {
    GameObject* p = world.CreateObject("P");
    p->SetPosition({10, 0, 0});
    p->SetLocalScale({2, 2, 2});
    GameObject* c = world.CreateObject("C");
    c->SetPosition({12, 4, 0});
    c->SetParent(p, true);
    EXPECT_NEAR(c->localPosition().x, 1, 1e-5);
    EXPECT_NEAR(c->localPosition().y, 2, 1e-5);
    EXPECT_NEAR(c->position().x, 12, 1e-5);
    GameObject* d = world.CreateObject("D");
    d->SetPosition({1, 1, 0});
    d->SetParent(p, false);
    EXPECT_NEAR(d->position().x, 12, 1e-5);
    EXPECT_EQ(p->Find("D"), d);
    p->SetEulerAngles({0, 0, 90});
    EXPECT_NEAR(d->position().y, 2, 1e-5);
}

// A handler owned by a component ends with it: no call once the owner is destroyed (also when a
// handler raised earlier in the same call destroys it), and the list lets go of it.
TEST_F(LifecycleTest, EventHandlersEndWithTheirOwnersLife) {
    Event<int> raised;
    std::vector<std::string> heard;
    auto* a = world.CreateObject("a")->AddComponent<Recorder>();
    auto* b = world.CreateObject("b")->AddComponent<Recorder>();
    GameObject* c = world.CreateObject("c");
    int plain = 0;
    raised.Add([&](int v) {
        heard.push_back("a" + std::to_string(v));
        if (v == 2) world.DestroyImmediate(b);
    }, a);
    raised.Add([&](int v) { heard.push_back("b" + std::to_string(v)); }, b);
    raised.Add([&](int v) { heard.push_back("c" + std::to_string(v)); }, c);
    raised.Add([&](int) { ++plain; }, &plain);  // not a scene object: lives until removed
    raised.Invoke(1);
    raised.Invoke(2);  // a's handler destroys b before b's turn
    world.Destroy(c);
    raised.Invoke(3);  // c's end comes at the end of the frame: still heard
    world.Step(1.0f / 60);
    raised.Invoke(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "a3", "c3", "a4"}));
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(raised.Count(), 2u);
    world.DestroyImmediate(a);
    EXPECT_EQ(raised.Count(), 1u);
    raised.RemoveAll(&plain);
    EXPECT_TRUE(raised.Empty());
}

// State made on first use from inside a frame: a system that joins during a pass (here from the
// first system's BeginFrame, which makes the list grow) is called from the next pass on, and
// asking again finds the same one.
struct Joiner final : WorldSystem {
    int begins = 0;
    void BeginFrame() override { ++begins; }
};
struct Asker final : WorldSystem {
    explicit Asker(World& w) : world(w) {}
    World& world;
    Joiner* made = nullptr;
    void BeginFrame() override { made = &world.SystemOf<Joiner>(); }
};

TEST_F(LifecycleTest, SystemMadeDuringAPassJoinsFromTheNextOne) {
    Asker* asker = world.AddSystem(std::make_unique<Asker>(world));
    world.Step(1.0f / 60);
    ASSERT_NE(asker->made, nullptr);
    EXPECT_EQ(asker->made->begins, 0);
    world.Step(1.0f / 60);
    EXPECT_EQ(asker->made->begins, 1);
    EXPECT_EQ(&world.SystemOf<Joiner>(), asker->made);
}

// A component that changes its own object's lists from inside the callbacks the world calls
// while it walks them: it adds enough components to move the list in memory, destroys a
// sibling at once and puts a child under the object.
class Latecomer : public Component {
    SKY_COMPONENT(Latecomer)
public:
    void Awake() override { g_calls.push_back("late.Awake"); }
    void Update() override { g_calls.push_back("late.Update"); }
    void OnDestroy() override { g_calls.push_back("late.OnDestroy"); }
};
SKY_REGISTER_COMPONENT(Latecomer);

class Meddler : public Component {
    SKY_COMPONENT(Meddler)
public:
    static constexpr int kDisable = 1, kDestroy = 2, kInvisible = 4, kUpdate = 8;
    int when = 0;
    Ref<Component> victim;
    Ref<GameObject> child;
    void Meddle() {
        for (int i = 0; i < 24; ++i) gameObject()->AddComponent<Latecomer>();
        if (victim) world().DestroyImmediate(victim.Get());
        child = world().CreateObject("late child", gameObject());
        child->AddComponent<Latecomer>();
    }
    void OnDisable() override { if (when & kDisable) Meddle(); }
    void OnDestroy() override { if (when & kDestroy) Meddle(); }
    void OnBecameInvisible() override {
        g_calls.push_back("m.OnBecameInvisible");
        if (when & kInvisible) Meddle();
    }
    void Update() override {
        if (when & kUpdate) Meddle(), when = 0;
    }
};
SKY_REGISTER_COMPONENT(Meddler);

int Count(const std::string& call) { return int(std::count(g_calls.begin(), g_calls.end(), call)); }

// A sprite in view of a camera, so switching it off tells its components OnBecameInvisible.
class MeddlingTest : public LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        world.AddSystem(std::make_unique<RenderSystem>(world, nullptr));
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        object = world.CreateObject("meddled");
        object->AddComponent<SpriteRenderer>()->size = {1, 1};
        meddler = object->AddComponent<Meddler>();
        meddler->victim = object->AddComponent<Recorder>();
        world.Step(1.0f / 60);
        g_calls.clear();
    }
    GameObject* object = nullptr;
    Meddler* meddler = nullptr;
};

// Switched off: the added components wait asleep for the object to come back on.
TEST_F(MeddlingTest, ChangesFromOnDisableAndOnBecameInvisibleWhileSwitchedOff) {
    meddler->when = Meddler::kDisable | Meddler::kInvisible;
    object->SetActive(false);
    EXPECT_EQ(Count("m.OnBecameInvisible"), 1);
    EXPECT_FALSE(meddler->victim);
    EXPECT_EQ(Count("late.Awake"), 0);
    meddler->when = 0;
    object->SetActive(true);
    EXPECT_EQ(Count("late.Awake"), 2 * 24 + 2);  // from OnDisable and OnBecameInvisible, children too
    world.Step(1.0f / 60);
    EXPECT_EQ(Count("late.Update"), 2 * 24 + 2);
}

// Torn down (at once, at the end of the frame, with the scene, or with the world): OnDisable and
// OnDestroy still run and may change the lists; nothing added wakes, no OnBecameInvisible is
// owed, and everything added goes with the object.
TEST_F(MeddlingTest, ChangesFromTeardownCallbacksGoWithTheObject) {
    enum class How { Now, EndOfFrame, SceneLoad, WorldEnd };
    for (How how : {How::Now, How::EndOfFrame, How::SceneLoad, How::WorldEnd}) {
        SCOPED_TRACE(int(how));
        auto w = std::make_unique<World>();
        w->AddSystem(std::make_unique<RenderSystem>(*w, nullptr));
        w->SetSceneSource([](std::string_view) {
            return std::make_shared<nlohmann::json>(nlohmann::json{{"objects", nlohmann::json::array()}});
        });
        GameObject* cam = w->CreateObject("Main Camera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        GameObject* o = w->CreateObject("meddled");
        o->AddComponent<SpriteRenderer>()->size = {1, 1};
        auto* m = o->AddComponent<Meddler>();
        m->when = Meddler::kDisable | Meddler::kDestroy | Meddler::kInvisible;
        m->victim = o->AddComponent<Recorder>();
        w->Step(1.0f / 60);
        Ref<GameObject> ref(o);
        Ref<Meddler> meddlerRef(m);
        g_calls.clear();
        if (how == How::Now) w->DestroyImmediate(o);
        if (how == How::EndOfFrame) w->Destroy(o), w->Step(1.0f / 60);
        if (how == How::SceneLoad) w->LoadSceneNow("next");
        if (how == How::WorldEnd) {
            w.reset();
        } else {
            EXPECT_FALSE(ref);
            EXPECT_EQ(w->Find("late child"), nullptr);
            w->Step(1.0f / 60);
        }
        EXPECT_EQ(Count("late.Awake"), 0);
        EXPECT_EQ(Count("m.OnBecameInvisible"), 0);
        EXPECT_EQ(Count("r.OnDisable"), 1);  // the victim went at the first meddling, once
    }
}

// A component added during Update joins from the next frame's Update.
TEST_F(MeddlingTest, ComponentsAddedDuringUpdateJoinFromTheNextPhase) {
    meddler->when = Meddler::kUpdate;
    world.Step(1.0f / 60);
    EXPECT_EQ(Count("late.Awake"), 25);
    EXPECT_EQ(Count("late.Update"), 0);
    world.Step(1.0f / 60);
    EXPECT_EQ(Count("late.Update"), 25);
}

}  // namespace
}  // namespace sky

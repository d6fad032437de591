// Game logic with nothing drawn, on map "e_01" with the plane in fast flight, at today's content
// and with the scenery (ground, far layer and clouds) copied 4 and 8 times over, and on the
// busiest map, "e_04", as shipped. The copies sit high above the flight band, so they are held by
// the map but never on screen: the cost of a frame should follow what is seen and moving, not what
// the map holds.
//
//  BM_MapStartUp          process-like start: host, boot and the first map frame, the process's
//                         first (`cold_ms`) and later ones (`warm_ms`)
//  BM_MapFrameLogic/M/N   one frame of map M at N x content; `us/frame` (CPU) and `realtime`, the
//                         multiple of real time it allows, `sprites` held and `still` of them
//                         filed as still scenery; read the CPU column elsewhere too
//  BM_MapPhysicsBridge/M  one physics step of map M (0: e_01, 1: e_04) through the engine's
//                         bridge; `pairs`, the touching pairs it reports on at the end
//  BM_MapBareBox2D/M      the floor for it: bare Box2D with the same bodies, joints, moves and
//                         queries
//  BM_SceneTeardown/N     destroying every object of the map at N x content
//  BM_SceneLoad/N         building the map again at N x content, with its first frame
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchGame.h"
#include "app/GameHost.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/ResourceStore.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "flight/PlayerPlane.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
namespace fs = std::filesystem;

// CPU time of this thread: the machine is shared, so wall time says more about the neighbours.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

fs::path TempDir(const std::string& what) {
    std::random_device rd;
    return fs::temp_directory_path() / ("skyhop-logic-" + what + "-" + std::to_string(rd()));
}

// A content folder whose `scene` holds `copies` times its scenery; everything else is the build's.
// Each scenery group (a strip's ground, far layer and clouds) gets copies beside it, raised
// 400 units a copy, so they travel with their strip but never come on screen. Ids are dropped
// from the copies: nothing refers to them.
fs::path MultipliedContent(const std::string& scene, int copies) {
    const fs::path real = ResourceStore::DefaultContentDir();
    if (copies <= 1) return real;
    const std::string file = scene + ".json";
    fs::path dir = TempDir("content");
    fs::create_directories(dir / "scenes");
    for (auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), dir / entry.path().filename());
    for (auto& entry : fs::directory_iterator(real / "scenes"))
        if (entry.path().filename() != file) fs::create_symlink(entry.path(), dir / "scenes" / entry.path().filename());
    std::ifstream in(real / "scenes" / file);
    nlohmann::json doc = nlohmann::json::parse(in);
    auto strip = [](auto& self, nlohmann::json& o) -> void {
        o.erase("id");
        if (o.contains("children"))
            for (auto& c : o["children"]) self(self, c);
    };
    auto isScenery = [](const nlohmann::json& o) {
        const std::string name = o.value("name", "");
        return name == "Ground" || name == "FarLayer" || name == "Clouds";
    };
    // Copies are added to the list that holds the original, after walking it.
    auto multiply = [&](auto& self, nlohmann::json& list) -> void {
        nlohmann::json extra = nlohmann::json::array();
        for (auto& o : list) {
            if (!isScenery(o)) {
                if (o.contains("children")) self(self, o["children"]);
                continue;
            }
            for (int k = 1; k < copies; ++k) {
                nlohmann::json copy = o;
                strip(strip, copy);
                copy["name"] = o.value("name", "") + " copy " + std::to_string(k);
                nlohmann::json pos = copy.value("position", nlohmann::json::array({0, 0, 0}));
                pos[1] = pos[1].get<float>() + 400.0f * float(k);
                copy["position"] = pos;
                extra.push_back(std::move(copy));
            }
        }
        for (auto& o : extra) list.push_back(std::move(o));
    };
    multiply(multiply, doc["objects"]);
    std::ofstream(dir / "scenes" / file) << doc.dump();
    return dir;
}

// The map booted in a throw-away data folder; flying: the plane already flying fast to the right.
struct Map : bench::BenchGame {
    Map(const std::string& scene, int copies, bool flying) : Map(scene, MultipliedContent(scene, copies), flying) {}
    Map(const std::string& scene, const fs::path& content, bool flying)
        : BenchGame(scene, content, content != ResourceStore::DefaultContentDir()) {
        ok = host->Boot();
        if (!ok || !flying) return;
        plane = bench::FlyFast(*host, kFrame);
        ok = plane != nullptr;
        if (ok)
            if (auto* render = host->world().GetSystem<RenderSystem>()) render->drawEveryFrame = false;
    }
    PlayerPlane* plane = nullptr;
    bool ok = false;
};

// From nothing to the end of the first map frame, as a `--scene e_01` run starts. Registered
// first, so its first start is the process's first: `cold_ms` is that one, with every sound made
// from its recipe; `warm_ms` the mean of the later ones, which find the sounds already made.
void BM_MapStartUp(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            Map map("e_01", 1, false);
            if (!map.ok) {
                state.SkipWithError("e_01 did not boot");
                return;
            }
            map.host->Frame(kFrame);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1e3);
        }
    }
    state.counters["cold_ms"] = ms.front();
    double warm = 0;
    for (std::size_t i = 1; i < ms.size(); ++i) warm += ms[i];
    if (ms.size() > 1) state.counters["warm_ms"] = warm / double(ms.size() - 1);
}
BENCHMARK(BM_MapStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapFrameLogic(benchmark::State& state, const char* scene) {
    Map map(scene, int(state.range(0)), true);
    if (!map.ok) {
        state.SkipWithError("the map did not reach fast flight");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        map.host->Frame(kFrame);
        seconds += ThreadSeconds() - start;
    }
    if (map.plane->GetDriveState() != PlayerPlane::DriveState::FastDriving) state.SkipWithError("left fast flight");
    const double perFrame = seconds / double(state.iterations());
    state.counters["us/frame"] = perFrame * 1e6;
    state.counters["realtime"] = kFrame / perFrame;
    World& world = map.host->world();
    state.counters["sprites"] = double(world.FindObjectsOfType<SpriteRenderer>(true).size());
    if (auto* render = world.GetSystem<RenderSystem>()) state.counters["still"] = double(render->stillCount());
}
BENCHMARK_CAPTURE(BM_MapFrameLogic, e_01, "e_01")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
// The busiest map, at its own content.
BENCHMARK_CAPTURE(BM_MapFrameLogic, e_04, "e_04")->Arg(1)->Unit(benchmark::kMicrosecond);

// The physics benchmarks run on e_01 (/0) and on e_04 (/1), the map with the most bodies.
const char* const kPhysicsMaps[] = {"e_01", "e_04"};

// The bridge alone: each step moves the plane as flight does, then runs the physics step.
void BM_MapPhysicsBridge(benchmark::State& state) {
    const std::string scene = kPhysicsMaps[state.range(0)];
    state.SetLabel(scene);
    Map map(scene, ResourceStore::DefaultContentDir(), true);
    Physics2D* physics = map.ok ? Physics2D::Of(map.host->world()) : nullptr;
    if (!physics) {
        state.SkipWithError((scene + " did not reach fast flight").c_str());
        return;
    }
    GameObject* plane = map.plane->gameObject();
    const Vec3 start = plane->position();
    int n = 0;
    for (auto _ : state) {
        if (++n == 3000) n = 0, plane->SetPosition(start);
        plane->SetPosition(plane->position() + Vec3(0.25f, 0, 0));
        physics->AfterFixedUpdate();
    }
    state.counters["pairs"] = double(physics->touchingPairCount());
}
BENCHMARK(BM_MapPhysicsBridge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Bare Box2D, built from the map as the bridge builds it: one body per rigidbody holding its
// colliders' shapes where they sit on it (boxes and circles; others as unit boxes), one static
// body per collider without one, and the joints. Each step moves the plane's body as the bridge
// benchmark does, steps, and asks the broad phase around the fixtures of what moved (the plane)
// for trigger overlaps with static and kinematic bodies, as the bridge does.
void BM_MapBareBox2D(benchmark::State& state) {
    const std::string scene = kPhysicsMaps[state.range(0)];
    state.SetLabel(scene);
    Map map(scene, ResourceStore::DefaultContentDir(), true);
    if (!map.ok) {
        state.SkipWithError((scene + " did not reach fast flight").c_str());
        return;
    }
    b2World world(b2Vec2(0, -9.81f));
    std::map<const Rigidbody2D*, b2Body*> byRigidbody;
    std::vector<b2Body*> moved;  // the plane's
    auto bodyOf = [&](const Rigidbody2D* rb, GameObject* o) {
        if (rb)
            if (auto it = byRigidbody.find(rb); it != byRigidbody.end()) return it->second;
        b2BodyDef def;
        const Vec3 p = (rb ? rb->gameObject() : o)->position();
        def.position.Set(p.x, p.y);
        def.angle = (rb ? rb->gameObject() : o)->eulerAngles().z * kDeg2Rad;
        if (rb && rb->bodyType() != RigidbodyType2D::Static)
            def.type = rb->isKinematic() ? b2_kinematicBody : b2_dynamicBody;
        def.gravityScale = rb ? rb->gravityScale() : 1;
        b2Body* body = world.CreateBody(&def);
        if (rb) {
            byRigidbody[rb] = body;
            if (rb->gameObject()->IsChildOf(map.plane->gameObject())) moved.push_back(body);
        }
        return body;
    };
    for (Collider2D* c : map.host->world().FindObjectsOfType<Collider2D>()) {
        GameObject* o = c->gameObject();
        Rigidbody2D* rb = c->attachedRigidbody();
        b2Body* body = bodyOf(rb, o);
        const Vec3 s = o->lossyScale();
        const Vec3 at = o->position();
        b2FixtureDef fd;
        fd.isSensor = c->isTrigger();
        fd.density = 1;
        auto local = [&](const Vec2& offset) {
            return body->GetLocalPoint(b2Vec2(at.x + offset.x * s.x, at.y + offset.y * s.y));
        };
        b2PolygonShape box;
        b2CircleShape circle;
        if (auto* bc = dynamic_cast<BoxCollider2D*>(c)) {
            box.SetAsBox(std::max(0.01f, std::abs(bc->size().x * s.x) / 2),
                         std::max(0.01f, std::abs(bc->size().y * s.y) / 2), local(bc->offset()), 0);
            fd.shape = &box;
        } else if (auto* cc = dynamic_cast<CircleCollider2D*>(c)) {
            circle.m_radius = std::max(0.01f, cc->radius() * std::max(std::abs(s.x), std::abs(s.y)));
            circle.m_p = local(cc->offset());
            fd.shape = &circle;
        } else {
            box.SetAsBox(0.5f, 0.5f, local(c->offset()), 0);
            fd.shape = &box;
        }
        body->CreateFixture(&fd);
    }
    for (Joint2D* j : map.host->world().FindObjectsOfType<Joint2D>()) {
        auto* rb = j->GetComponent<Rigidbody2D>();
        if (!rb || !byRigidbody.count(rb)) continue;
        b2Body* a = byRigidbody[rb];
        b2Body* b = j->connectedBody() && byRigidbody.count(j->connectedBody()) ? byRigidbody[j->connectedBody()] : nullptr;
        if (!b) {
            b2BodyDef def;
            b = world.CreateBody(&def);
        }
        const Vec3 anchor = j->gameObject()->TransformPoint(Vec3(j->anchor(), 0));
        if (j->jointType() == JointType2D::Hinge) {
            b2RevoluteJointDef def;
            def.Initialize(a, b, b2Vec2(anchor.x, anchor.y));
            world.CreateJoint(&def);
        } else {
            b2DistanceJointDef def;
            def.Initialize(a, b, b2Vec2(anchor.x, anchor.y), b->GetPosition());
            world.CreateJoint(&def);
        }
    }
    struct Query final : b2QueryCallback {
        b2Fixture* self = nullptr;
        int hits = 0;
        bool ReportFixture(b2Fixture* other) override {
            b2Body* theirs = other->GetBody();
            if (theirs == self->GetBody() || theirs->GetType() == b2_dynamicBody) return true;
            if (!self->IsSensor() && !other->IsSensor()) return true;
            if (b2TestOverlap(self->GetShape(), 0, other->GetShape(), 0, self->GetBody()->GetTransform(),
                              theirs->GetTransform()))
                ++hits;
            return true;
        }
    } query;
    int n = 0;
    for (auto _ : state) {
        const bool back = ++n == 3000;
        if (back) n = 0;
        for (b2Body* b : moved)
            b->SetTransform(b->GetPosition() + b2Vec2(back ? -0.25f * 2999 : 0.25f, 0), b->GetAngle());
        world.Step(kFrame, 8, 3);
        for (b2Body* b : moved)
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                query.self = f;
                world.QueryAABB(&query, f->GetAABB(0));
            }
    }
    benchmark::DoNotOptimize(query.hits);
    state.counters["bodies"] = double(world.GetBodyCount());
}
BENCHMARK(BM_MapBareBox2D)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// e_01 at the benchmark's N x content, booted and one frame in; null, with the benchmark marked
// skipped, when it does not boot.
std::unique_ptr<Map> BootedMap(benchmark::State& state) {
    auto map = std::make_unique<Map>("e_01", int(state.range(0)), false);
    if (!map->ok) {
        state.SkipWithError("e_01 did not boot");
        return nullptr;
    }
    map->host->Frame(kFrame);
    return map;
}

// Every root of the map destroyed at once, as leaving the scene does.
void BM_SceneTeardown(benchmark::State& state) {
    auto map = BootedMap(state);
    if (!map) return;
    World& world = map->host->world();
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (world.activeScene().roots.empty()) world.LoadSceneNow("e_01");
        map->host->Frame(kFrame);
        objects = world.FindObjectsOfType<SpriteRenderer>(true).size();
        std::vector<GameObject*> roots = world.activeScene().roots;
        state.ResumeTiming();
        for (GameObject* root : roots) world.DestroyImmediate(root);
    }
    state.counters["sprites"] = double(objects);
}
BENCHMARK(BM_SceneTeardown)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

// The map read and built again at N x content, with its first frame, as entering the scene does
// once its pictures and sounds are made.
void BM_SceneLoad(benchmark::State& state) {
    auto map = BootedMap(state);
    if (!map) return;
    World& world = map->host->world();
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* root : std::vector<GameObject*>(world.activeScene().roots)) world.DestroyImmediate(root);
        map->host->Frame(kFrame);
        state.ResumeTiming();
        world.LoadSceneNow("e_01");
        map->host->Frame(kFrame);
    }
    state.counters["sprites"] = double(world.FindObjectsOfType<SpriteRenderer>(true).size());
}
BENCHMARK(BM_SceneLoad)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();

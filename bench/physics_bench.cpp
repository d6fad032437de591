// One physics step of a 200-body scene through the engine's bridge, beside the same scene built
// with bare Box2D calls; the run ends with the ratio of the two.
//
// Scene: a closed 40x40 arena without gravity, 150 bouncing dynamic circles, 49 static trigger
// props on a grid, and one kinematic plane moved by its transform every step, sweeping the props.
// The bridge does more than the bare loop: transform sync both ways, contact books, callbacks,
// and the broad-phase query that lets the kinematic plane meet static triggers at all.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/World.h"

namespace sky {
namespace {

// Both benchmarks build their scenes from these constants and the helpers below, so a change here
// reaches both at once. Radii, speeds, wall thickness and the 50 warm-up steps are written out
// separately in each benchmark and must be changed in pairs, or the ratio compares different
// scenes.
constexpr int kMovers = 150;
constexpr int kPropSide = 7;  // 49 props
constexpr float kHalfArena = 20;
constexpr float kStep = 0.02f;

// Same start for both versions: a small linear congruential sequence.
struct Lcg {
    unsigned s = 12345;
    float Next() {  // in [-1, 1)
        s = s * 1664525u + 1013904223u;
        // The product wraps modulo 2^32, which is well defined for unsigned. The shift keeps the
        // top 24 bits, which a float holds exactly, so the result cannot round up to 1. From 12345
        // the first state is 87628868, which shifts to 342300 and gives about -0.959.
        return float(s >> 8) / float(1u << 23) - 1.0f;
    }
};

// Fifteen balls to a row, so 150 fill ten rows up to y = 14.4; ball 16 starts at (-15.6, -14.4).
// From index 165 on, a start would lie at y = 21.6, outside the walls.
Vec2 MoverStart(int i) { return {-18.0f + 2.4f * float(i % 15), -18.0f + 3.6f * float(i / 15)}; }
Vec2 PropAt(int i) { return {-15.0f + 5.0f * float(i % kPropSide), -15.0f + 5.0f * float(i / kPropSide)}; }
// The plane sweeps left to right and comes back in at the left, moving up a row each pass.
Vec2 PlaneAt(int step) {
    // Each pass takes 200 steps of 0.19 units and runs along one row of props. Step 250 is pass 1,
    // at x = -9.5 and y = -10; after seven passes the rows start over. Both ends of a pass lie
    // clear of the outermost props, so the jump back leaves no overlap behind.
    const int pass = step / 200;
    return {-19.0f + 38.0f * float(step % 200) / 200.0f, -15.0f + 5.0f * float(pass % kPropSide)};
}

// Only props carry a TriggerCounter, so a ball or plane meeting a prop counts once on entering and
// once on leaving.
long long g_triggerEvents = 0;

class TriggerCounter final : public Component {
    SKY_COMPONENT(TriggerCounter)
public:
    void OnTriggerEnter2D(Collider2D*) override { ++g_triggerEvents; }
    void OnTriggerExit2D(Collider2D*) override { ++g_triggerEvents; }
};

class Sweeper final : public Component {
    SKY_COMPONENT(Sweeper)
public:
    int step = 0;
    void FixedUpdate() override {
        // Incremented first because the plane is already placed at PlaneAt(0); the bare loop
        // counts the same way.
        Vec2 p = PlaneAt(++step);
        gameObject()->SetPosition({p.x, p.y, 0});
    }
};

void BM_EngineStep(benchmark::State& state) {
    World world;
    auto* physics = world.AddSystem(std::make_unique<Physics2D>());
    physics->SetGravity({0, 0});
    const Vec2 wallCenters[4] = {{0, -kHalfArena}, {0, kHalfArena}, {-kHalfArena, 0}, {kHalfArena, 0}};
    // Full sizes here, half extents in the bare version: 40 by 1 there becomes 20 and 0.5.
    const Vec2 wallSizes[4] = {{2 * kHalfArena, 1}, {2 * kHalfArena, 1}, {1, 2 * kHalfArena}, {1, 2 * kHalfArena}};
    for (int i = 0; i < 4; ++i) {
        GameObject* wall = world.CreateObject("Wall");
        wall->SetPosition({wallCenters[i].x, wallCenters[i].y, 0});
        wall->AddComponent<BoxCollider2D>()->SetSize(wallSizes[i]);
    }
    Lcg rng;
    for (int i = 0; i < kMovers; ++i) {
        GameObject* o = world.CreateObject("Ball");
        Vec2 p = MoverStart(i);
        o->SetPosition({p.x, p.y, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(0.3f);
        c->SetFriction(0);
        c->SetBounciness(1);
        // vx is drawn before vy, in ball order, in both versions; any extra draw in one of them
        // would give the balls different velocities.
        const float vx = 4 * rng.Next(), vy = 4 * rng.Next();
        rb->SetVelocity({vx, vy});
    }
    for (int i = 0; i < kPropSide * kPropSide; ++i) {
        GameObject* o = world.CreateObject("Prop");
        Vec2 p = PropAt(i);
        o->SetPosition({p.x, p.y, 0});
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(0.8f);
        c->SetIsTrigger(true);
        o->AddComponent<TriggerCounter>();
    }
    GameObject* plane = world.CreateObject("Plane");
    plane->SetPosition({PlaneAt(0).x, PlaneAt(0).y, 0});
    plane->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    plane->AddComponent<BoxCollider2D>()->SetSize({2, 1});
    plane->AddComponent<Sweeper>();

    for (int i = 0; i < 50; ++i) world.Step(kStep);
    // The warm-up steps are neither timed nor counted.
    g_triggerEvents = 0;
    for (auto _ : state) world.Step(kStep);  // one fixed step per frame
    state.counters["trigger_events_per_step"] = double(g_triggerEvents) / double(state.iterations());
}
BENCHMARK(BM_EngineStep);

class CountingListener final : public b2ContactListener {
public:
    long long events = 0;
    void BeginContact(b2Contact* c) override {
        // Box2D decides which fixture is A and which is B, so both are tested. Ball against ball
        // and ball against wall have no sensor and are left out.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++events;
    }
    void EndContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++events;
    }
};

void BM_BareBox2DStep(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    CountingListener listener;
    world.SetContactListener(&listener);
    const b2Vec2 wallCenters[4] = {{0, -kHalfArena}, {0, kHalfArena}, {-kHalfArena, 0}, {kHalfArena, 0}};
    const b2Vec2 wallHalves[4] = {{kHalfArena, 0.5f}, {kHalfArena, 0.5f}, {0.5f, kHalfArena}, {0.5f, kHalfArena}};
    for (int i = 0; i < 4; ++i) {
        b2BodyDef def;
        def.position = wallCenters[i];
        b2PolygonShape box;
        box.SetAsBox(wallHalves[i].x, wallHalves[i].y);
        // Box2D copies the definition and clones the shape, so both may be locals of the loop
        // body.
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    Lcg rng;
    for (int i = 0; i < kMovers; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        Vec2 p = MoverStart(i);
        def.position.Set(p.x, p.y);
        const float vx = 4 * rng.Next(), vy = 4 * rng.Next();
        def.linearVelocity.Set(vx, vy);
        def.angularDamping = 0.05f;
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        // The walls keep Box2D's default friction and restitution, but it mixes friction by
        // geometric mean and restitution by the larger value, so 0 and 1 win at every bounce.
        fd.friction = 0;
        fd.restitution = 1;
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    for (int i = 0; i < kPropSide * kPropSide; ++i) {
        b2BodyDef def;
        Vec2 p = PropAt(i);
        def.position.Set(p.x, p.y);
        b2CircleShape circle;
        circle.m_radius = 0.8f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = true;
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    b2BodyDef planeDef;
    planeDef.type = b2_kinematicBody;
    planeDef.position.Set(PlaneAt(0).x, PlaneAt(0).y);
    b2Body* plane = world.CreateBody(&planeDef);
    b2PolygonShape planeBox;
    planeBox.SetAsBox(1, 0.5f);
    plane->CreateFixture(&planeBox, 1);

    int step = 0;
    auto advance = [&] {
        Vec2 p = PlaneAt(++step);
        plane->SetTransform(b2Vec2(p.x, p.y), 0);
        // SetTransform gives the plane no velocity, and Box2D lets motionless bodies fall asleep,
        // after which their contacts with other inactive bodies are not updated.
        plane->SetAwake(true);
        world.Step(kStep, 8, 3);
    };
    for (int i = 0; i < 50; ++i) advance();
    listener.events = 0;
    for (auto _ : state) advance();
    // Box2D makes no contact between a kinematic and a static body, so this counts balls meeting
    // props but not the plane's sweep. Expect it to differ from the engine's figure.
    state.counters["trigger_events_per_step"] = double(listener.events) / double(state.iterations());
}
BENCHMARK(BM_BareBox2DStep);

// Prints the runs as usual, then engine time over bare time (means when repeated).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration)
                single_[name] = r.GetAdjustedRealTime();
            else if (r.aggregate_name == "mean")
                mean_[name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto* times : {&mean_, &single_}) {
            // These strings must match the registered function names. Means are tried first, and
            // both times come from the same map; if a filter left out either benchmark, no ratio
            // is printed. Times of 30 and 20 print 1.50.
            auto engine = times->find("BM_EngineStep"), bare = times->find("BM_BareBox2DStep");
            if (engine == times->end() || bare == times->end() || !(bare->second > 0)) continue;
            std::printf("engine / bare Box2D step time: %.2f\n", engine->second / bare->second);
            return;
        }
    }

private:
    std::map<std::string, double> single_, mean_;
};

}  // namespace
}  // namespace sky

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    sky::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

/*
 * Builds a spring-driven water surface and then steps it on every physics tick. Build fills the
 * node arrays, mesh, colliders and triggers; Init, called from Awake, checks those arrays and
 * prepares the working state. FixedUpdate then picks the window of nodes near the camera, places
 * idle pushes, moves the springs, copies heights to the mesh and pushes floating bodies. Splash
 * feeds in from outside by changing a node's velocity, which the next spring step picks up. The
 * trigger callbacks keep the list of floating bodies, and _ready holds back stepping and splashes
 * until the arrays are usable.
 */
#include "props/Water.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "props/AuthoringCheck.h"
#include "props/FloatingObject.h"
#include "props/WaterDetector.h"

namespace sky {

namespace {
// Nearest whole number, exact halves to the even one.
int Nearest(float v) { return int(std::nearbyint(v)); }
// At the ends of an ellipse rounding can make the argument slightly negative, which would give NaN
// heights.
float SafeSqrt(float v) { return std::sqrt(std::max(0.0f, v)); }
constexpr float kPi = 3.14159265358979f;
}  // namespace

// The arrays made by Build are listed with the settings, velocities included, so the motion from
// its warm-up is kept too. Scratch arrays such as _idleForces are left out, and Init sizes them
// again.
void Water::Fields(FieldVisitor& v) {
    v.Field("_NodeXs", _NodeXs);
    v.Field("_NodeYs", _NodeYs);
    v.Field("_Vertices", _Vertices);
    v.Field("_Velocities", _Velocities);
    v.Field("_Accelerations", _Accelerations);
    v.Field("_Tops", _Tops);
    v.Field("_Bottoms", _Bottoms);
    v.Field("_ColliderPoints", _ColliderPoints);
    v.Field("_Type", _Type);
    v.Field("_Shape", _Shape);
    v.Field("surfaceColor", surfaceColor);
    v.Field("deepColor", deepColor);
    v.Field("waterMaterial", waterMaterial);
    v.Field("_Size", _Size);
    v.Field("_EdgeCount", _EdgeCount, {1, 100000, "edges"});
    v.Field("_MaxActiveNodes", _MaxActiveNodes, {1, 100000, "nodes"});
    v.Field("_Tension", _Tension);
    v.Field("_Damping", _Damping);
    v.Field("_Spread", _Spread);
    v.Field("_IdleWaveNum", _IdleWaveNum);
    v.Field("_IdleWaveForce", _IdleWaveForce);
    v.Field("_IdleWavesSpeed", _IdleWavesSpeed, {0, 1e4f, "nodes/s"});
    v.Field("_Splash", _Splash);
    v.Field("_SplashColor", _SplashColor);
    v.Field("_SplashRate", _SplashRate, {0, 1, ""});
    v.Field("_SplashAudios", _SplashAudios);
    v.Field("_IntoWaterAudios", _IntoWaterAudios);
    v.Field("_VelocityScale", _VelocityScale);
    v.Field("_MaxVelocity", _MaxVelocity);
    v.Field("_UseFloatingPhysics", _UseFloatingPhysics);
    v.Field("_Drag", _Drag);
    v.Field("_AngularDrag", _AngularDrag);
}

// ---- set-up ---------------------------------------------------------------------------------

void Water::Awake() { Init(); }

// Every early return leaves _ready false, so a water that fails a check stays still instead of
// indexing arrays of the wrong size.
void Water::Init() {
    _ready = false;
    // Only the size of the vertical gravity is kept, since ApplyFloating adds the upward direction
    // itself. Without a physics world the default of 9.81 stays.
    if (Physics2D* physics = Physics2D::Of(world())) _gravity = std::abs(physics->gravity().y);
    _nodeCount = _EdgeCount + 1;
    const std::size_t n = std::size_t(std::max(0, _nodeCount));
    if (!CheckAuthored(*this, _nodeCount >= 2, "a water needs at least 2 surface nodes")) return;
    if (!CheckAuthored(*this, !_NodeXs.empty(), "it has not been built (run build_water on its scene)")) return;
    // Later loops index all of these arrays by node without bounds checks, so each must hold n
    // entries, and _Vertices two per node.
    bool sized = _NodeXs.size() == n && _NodeYs.size() == n && _Velocities.size() == n &&
                 _Accelerations.size() == n && _Tops.size() == n && _Bottoms.size() == n && _Vertices.size() == 2 * n;
    if (!CheckAuthored(*this, sized, "its node arrays do not match _EdgeCount + 1 (run build_water on the scene)"))
        return;
    // The gap between the first two nodes becomes _nodeSpacing, a divisor in UpdateActiveRange, so
    // it must be above zero.
    if (!CheckAuthored(*this, _NodeXs[1] > _NodeXs[0], "_NodeXs is not ascending")) return;
    _idleForces.assign(n, 0);
    _left.assign(n, 0);
    _right.assign(n, 0);
    _mesh.Reset(GetComponent<MeshRenderer>());
    if (_mesh && !waterMaterial.empty()) {
        auto material = std::make_shared<Material>();
        material->name = waterMaterial;
        _mesh->sharedMaterials = {material};
    }
    if (Camera* cam = Camera::main()) _camera.Reset(cam->gameObject());
    InitRanges();
    _ready = true;
}

void Water::InitRanges() {
    const int n = _nodeCount;
    // The first gap stands for all of them, which holds because Build spaces the nodes evenly.
    // With width 10, 20 edges and 200 active nodes the spacing is 0.5 and half a window is 50, so
    // the limits are -55 and 55.
    _nodeSpacing = _NodeXs[1] - _NodeXs[0];
    _activeMinX = _NodeXs[0] - _nodeSpacing * float(_MaxActiveNodes) / 2;
    _activeMaxX = _NodeXs[std::size_t(n - 1)] + _nodeSpacing * float(_MaxActiveNodes) / 2;
    // The window starts as the whole surface. Build relies on this, because its warm-up runs the
    // springs without calling UpdateActiveRange.
    _activeStart = 0;
    _activeEnd = n;
}

// Heights between 0 and 1 blend the two colours. For a rectangle of height 4 the bottom at -2 is
// fully deep and the top at 2 fully surface.
Color Water::VertexColor(float y) const { return Color::Lerp(deepColor, surfaceColor, Clamp01(y)); }

void Water::RemoveTriggers() {
    // The children are gathered first, so that destroying them does not disturb the list being
    // walked.
    std::vector<GameObject*> doomed;
    for (GameObject* child : gameObject()->children())
        if (child->name() == "Trigger") doomed.push_back(child);
    for (GameObject* child : doomed) world().DestroyImmediate(child);
}

// Can be run again on the same object: old triggers are removed, arrays refilled, and existing
// colliders and mesh renderer reused. Anything set by hand on those parts, such as vertex colours
// or box size, is overwritten.
void Water::Build() {
    _ready = false;
    if (!CheckAuthored(*this, _EdgeCount >= 5, "_EdgeCount must be at least 5 to build")) return;
    const float w = _Size.x, h = _Size.y;
    const int E = _EdgeCount, n = E + 1;
    _nodeCount = n;
    _idleForces.assign(std::size_t(n), 0);
    _left.assign(std::size_t(n), 0);
    _right.assign(std::size_t(n), 0);
    if (Camera* cam = Camera::main()) _camera.Reset(cam->gameObject());
    RemoveTriggers();
    _NodeXs.assign(std::size_t(n), 0);
    _NodeYs.assign(std::size_t(n), 0);
    _Velocities.assign(std::size_t(n), 0);
    _Accelerations.assign(std::size_t(n), 0);
    _Tops.assign(std::size_t(n), 0);
    _Bottoms.assign(std::size_t(n), 0);
    _ColliderPoints.clear();
    // The nodes are centred on the local origin: width 10 with 20 edges gives -5, -4.5 and so on
    // up to 5.
    for (int i = 0; i < n; ++i) _NodeXs[std::size_t(i)] = -w / 2 + w * float(i) / float(E);
    InitRanges();

    auto* box = GetComponent<BoxCollider2D>();
    if (!box) box = gameObject()->AddComponent<BoxCollider2D>();
    auto* polygon = GetComponent<PolygonCollider2D>();
    if (!polygon) polygon = gameObject()->AddComponent<PolygonCollider2D>();
    box->SetIsTrigger(true);
    polygon->SetIsTrigger(true);

    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        const float fi = float(i), fe = float(E);
        float bottom = -h / 2, top = h / 2;
        switch (_Shape) {
        case WaterShape::Rectangle: break;
        // Here t runs from -h to h across the width, so the bottom meets the surface at both ends
        // and is deepest in the middle. With h = 4 the first node has t = -4 and bottom 2, the
        // middle one t = 0 and bottom -2.
        case WaterShape::BottomEllipse: {
            float t = h * (2 * fi / fe - 1);
            bottom = h / 2 - SafeSqrt(h * h - t * t);
            break;
        }
        // Here t runs from 0 to h: full depth at the left end, rising to the surface at the right.
        case WaterShape::RightHalfBottomEllipse: {
            float t = h * fi / fe;
            bottom = h / 2 - SafeSqrt(h * h - t * t);
            break;
        }
        // The mirror case, with t from -h to 0: no depth at the left end, full depth at the right.
        case WaterShape::LeftHalfBottomEllipse: {
            float t = h * (fi / fe - 1);
            bottom = h / 2 - SafeSqrt(h * h - t * t);
            break;
        }
        // The bottom stays flat and the top arches, from -h/2 at both ends to h/2 in the middle.
        case WaterShape::TopEllipse: {
            float t = h * (2 * fi / fe - 1);
            top = -h / 2 + SafeSqrt(h * h - t * t);
            break;
        }
        }
        _Bottoms[k] = bottom;
        _Tops[k] = top;
        _NodeYs[k] = top;
    }
    // One trigger outline per water: the box for flat tops, the polygon for the arch (two
    // overlapping triggers would report every body twice).
    if (_Shape == WaterShape::TopEllipse) {
        // Only the top points are needed: the first and last both lie at -h/2, so the line joining
        // them is the flat bottom.
        for (int i = 0; i < n; ++i) _ColliderPoints.push_back({_NodeXs[std::size_t(i)], _Tops[std::size_t(i)]});
        polygon->SetPoints(_ColliderPoints);
        polygon->SetEnabled(true);
        box->SetEnabled(false);
    } else {
        box->SetSize({w, h});
        box->SetOffset({0, 0});
        box->SetEnabled(true);
        polygon->SetEnabled(false);
    }

    _Vertices.assign(std::size_t(2 * n), Vec3(0));
    auto* mesh = GetComponent<MeshRenderer>();
    if (!mesh) mesh = gameObject()->AddComponent<MeshRenderer>();
    mesh->triangles.clear();
    mesh->colors.assign(std::size_t(2 * n), Color::White());
    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        // Each node owns two neighbouring vertices, bottom at 2k and surface at 2k + 1. UpdateMesh
        // and the triangle indices depend on this layout.
        _Vertices[2 * k] = {_NodeXs[k], _Bottoms[k], 0};
        _Vertices[2 * k + 1] = {_NodeXs[k], _NodeYs[k], 0};
        // Colours come from the rest heights and are set only here; UpdateMesh moves vertices
        // without recolouring them.
        mesh->colors[2 * k] = VertexColor(_Bottoms[k]);
        mesh->colors[2 * k + 1] = VertexColor(_NodeYs[k]);
    }
    for (int e = 0; e < E; ++e) {
        // Two triangles fill the strip between node e and the next. Edge 3 starts at vertex 6 and
        // uses 6, 7, 9 and 9, 8, 6.
        int v = 2 * e;
        mesh->triangles.insert(mesh->triangles.end(), {v, v + 1, v + 3, v + 3, v + 2, v});
    }
    mesh->vertices = _Vertices;
    _mesh.Reset(mesh);

    for (int e = 0; e < E; ++e) {
        GameObject* trigger = world().CreateObject("Trigger", gameObject());
        // Each trigger is centred on its edge, half a unit below the rest height of the edge's
        // left node. With width 10 and 20 edges the first sits at x = -4.75.
        trigger->SetLocalPosition({-w / 2 + w * (float(e) + 0.5f) / float(E), _Tops[std::size_t(e)] - 0.5f, 0});
        trigger->SetLocalScale({w / float(E), 1, 1});
        trigger->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        trigger->AddComponent<WaterDetector>();
    }
    _ready = true;
    // The same limit as in UpdateIdleWaves: at least ten nodes per crest. With no idle waves these
    // steps leave the surface at rest, as nothing pushes it.
    if (_IdleWaveNum * 10 <= n) {
        for (int i = 0; i < kWarmUpSteps; ++i) {
            UpdateIdleWaves();
            UpdateSprings();
            UpdateMesh();
        }
        if (_Type == WaterType::Animation) RemoveTriggers();
    }
}

// ---- every physics step -----------------------------------------------------------------------

void Water::FixedUpdate() {
    // The order below matters: the window bounds the spring and mesh loops, and the idle forces
    // must be in place before the springs read them.
    if (!_ready) return;
    UpdateActiveRange();
    UpdateIdleWaves();
    UpdateSprings();
    UpdateMesh();
    if (_UseFloatingPhysics && _Type == WaterType::Interaction) ApplyFloating();
}

void Water::UpdateActiveRange() {
    const int n = _nodeCount;
    // Without a camera there is nothing to centre a window on, so the whole surface is simulated.
    if (!_camera) {
        _activeStart = 0;
        _activeEnd = n;
        return;
    }
    float cx = gameObject()->InverseTransformPoint(_camera->position()).x;
    if (cx < _activeMinX || cx > _activeMaxX) {
        // An empty window makes UpdateSprings return at once and leaves UpdateMesh nothing to
        // copy, so the water freezes as it is.
        _activeStart = _activeEnd = 0;
        return;
    }
    if (n < _MaxActiveNodes) {
        _activeStart = 0;
        _activeEnd = n;
        return;
    }
    float half = float(_MaxActiveNodes) * _nodeSpacing / 2;
    // Take 1001 nodes spaced 0.5 from x = -250 and a limit of 200. A camera at x = 0 gives nodes
    // 400 to 599; at x = -250 clamping leaves nodes 0 to 99.
    _activeStart = std::clamp(Nearest((cx - half - _NodeXs[0]) / _nodeSpacing), 0, n);
    _activeEnd = std::clamp(Nearest((cx + half - _NodeXs[0]) / _nodeSpacing), 0, n);
}

void Water::UpdateIdleWaves() {
    const int n = _nodeCount;
    if (n < _IdleWaveNum * 10 || _IdleWaveNum <= 0 || _IdleWaveForce <= 0) return;
    // Forces are cleared on every step, so a crest pushes its node for one step only.
    std::fill(_idleForces.begin(), _idleForces.end(), 0.0f);
    // The surface is split into equal stretches with one crest each, all sharing _idlePhase. With
    // 21 nodes and 2 crests, step is 10 and the crests walk nodes 0 to 9 and 10 to 19, so the
    // index stays inside the array.
    const int step = n / _IdleWaveNum;
    const float target = float(step - 1);
    const float maxMove = world().GetTime().fixedDeltaTime * _IdleWavesSpeed;
    _idlePhase = _idlePhase < target ? std::min(target, _idlePhase + maxMove) : std::max(target, _idlePhase - maxMove);
    const int index = int(_idlePhase);
    // A crest pushes only on reaching a new node, not on each step it spends there. Above one node
    // per step, the nodes in between get no push.
    if (index != _lastIdleIndex) {
        // The force is negative because UpdateSprings negates the sum, which turns it into an
        // upward push.
        for (int k = 0; k < _IdleWaveNum; ++k) _idleForces[std::size_t(index + k * step)] -= _IdleWaveForce;
        _lastIdleIndex = index;
    }
    if (_idlePhase == target) _idlePhase = 0;
}

void Water::UpdateSprings() {
    const int n = _nodeCount, start = _activeStart, end = _activeEnd;
    if (start >= end) return;
    float* y = _NodeYs.data();
    float* vel = _Velocities.data();
    for (int i = start; i < end; ++i) {
        // Pull towards rest height, damping and idle push, with the sign turned below. At the
        // default tension a still node 1 unit above rest gets -0.02; its height moves first, with
        // the old velocity, so it starts falling on the next step.
        float a = _Tension * (y[i] - _Tops[std::size_t(i)]) + vel[i] * _Damping + _idleForces[std::size_t(i)];
        _Accelerations[std::size_t(i)] = -a;
        // No time step enters here, so changing the physics rate changes how fast the waves run.
        y[i] += vel[i];
        vel[i] += -a;
    }
    // The spread, in the order of two sweeps over the window per pass: in the first, each node
    // passes the height difference to its neighbours' velocities (the nodes just outside the
    // window are held at zero speed); in the second, the same amounts move the neighbours'
    // heights. Every amount of a pass comes from the heights at its start, so each sweep is
    // written as separate loops over the window without per-node edge tests.
    float* L = _left.data();   // L[i]: node i to node i-1
    float* R = _right.data();  // R[i]: node i to node i+1
    const float s = _Spread;
    // Node 0 has no left neighbour and node n - 1 no right one, so these bounds keep y[i - 1] and
    // y[i + 1] inside the array.
    const int lo = std::max(start, 1), hi = std::min(end, n - 1);
    // A pass carries a disturbance one node further, so it travels at most kSpreadPasses nodes per
    // step. Inside the window, what the lower node of a pair gains the higher one loses: a
    // difference of 1 at spread 0.05 moves 0.05.
    for (int pass = 0; pass < kSpreadPasses; ++pass) {
        for (int i = lo; i < end; ++i) L[i] = s * (y[i] - y[i - 1]);
        for (int i = start; i < hi; ++i) R[i] = s * (y[i] - y[i + 1]);
        if (start > 0) vel[start - 1] = 0;
        if (end < n) vel[end] = 0;
        Neighbours(vel, L, R, start, end);
        if (start > 0) y[start - 1] += L[start];
        if (end < n) y[end] += R[end - 1];
        Neighbours(y, L, R, start, end);
    }
}

// v[j] += R[j-1] (from the left neighbour), then += L[j+1] (from the right one), for the nodes
// of the window that have such a neighbour inside it.
void Water::Neighbours(float* v, const float* L, const float* R, int start, int end) {
    // A single node has no neighbour inside the window, and L[start + 1] would belong to a node
    // outside it.
    if (end - start < 2) return;
    v[start] += L[start + 1];
    for (int j = start + 1; j < end - 1; ++j) v[j] = (v[j] + R[j - 1]) + L[j + 1];
    v[end - 1] += R[end - 2];
}

void Water::UpdateMesh() {
    for (int i = _activeStart; i < _activeEnd; ++i) {
        const std::size_t k = std::size_t(i);
        _Vertices[2 * k] = {_NodeXs[k], _Bottoms[k], 0};
        _Vertices[2 * k + 1] = {_NodeXs[k], _NodeYs[k], 0};
    }
    if (_mesh) {
        // The renderer reads the whole array every frame; only the window's part has changed.
        auto& v = _mesh->vertices;
        // Sizes differ when the renderer does not yet hold this water's vertices; a full copy then
        // also makes the partial copy below valid.
        if (v.size() != _Vertices.size()) v = _Vertices;
        else std::copy(_Vertices.begin() + 2 * _activeStart, _Vertices.begin() + 2 * _activeEnd, v.begin() + 2 * _activeStart);
    }
    // Pinning follows the copy, so the next spring step starts with the ends at rest height while
    // the vertices keep this step's values.
    PinEnds();
}

void Water::PinEnds() {
    const int n = _nodeCount;
    // With 21 nodes this pins 0 to 5 and 15 to 20. Below 12 nodes the two runs overlap and the
    // whole surface is pinned. Only heights are reset, not velocities.
    for (int i = 0; i < kPinnedNodes && i < n; ++i) {
        _NodeYs[std::size_t(i)] = _Tops[std::size_t(i)];
        _NodeYs[std::size_t(n - 1 - i)] = _Tops[std::size_t(n - 1 - i)];
    }
}

void Water::ApplyFloating() {
    if (_bodies.empty()) return;
    // The level comes from the top of the water's box, not from the nodes, so ripples do not lift
    // floating bodies.
    const float s = gameObject()->TransformPoint(Vec3(_Size.x / 2, _Size.y / 2, 0)).y;
    const double t = world().GetTime().fixedTime;
    for (std::size_t j = 0; j < _bodies.size(); ++j) {
        Rigidbody2D* b = _bodies[j].Get();
        FloatingObject* f = _floaters[j].Get();
        // OnTriggerEnter2D also stores floaters that have no rigidbody, so an empty body is a
        // normal entry here.
        if (!b || !f || !b->simulated() || b->bodyType() != RigidbodyType2D::Dynamic) continue;
        const float height = f->_Size.y;
        if (height <= 0) continue;
        Vec3 c = f->WorldCenter();
        float bottom = c.y - height / 2;
        float depth = s - bottom - f->_SinikDepth;
        // The sine term runs from 0 to _SwayRange, so the body bobs between its full depth and
        // that much less, _SwaySpeed times a second.
        if (f->useSway) depth -= f->_SwayRange / 2 * (std::sin(2 * kPi * f->_SwaySpeed * float(t)) + 1);
        // The submerged share of the body's height: 1 unit under water out of a height of 2 gives
        // 0.5.
        float k = Clamp01(depth / height);
        float mass = b->mass();
        // This equals the body's weight when k equals _Density, so a density of 0.5 settles half
        // submerged.
        Vec2 buoyancy = Vec2(0, 1) * k * mass * b->gravityScale() * _gravity / f->_Density;
        Vec2 drag = -b->velocity() * _Drag * mass;
        b->AddForce(buoyancy + drag);
        if (f->_FixRotation) {
            // Wraps the angle to between -180 and 180 so the torque turns the body upright the
            // short way: 350 becomes -10.
            float e = std::fmod(b->rotation(), 360.0f);
            if (e < 0) e += 360;
            if (e > 180) e -= 360;
            b->AddTorque(-e * mass);
        }
        // Angular velocity in degrees per second, as the body reports it.
        b->AddTorque(-b->angularVelocity() * _AngularDrag);
    }
}

// ---- bodies and splashes ----------------------------------------------------------------------

void Water::OnTriggerEnter2D(Collider2D* other) {
    if (!_ready || !other) return;
    auto* floater = other->gameObject()->GetComponent<FloatingObject>();
    if (!floater) return;
    // A floater already listed is ignored, otherwise it would get its forces twice per step.
    for (auto& f : _floaters)
        if (f.Get() == floater) return;
    Rigidbody2D* body = other->attachedRigidbody();
    if (!_IntoWaterAudios.empty() && _Type == WaterType::Interaction) {
        const std::string& clip = _IntoWaterAudios[std::size_t(Random::Range(0, int(_IntoWaterAudios.size())))];
        // Volume grows with entry speed: 10 units/s gives 0.5, and 20 or more gives full volume.
        float volume = body ? std::min(1.0f, glm::length(body->velocity()) * 0.05f) : 1.0f;
        PlayAt(clip, volume);
    }
    // Both lists grow together even when body is null, because ApplyFloating pairs them by index.
    _bodies.emplace_back(body);
    _floaters.emplace_back(floater);
}

void Water::OnTriggerExit2D(Collider2D* other) {
    if (!other) return;
    auto* floater = other->gameObject()->GetComponent<FloatingObject>();
    if (!floater) return;
    for (std::size_t j = 0; j < _floaters.size(); ++j)
        if (_floaters[j].Get() == floater) {
            // Erasing the same index from both lists keeps each body paired with its floater.
            _floaters.erase(_floaters.begin() + std::ptrdiff_t(j));
            _bodies.erase(_bodies.begin() + std::ptrdiff_t(j));
            return;
        }
}

void Water::PlayAt(const std::string& clip, float volume) {
    MgrAudio* audio = App::Audio();
    if (!audio || clip.empty()) return;
    GameObject* holder = world().CreateObject("Audio:" + clip, gameObject());
    AudioSource* source = audio->PlayOnObject(holder, clip, false, volume, 1);
    // The holder lives as long as the clip, or goes with no delay when no source was made.
    world().Destroy(holder, source ? float(source->clipLength()) : 0.0f);
}

void Water::Splash(float x, Vec2 velocity) {
    if (!_ready || _Type == WaterType::Animation) return;
    const int n = _nodeCount;
    // With the default scale and limit, 10 units/s becomes 1 and anything above 15 is held at 1.5.
    // _MaxVelocity must not be negative, since std::clamp needs its lower bound first.
    float vx = std::clamp(0.1f * velocity.x * _VelocityScale.x, -0.05f * _MaxVelocity.x, 0.05f * _MaxVelocity.x);
    float vy = std::clamp(0.1f * velocity.y * _VelocityScale.y, -0.05f * _MaxVelocity.y, 0.05f * _MaxVelocity.y);
    const float first = _NodeXs[0], last = _NodeXs[std::size_t(n - 1)];
    if (x < first || x > last) return;
    // Maps x to the nearest node: with 21 nodes from -5 to 5, x = 1.3 gives 12.6 and so node 13.
    int i = std::clamp(Nearest((x - first) / (last - first) * float(n - 1)), 0, n - 1);
    // Vertical speed pushes the node in its own direction, while sideways speed lifts it whichever
    // way the body moves.
    _Velocities[std::size_t(i)] += 0.8f * vy + 0.2f * std::abs(vx);
    if (_Splash.Empty()) return;
    // The surface has already been disturbed by now; the chance decides only on the sound and the
    // spray.
    if (Random::Range(0.0f, 1.0f) >= _SplashRate) return;
    // Serves as sound volume, particle lifetime and lifetime of the effect object. With vx = 0 and
    // vy = 1 it is 4.5; it is never below 0.5.
    float strength = 2 * std::abs(vx) + 0.5f + 4 * std::abs(vy);
    double now = world().GetTime().time;
    // The random gap of 0.15 to 0.3 seconds keeps a body crossing several edges from stacking
    // sounds.
    if (_mesh && _mesh->isVisible() && !_SplashAudios.empty() && now - _lastSplashSound > Random::Range(0.15f, 0.3f)) {
        const std::string& clip = _SplashAudios[std::size_t(Random::Range(0, int(_SplashAudios.size())))];
        PlayAt(clip, std::min(1.0f, strength * 0.5f));
        _lastSplashSound = now;
    }
    MakeSplashEffect(i, vx, vy, strength);
}

void Water::MakeSplashEffect(int node, float vx, float vy, float strength) {
    auto doc = world().FindTemplate(_Splash.path);
    if (!doc) {
        // A missing template is reported once per water, as splashes can come many times a second.
        if (!_reportedSplash) Log::Warning("Water on '" + gameObject()->name() + "': no splash template " + _Splash.path);
        _reportedSplash = true;
        return;
    }
    GameObject* fx = SceneLoader::Instantiate(world(), *doc, gameObject());
    if (!fx) return;
    const std::size_t k = std::size_t(node);
    fx->SetPosition(gameObject()->TransformPoint({_NodeXs[k], _NodeYs[k] - 0.5f, 0}));
    // The spray leans with the body's sideways motion, up to 75 degrees off vertical (the effect
    // emits along its object's up).
    fx->SetEulerAngles({0, 0, -std::clamp(45 * vx, -75.0f, 75.0f)});
    if (auto* ps = fx->GetComponentInChildren<ParticleSystem>()) {
        ps->startColor = _SplashColor;
        float speed = std::abs(2.5f * vy) + 1;
        // Squaring makes hard hits spray much faster: vy = 0 gives 6, vy = 1 gives 17.25.
        ps->startSpeed = speed * speed + 5;
        ps->startLifetime = strength;
        if (_mesh) ps->sortingOrder = _mesh->sortingOrder;
        ps->Play();
    }
    // The same time as startLifetime, so particles emitted at the start can live out their time
    // before the object goes.
    world().Destroy(fx, strength);
}

SKY_REGISTER_COMPONENT(Water);

}  // namespace sky

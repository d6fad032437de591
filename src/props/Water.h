// A body of water drawn as a mesh whose top edge is a row of vertical spring columns ("nodes").
// The surface ripples by itself (idle crests walking along it), is disturbed where bodies cross
// it (reported by one WaterDetector per edge) and carries bodies that have a FloatingObject.
//
// The node arrays, the mesh, the colliders and the detector children are made once by Build()
// when a map is authored (tools/build_water writes them into the scene file); at run time the
// component only reads them and steps the simulation on every physics step. Only a window of
// `_MaxActiveNodes` nodes around the camera is simulated, and nothing while the camera is more
// than half a window beyond either end.
//
// Units: positions and heights are water-local; node velocities are local units per physics step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class FloatingObject;
class MeshRenderer;
class Rigidbody2D;

class Water final : public Component {
    SKY_COMPONENT(Water)
public:
    enum class WaterType : std::int32_t { Animation = 0, Interaction = 1 };
    enum class WaterShape : std::int32_t {
        Rectangle = 0,
        BottomEllipse = 1,
        RightHalfBottomEllipse = 2,
        LeftHalfBottomEllipse = 3,
        TopEllipse = 4
    };

    // Built arrays (n nodes, 2n vertices).
    std::vector<float> _NodeXs, _NodeYs;
    std::vector<Vec3> _Vertices;
    std::vector<float> _Velocities, _Accelerations, _Tops, _Bottoms;
    std::vector<Vec2> _ColliderPoints;  // TopEllipse only

    WaterType _Type = WaterType::Interaction;
    WaterShape _Shape = WaterShape::Rectangle;
    Color surfaceColor{1, 1, 1, 0.5f};  // vertex colour at local height 1 and above
    Color deepColor{0, 0.5f, 0.5f, 1};  // vertex colour at local height 0 and below
    std::string waterMaterial;
    Vec2 _Size{10, 4};                  // width and height, local units
    int _EdgeCount = 20;                // surface edges; nodes = edges + 1
    int _MaxActiveNodes = 200;
    float _Tension = 0.02f;
    float _Damping = 0.04f;
    float _Spread = 0.05f;
    int _IdleWaveNum = 0;               // idle crests over the whole surface
    float _IdleWaveForce = 0;           // push of a crest on its node
    float _IdleWavesSpeed = 0;          // nodes per second
    TemplateRef _Splash;                // splash effect with a particle system
    Color _SplashColor{0, 0, 0, 0};
    float _SplashRate = 0.1f;           // chance that a disturbance makes a splash
    std::vector<std::string> _SplashAudios;
    std::vector<std::string> _IntoWaterAudios;
    Vec2 _VelocityScale{1, 1};
    Vec2 _MaxVelocity{30, 30};
    bool _UseFloatingPhysics = true;
    float _Drag = 0.4f;
    float _AngularDrag = 0.1f;

    static constexpr int kPinnedNodes = 6;    // at each end, held at rest height
    static constexpr int kSpreadPasses = 8;
    static constexpr int kWarmUpSteps = 60;   // Build starts the stored surface in motion

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

    // Authoring: makes the node arrays, mesh, colliders and detector children from the settings.
    void Build();
    // Disturbs the surface at water-local x with a crossing body's velocity (units/s).
    void Splash(float x, Vec2 velocity);

    bool ready() const { return _ready; }
    int nodeCount() const { return _nodeCount; }
    int activeStart() const { return _activeStart; }
    int activeEnd() const { return _activeEnd; }
    std::size_t floatingCount() const { return _bodies.size(); }

    // One physics step's stages, in the order FixedUpdate runs them.
    void UpdateActiveRange();
    void UpdateIdleWaves();
    void UpdateSprings();
    void UpdateMesh();
    void ApplyFloating();

private:
    void Init();
    void InitRanges();
    void PinEnds();
    static void Neighbours(float* v, const float* L, const float* R, int start, int end);
    void RemoveTriggers();
    void PlayAt(const std::string& clip, float volume);
    void MakeSplashEffect(int node, float vx, float vy, float strength);
    Color VertexColor(float y) const;

    bool _ready = false;
    float _gravity = 9.81f;
    std::vector<Ref<Rigidbody2D>> _bodies;  // parallel to _floaters
    std::vector<Ref<FloatingObject>> _floaters;
    Ref<MeshRenderer> _mesh;
    int _nodeCount = 0;
    int _activeStart = 0, _activeEnd = 0;
    float _activeMinX = 0, _activeMaxX = 0;
    float _nodeSpacing = 0;
    double _lastSplashSound = 0;
    float _idlePhase = 0;
    int _lastIdleIndex = -1;
    std::vector<float> _idleForces;
    std::vector<float> _left, _right;  // scratch of UpdateSprings
    Ref<GameObject> _camera;
    bool _reportedSplash = false;
};

template <>
struct EnumNames<Water::WaterType> {
    static constexpr const char* const names[] = {"Animation", "Interaction"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<Water::WaterShape> {
    static constexpr const char* const names[] = {"Rectangle", "BottomEllipse", "RightHalfBottomEllipse",
                                                  "LeftHalfBottomEllipse", "TopEllipse"};
    static constexpr int count = 5;
};

}  // namespace sky

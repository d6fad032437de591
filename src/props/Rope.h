// A rope made of its own child segments (physics bodies hinged together when the map was
// authored). With `UseLineRenderer` it hides the segments' sprites and draws one line through
// them; once its last segment is gone it removes itself.
//
// The authoring fields record how the chain was laid out; the run time does not read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class LineRenderer;

class Rope final : public Component {
    SKY_COMPONENT(Rope)
public:
    enum class RopeSegmentOrder : std::int32_t { RoundRobin = 0, Random = 1 };
    enum class RopeOverflow : std::int32_t { Round = 0, Shrink = 1, Extend = 2 };

    bool UseLineRenderer = false;
    float Width = 0.5f;          // line width, world units; 0 or less means 0.5
    int RenderOrder = 0;
    std::string RopeMaterial;

    // Authoring only.
    std::vector<TemplateRef> SegmentPrefabs;
    RopeSegmentOrder SegmentOrder = RopeSegmentOrder::RoundRobin;
    RopeOverflow Overflow = RopeOverflow::Round;
    bool UseBendLimit = true;
    int BendLimit = 45;          // degrees
    bool HangFirstSegment = false;
    Vec2 FirstConnectionAnchor{0, 0};
    bool HangLastSegment = false;
    Vec2 LastConnectionAnchor{0, 0};
    bool BreakableJoints = false;
    float BreakForce = 100;      // newtons
    float OverlapFactor = 0;
    std::vector<Vec3> Points{{-3, 0, 0}, {3, 0, 0}};
    bool UsePhysics = true;

    static constexpr float kDefaultWidth = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    void SetupLine();
    // The first child segment, or null.
    GameObject* FirstSegment() const;
    const std::vector<Ref<GameObject>>& segments() const { return _segments; }

private:
    void FollowSegments();
    std::vector<Ref<GameObject>> _segments;
    Ref<LineRenderer> _line;
    bool _ready = false;
};

template <>
struct EnumNames<Rope::RopeSegmentOrder> {
    static constexpr const char* const names[] = {"RoundRobin", "Random"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<Rope::RopeOverflow> {
    static constexpr const char* const names[] = {"Round", "Shrink", "Extend"};
    static constexpr int count = 3;
};

}  // namespace sky

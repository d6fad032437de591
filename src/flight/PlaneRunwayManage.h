// The conveyor runway: whenever the plane flies low under the child's control, 20 identical
// segments are laid ahead of it and recycled from behind, so the plane can land anywhere. It is
// parked again once the camera climbs above y 11; parked segments are not simulated. The landing places the decorated end runway.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class GameObject;
class PlayerPlane;
class DinosaurFriend;

class PlaneRunwayManage final : public Component {
    SKY_COMPONENT(PlaneRunwayManage)
public:
    enum class RunwaySide : int { NoRunway = 0, RightRunway = 1, LeftRunway = 2 };

    // Segments 4 units apart; index 0 is the leftmost after every layout.
    std::vector<Ref<GameObject>> runways;
    Ref<GameObject> endRunway;
    Ref<DinosaurFriend> _DF;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Binds the plane; called by the map director once the plane exists.
    void SetPlayer(GameObject* plane);
    // Lays out or parks the runway; ignored when equal to the current side.
    void SetRunway(RunwaySide side);
    RunwaySide GetRunwaySide() const { return _side; }
    // side: the plane's heading sign (+1 right, -1 left).
    void PlaceEndRunway(float side);

    bool placed() const { return _placed; }
    bool raised() const { return _raised; }
    float leadDistance() const { return _leadDistance; }

    static constexpr float kSpacing = 4;       // between segments, world units
    static constexpr float kLaidY = -0.5f;     // world y of a laid segment
    static constexpr float kParkedY = -5;      // world y of a parked segment
    static constexpr float kEndDistance = 36.5f;  // end runway ahead of the plane
    static constexpr float kParkCameraY = 11;  // camera above this parks the runway

private:
    // Segment i's position with only x changed.
    void SetX(std::size_t i, float x);
    float X(std::size_t i) const;
    // Moves the segments that fell behind the plane to the front.
    void Recycle();
    // Hides the laid segments the end runway's strips lie on.
    void HideCoveredSegments();

    RunwaySide _side = RunwaySide::RightRunway;  // so the first SetRunway(NoRunway) takes effect
    Ref<GameObject> _planeTransform;
    Ref<PlayerPlane> _plane;
    float _leadDistance = 0;
    bool _placed = false;
    bool _raised = false;
    Ref<GameObject> _cameraTransform;
};

}  // namespace sky

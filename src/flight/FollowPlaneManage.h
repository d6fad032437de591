// A companion group (a little dinosaur, colourful birds, wild geese) that joins the plane when it
// comes by, follows it with its own sounds and walks home when the plane leaves it behind or flies
// low (at y 5 or below, so it keeps clear of a landing).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class FollowPlaneManage final : public Component {
    SKY_COMPONENT(FollowPlaneManage)
public:
    enum class FollowKind : std::int32_t { Dinosaur = 0, ColourBird = 1, WildGoose = 2 };

    FollowKind _followKind = FollowKind::Dinosaur;
    Ref<GameObject> followPoint;  // what the members chase: under the group idle, under the plane following
    Ref<GameObject> _player;      // the object tagged "Player", found on first need
    Ref<GameObject> vr;           // seen: start following
    Ref<GameObject> vrOut;        // seen: show the group; lost: stop following
    bool isShow = false;
    std::vector<Ref<GameObject>> followItem;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void StartFollowing();
    void ShowGroup();
    void StopFollowing();

    // Invoked by name.
    void WildGooseAudioPlay();
    void ColourBirdAudioPlay();
    void ThisObjectDisapear();

    static constexpr float kLowPlane = 5;      // plane y at or below which the group goes home
    static constexpr float kJoinTime = 1.5f;   // follow point glides to the plane
    static constexpr float kHomeTime = 3;      // follow point glides home
    static constexpr float kVanishDelay = 6;   // out of view this long: the group switches off

private:
    void SendHome();
    void JoinPlane();
};

template <>
struct EnumNames<FollowPlaneManage::FollowKind> {
    static constexpr const char* const names[] = {"Dinosaur", "ColourBird", "WildGoose"};
    static constexpr int count = 3;
};

}  // namespace sky

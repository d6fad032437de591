// A bird trapped in a bobbing bubble. A finger press on the bubble (in any mode), or the plane
// flying in under the child's control, bursts it: the bird cries and flies off, back and forth
// between local x -50 and 50 (it turns when it comes back into view beyond them), flapping
// audibly only while it is on screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class Animator;
class Collider2D;
class SkeletonAnimation;

class BubbleBird final : public Component {
    SKY_COMPONENT(BubbleBird)
public:
    enum class BirdKind : std::int32_t { Bird_1, Bird_2, Bird_3, Bird_4, Bird_5, Bird_6, Bird_7, Bird_8, Bird_9 };

    BirdKind _BirdKind = BirdKind::Bird_1;
    Ref<GameObject> birdGo;        // moved when free; its local scale x (+1/-1) is its facing
    Ref<SkeletonAnimation> _SA;
    std::string flyName = "fly";
    Ref<GameObject> birdVR;        // visibility probe
    Ref<GameObject> bubbleGo;      // trigger collider and bobbing position tween
    Ref<Animator> popAnim;
    bool _released = false;
    float _velocity = 0;           // signed, units/s
    float flySpeed = 5;            // units/s

    static constexpr float kTurnX = 50;  // local x beyond which a returning bird turns round

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;

    void Release();
    // The bird's cry and wing-beat sound names.
    std::string CryName() const;
    std::string WingName() const;

private:
    void OnBirdVisible();
    void OnBirdInvisible();
    void StartWing();
};

template <>
struct EnumNames<BubbleBird::BirdKind> {
    static constexpr const char* const names[] = {"Bird_1", "Bird_2", "Bird_3", "Bird_4", "Bird_5",
                                                  "Bird_6", "Bird_7", "Bird_8", "Bird_9"};
    static constexpr int count = 9;
};

}  // namespace sky

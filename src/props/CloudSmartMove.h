// A cloud that keeps itself around the camera: it drifts at a random speed and, once it is more
// than half the move width to one side of the camera, comes back on the other side at a new
// height, speed and size, three times in ten only after a 3 s gap.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class SpriteRenderer;

class CloudSmartMove final : public Component {
    SKY_COMPONENT(CloudSmartMove)
public:
    static constexpr float kGapSeconds = 3;
    static constexpr float kGapChance = 0.7f;  // a draw above it leaves a gap

    float _MoveWidth = 80;   // units at a 4:3 screen; scaled by the camera's aspect at start
    float _MinSpeed = 0.1f;  // units per second
    float _MaxSpeed = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void ReshowLeft() { Reshow(-1); }
    void ReshowRight() { Reshow(1); }
    bool hidden() const { return _hidden; }
    float speed() const { return _speed; }
    float verticalOffset() const { return _offsetY; }

private:
    // Puts the cloud half the move width to the given side of the camera, with new looks.
    void Place(int side);
    void Reshow(int side);
    void Wrap(int side);
    float _speed = 0;
    Ref<GameObject> _camera;
    float _offsetY = 0;
    float authoredWidth_ = 80;  // _MoveWidth as authored, before the screen's shape
    bool _hidden = false;
    Ref<SpriteRenderer> _sprite;
};

}  // namespace sky

/*
 * Drifts a cloud in fixed steps and compares its world x with the main camera's. Once it is too
 * far to one side, Wrap has Place put it on the other, and may hide it until a delayed Reshow
 * places it again. While _hidden is set, FixedUpdate does nothing, so no second wrap can start
 * during a gap.
 */
#include "props/CloudSmartMove.h"

#include "core/App.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "props/PassengerPlane.h"

namespace sky {

void CloudSmartMove::Fields(FieldVisitor& v) {
    v.Field("_MoveWidth", _MoveWidth, {0, 1e6f, "units"});
    v.Field("_MinSpeed", _MinSpeed, {-100, 100, "units/s"});
    v.Field("_MaxSpeed", _MaxSpeed, {-100, 100, "units/s"});
}

void CloudSmartMove::Start() {
    _sprite = GetComponent<SpriteRenderer>();
    _speed = Random::Range(_MinSpeed, _MaxSpeed);
    Camera* cam = Camera::main();
    if (cam) _camera = cam->gameObject();
    // Drawn once and kept; Place adds it to the camera's height at that moment.
    _offsetY = Random::Range(-6.0f, 11.0f);
    authoredWidth_ = _MoveWidth;
    Detection::LayOut(*this, {}, [this] {
        Camera* c = Camera::main();
        // Works from authoredWidth_ so that repeated runs cannot compound the scaling. A width of
        // 80 at 16:9 becomes about 106.7.
        _MoveWidth = authoredWidth_ / 1.3333334f * (c ? c->aspect() : 4.0f / 3.0f);
    });
}

void CloudSmartMove::FixedUpdate() {
    if (_hidden || !_camera) return;
    GameObject* self = gameObject();
    MoveAlongOwnX(self, world().GetTime().fixedDeltaTime * _speed);
    float dx = self->position().x - _camera->position().x;
    // With a width of 80, a cloud 41 units to the right comes back 40 to the left. Place lands it
    // exactly on the limit, and the strict comparison leaves it there. The second branch serves
    // clouds with negative speed.
    if (dx > _MoveWidth / 2) Wrap(-1);
    else if (-dx > _MoveWidth / 2) Wrap(1);
}

void CloudSmartMove::Place(int side) {
    if (!_camera) return;
    Vec3 c = _camera->position();
    GameObject* self = gameObject();
    self->SetPosition(Vec3(c.x + float(side) * _MoveWidth / 2, c.y + _offsetY, self->position().z));
    _speed = Random::Range(_MinSpeed, _MaxSpeed);
    self->SetLocalScale(Vec3(1, 1, 1) * Random::Range(0.8f, 1.2f));
}

void CloudSmartMove::Wrap(int side) {
    Place(side);
    // A draw of 0.65 shows the cloud at once, 0.85 leaves a gap.
    if (Random::Value() <= kGapChance) return;
    _hidden = true;
    if (SpriteRenderer* s = _sprite.Get()) s->SetEnabled(false);
    auto* tool = App::Tool();
    if (!tool) return;
    // The cloud may be destroyed before the delay ends, so the callback tests a Ref.
    Ref<CloudSmartMove> self(this);
    tool->DelayCall(kGapSeconds, [self, side] {
        if (self) self->Reshow(side);
    });
}

void CloudSmartMove::Reshow(int side) {
    _hidden = false;
    if (SpriteRenderer* s = _sprite.Get()) s->SetEnabled(true);
    // Placed a second time because the camera may have moved during the gap.
    Place(side);
}

SKY_REGISTER_COMPONENT(CloudSmartMove, .Method("ReshowLeft", &CloudSmartMove::ReshowLeft)
                                           .Method("ReshowRight", &CloudSmartMove::ReshowRight));

}  // namespace sky

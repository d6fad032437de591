/*
 * Wires the bubble's press and trigger events and the bird's visibility events in Awake, then
 * waits for a one-way change from trapped to free. Release makes that change by setting _released
 * and a signed _velocity, which FixedUpdate turns into movement. The visibility callbacks switch
 * the skeleton and the wing loop on and off, and turn a freed bird that has flown too far.
 */
#include "props/BubbleBird.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/relays/Collider2DEvent.h"
#include "core/relays/VisibleEvent.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlayerPlane.h"
#include "props/AuthoringCheck.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/TweenPosition.h"
#include "ui/UIEventListener.h"

namespace sky {

namespace {
struct BirdSounds {
    const char* cry;
    bool numberedCry;  // cry followed by 1..3
    const char* wing;
};
// Indexed by the numeric value of BirdKind, so the rows must stay in enum order, one for each
// kind.
constexpr BirdSounds kSounds[] = {
    {"yellowbird", false, "radbird_fly"},       {"whitebird_cry", false, "whitebird_wing"},
    {"radbird_cry", true, "radbird_fly"},       {"yellowbird", false, "yellowbird_wing"},
    {"radbird_cry", true, "radbird_fly"},       {"colour_birdcry", false, "colour_birdfly"},
    {"littlebird_cry", false, "colour_birdfly"}, {"whitebird_cry", false, "whitebird_wing"},
    {"radbird_cry", true, "radbird_fly"},
};
// Clamps the kind to the table, so an authored value of 12 reads the last row and -1 the first.
const BirdSounds& SoundsOf(BubbleBird::BirdKind kind) {
    int i = std::clamp(int(kind), 0, int(std::size(kSounds)) - 1);
    return kSounds[i];
}
}  // namespace

void BubbleBird::Fields(FieldVisitor& v) {
    v.Field("_BirdKind", _BirdKind);
    v.Field("birdGo", birdGo);
    v.Field("_SA", _SA);
    v.Field("flyName", flyName);
    v.Field("birdVR", birdVR);
    v.Field("bubbleGo", bubbleGo);
    v.Field("popAnim", popAnim);
    v.Field("flySpeed", flySpeed, {0, 1000, "units/s"});
}

// Numbered cries are drawn anew on each call (the upper bound 4 is excluded), so two calls may
// return different names.
std::string BubbleBird::CryName() const {
    const BirdSounds& s = SoundsOf(_BirdKind);
    return s.numberedCry ? std::string(s.cry) + std::to_string(Random::Range(1, 4)) : std::string(s.cry);
}

// Gives the same name for the same kind, which lets OnBirdInvisible stop the very loop that
// StartWing began.
std::string BubbleBird::WingName() const { return SoundsOf(_BirdKind).wing; }

void BubbleBird::Awake() {
    if (!CheckAuthored(*this, birdGo && _SA && birdVR && bubbleGo, "birdGo, _SA, birdVR and bubbleGo must all be set"))
        return;
    // Held off here so that the pop does not play until Release enables it; popAnim is optional,
    // unlike the four references checked above.
    if (popAnim) popAnim->SetEnabled(false);
    // The handlers hold a Ref and test it, because an event may arrive after the bird is gone.
    Ref<BubbleBird> self(this);
    VisibleEvent* probe = VisibleEvent::Get(birdVR.Get());
    probe->Event_BecameVisible.Add([self] { if (self) self->OnBirdVisible(); }, this);
    probe->Event_BecameInvisible.Add([self] { if (self) self->OnBirdInvisible(); }, this);
    UIEventListener::Get(bubbleGo.Get())->onPress.Add([self](GameObject*, bool down) {
        if (self && down && !self->_released) self->Release();
    }, this);
    Collider2DEvent::Get(bubbleGo.Get())->Event_TriggerEnter2D.Add([self](GameObject*, Collider2D* other) {
        if (!self || self->_released || !other || !other->gameObject()->CompareTag("Player")) return;
        auto* plane = other->gameObject()->GetComponentInParent<PlayerPlane>();
        if (plane && plane->GetControlMode() == PlayerPlane::ControlMode::PlayerControl) self->Release();
    }, this);
}

void BubbleBird::Release() {
    if (_released || !birdGo || !_SA) return;
    if (DinosaurPilot* pilot = DinosaurPilot::Instance(world())) pilot->ReactJoyful();
    if (bubbleGo) {
        // The burst bubble must stop taking hits and stop bobbing while its pop plays.
        if (auto* c = bubbleGo->GetComponent<Collider2D>()) c->SetEnabled(false);
        if (auto* bob = bubbleGo->GetComponent<TweenPosition>()) bob->SetEnabled(false);
    }
    if (popAnim) popAnim->SetEnabled(true);
    MgrAudio* audio = App::Audio();
    if (audio) audio->PlayOnce("bubble_break" + std::to_string(Random::Range(1, 4)), 1, 1);
    _released = true;
    // FixedUpdate's offset ignores scale, so the facing has to go into the sign: speed 5 with
    // scale x -1 gives -5.
    _velocity = flySpeed * birdGo->localScale().x;
    _SA->timeScale = 1.5f;
    // Setting the same animation again would restart it, so a bird already playing flyName just
    // goes on faster.
    if (_SA->AnimationName() != flyName) _SA->SetAnimation(0, flyName, true);
    if (audio) audio->PlayTracked(CryName(), false, 1, 1);
    StartWing();
}

void BubbleBird::StartWing() {
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked(WingName(), true, 1, 1);
}

// Runs whether or not the bird is on screen, which is how it gets beyond the turning point. The
// step follows the bird's own rotated x axis: at 5 units/s and a 0.02 s step it is 0.1 units.
void BubbleBird::FixedUpdate() {
    if (!_released || !birdGo) return;
    float dx = _velocity * world().GetTime().fixedDeltaTime;
    birdGo->SetLocalPosition(birdGo->localPosition() + birdGo->localRotation() * Vec3(dx, 0, 0));
}

void BubbleBird::OnBirdVisible() {
    if (_SA) {
        _SA->gameObject()->SetActive(true);
        _SA->SetEnabled(true);
    }
    // A trapped bird just gets its animation back; turning and wing sound are for a freed one.
    if (!_released || !birdGo) return;
    float x = birdGo->localPosition().x;
    // At x = 60 the bird gets velocity -5 and faces left; at x = 20 it keeps its course. Velocity
    // and scale must change together or it would fly backwards.
    if (x > kTurnX) {
        _velocity = -flySpeed;
        birdGo->SetLocalScale({-1, 1, 1});
    } else if (x < -kTurnX) {
        _velocity = flySpeed;
        birdGo->SetLocalScale({1, 1, 1});
    }
    StartWing();
}

void BubbleBird::OnBirdInvisible() {
    if (_SA) _SA->SetEnabled(false);
    if (MgrAudio* audio = App::Audio()) audio->StopTracked(WingName());
}

SKY_REGISTER_COMPONENT(BubbleBird);

}  // namespace sky

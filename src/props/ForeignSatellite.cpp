/*
 * Moves a satellite through three states: Idle, BeHit while it is pushed off, and Back while it
 * returns. React sets the push target and schedules StartReturn; FixedUpdate does the moving and
 * ends the cycle by arming the prop again. Appear puts everything back at home, whatever state it
 * was in. The skeleton animations run beside this and do not steer it.
 */
#include "props/ForeignSatellite.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void ForeignSatellite::Fields(FieldVisitor& v) {
    v.Field("_SatelliteKind", _SatelliteKind);
    v.Field("_SA", _SA);
    v.Field("_hiSA", _hiSA);
    v.Field("satelliteObj", satelliteObj);
    PropReaction::Fields(v);
}

void ForeignSatellite::Begin() {
    if (vr) {
        Vec3 p = vr->position();
        _home = Vec2(p.x, p.y);
    }
}

void ForeignSatellite::Appear() {
    // Once only, since hooking the events again at a later appearance could double the sounds.
    if (_appearCount == 0) {
        if (_SA) _SA->gameObject()->SetActive(true);
        if (_hiSA) _hiSA->gameObject()->SetActive(true);
        Delay(0.1f, [this] { RegisterSkeletonEvents(); });
        ++_appearCount;
    }
    gameObject()->SetActive(true);
    if (vr) {
        Vec3 p = vr->position();
        _home = Vec2(p.x, p.y);
    }
    gameObject()->SetPosition(Vec3(_home, 0));
    Arm();
    _state = SatelliteState::Idle;
    std::string body = _SA ? _SA->AnimationName() : "";
    // "3-2" and "5" are the loops in which the two reactions end; from there the body returns to
    // "1", the one animation from which React starts a new reaction.
    if (_SatelliteKind == SatelliteKind::HaveDinosaur && body == "3-2") {
        Set(_SA, "1", true);
        if (_hiSA) _hiSA->SetAnimation(0, "idle2", false);
    } else if (_SatelliteKind == SatelliteKind::HaveForeign && body == "5") {
        Set(_SA, "1", true);
    }
    if (!_plane) _plane = FindPlane();
}

void ForeignSatellite::RegisterSkeletonEvents() {
    HookEvents(_SA, [](const SkeletonEvent& e) {
        if (e.name == "show") OneShot("aliendino_appear");
        else if (e.name == "tiao") OneShot(Numbered("aline_appear", 1, 2));
    });
    HookEvents(_hiSA, [](const SkeletonEvent& e) {
        if (e.name == "hi") OneShot(Numbered("dino_hi", 1, 3));
    });
}

void ForeignSatellite::React(Collider2D* other) {
    if (auto* audio = App::Audio()) audio->PlayRandom({"hit_satellite1", "hit_satellite2"}, false);
    PilotSurprised();
    _state = SatelliteState::BeHit;
    Vec3 self = gameObject()->position();
    GameObject* plane = _plane ? _plane.Get() : other->gameObject();
    Vec3 p = plane->position();
    Vec2 d(p.x - self.x, p.y - self.y);
    // Normalizing a zero vector gives no valid direction, so a plane right on top of the satellite
    // pushes as if it were to the left.
    _pushDir = glm::length(d) > 1e-5f ? glm::normalize(d) : Vec2(-1, 0);
    // Measured from home, not from the present position: with home at (0, 0) and the plane
    // straight to the left, the target is (13, 0).
    _pushTarget = _home - kPushDistance * _pushDir;
    Delay(kReturnDelay, [this] { StartReturn(); });
    std::string body = _SA ? _SA->AnimationName() : "";
    // The push above happens anyway; just the animation is left out if the body is not in its
    // waiting loop.
    if (body != "1") return;
    if (_SatelliteKind == SatelliteKind::HaveDinosaur) {
        Set(_SA, "2", false);
        Queue(_SA, "3-2", true);
        Delay(2.6f, [this] { WaveAgain(); });
    } else if (_SatelliteKind == SatelliteKind::HaveForeign) {
        Set(_SA, "2", false);
        Queue(_SA, "3", false);
        Queue(_SA, "4", false);
        Queue(_SA, "5", true);
    }
}

void ForeignSatellite::StartReturn() { _state = SatelliteState::Back; }

void ForeignSatellite::WaveAgain() {
    if (_hiSA) _hiSA->SetAnimation(0, "idle1", false);
}

void ForeignSatellite::FixedUpdate() {
    float dt = world().GetTime().fixedDeltaTime;
    Vec3 p = gameObject()->position();
    Vec2 at(p.x, p.y);
    if (_state == SatelliteState::BeHit) {
        // Covers a share of the remaining distance, so it starts fast and slows down. With a 0.02
        // s step that is 4%, 0.52 of the first 13 units, and after 3 s about 0.03 are left.
        at = glm::mix(at, _pushTarget, 2 * dt);
        gameObject()->SetPosition(Vec3(at, 0));
    } else if (_state == SatelliteState::Back) {
        Vec2 to = _home - at;
        float len = glm::length(to);
        float step = kBackSpeed * dt;
        // Snapping on the last step prevents overshoot, and also a division by zero when the
        // satellite is already home.
        at = len <= step ? _home : at + to / len * step;
        gameObject()->SetPosition(Vec3(at, 0));
        // Ends the return within 0.5 units of home; the satellite rests there until it is hit or
        // Appear recentres it.
        if (glm::length(_home - at) < kHomeRadius) {
            Arm();
            _state = SatelliteState::Idle;
        }
    }
}

SKY_REGISTER_COMPONENT(ForeignSatellite, .Method("StartReturn", &ForeignSatellite::StartReturn)
                                             .Method("WaveAgain", &ForeignSatellite::WaveAgain));

}  // namespace sky

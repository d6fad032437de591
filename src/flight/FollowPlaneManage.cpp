/*
 * Two visibility probes drive the group: the outer one shows it and later sends it away, the inner
 * one makes it follow. Following is a matter of parenting. The follow point hangs under the player
 * or under the group and a tween brings it to local zero, so its parent doubles as the record of
 * where it is bound. While isShow is set, Update swaps that parent by the player's height.
 * Switching the group off is a delayed call by name, which a new sighting cancels.
 */
#include "flight/FollowPlaneManage.h"

#include <string>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/helpers/MyTween.h"
#include "core/relays/VisibleEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/core/World.h"

namespace sky {

void FollowPlaneManage::Fields(FieldVisitor& v) {
    v.Field("_followKind", _followKind);
    v.Field("followPoint", followPoint);
    v.Field("_player", _player);
    v.Field("vr", vr);
    v.Field("vrOut", vrOut);
    v.Field("isShow", isShow);
    v.Field("followItem", followItem);
}

void FollowPlaneManage::Start() {
    Ref<FollowPlaneManage> self(this);
    if (vrOut) {
        // The outer probe stays live while the group is switched off.
        vrOut->SetParent(gameObject()->parent(), true);
        // With no renderer, or one not in view yet, the group starts switched off, and the outer
        // probe's visible event brings it back through ShowGroup.
        Renderer* r = vrOut->GetComponent<Renderer>();
        if (!r || !r->isVisible()) gameObject()->SetActive(false);
        VisibleEvent* out = VisibleEvent::Get(vrOut);
        // The handlers hold a Ref and test it when the event fires, so they do nothing once it
        // reads as null.
        out->Event_BecameVisible.Add([self] { if (self) self->ShowGroup(); }, this);
        out->Event_BecameInvisible.Add([self] { if (self) self->StopFollowing(); }, this);
    }
    if (vr) VisibleEvent::Get(vr)->Event_BecameVisible.Add([self] { if (self) self->StartFollowing(); }, this);
}

void FollowPlaneManage::JoinPlane() {
    if (!followPoint || !_player) return;
    followPoint->SetParent(_player, true);
    followPoint->SetLocalRotation(Quat(1, 0, 0, 0));
    MyTween::MoveTo(followPoint, kJoinTime, Vec3(0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
}

void FollowPlaneManage::SendHome() {
    if (!followPoint) return;
    followPoint->SetParent(gameObject(), true);
    MyTween::MoveTo(followPoint, kHomeTime, Vec3(0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
}

void FollowPlaneManage::StartFollowing() {
    // Without a player the method ends here, before a pending switch-off is cancelled.
    if (!_player) _player.Reset(world().FindWithTag("Player"));
    if (!_player) return;
    // A switch-off left over from StopFollowing would hide the group while it follows.
    CancelInvoke("ThisObjectDisapear");
    JoinPlane();
    isShow = true;
    MgrAudio* audio = App::Audio();
    // The follow point and isShow are already set, so without audio the group still follows, just
    // silently.
    if (!audio) return;
    switch (_followKind) {
    case FollowKind::Dinosaur:
        audio->PlayOnce("alinedino_come", 1, 1);
        audio->StopTracked("alinedino_run");
        audio->StopTracked("alinedino_walk");
        break;
    case FollowKind::ColourBird:
        audio->PlayTracked("bird_appear", false, 1, 1);
        // Cancelled first, so a second sighting does not leave two repeating calls running.
        CancelInvoke("ColourBirdAudioPlay");
        InvokeRepeating("ColourBirdAudioPlay", 2, 4);
        break;
    case FollowKind::WildGoose:
        audio->PlayTracked("waterfowl_fly", true, 1, 1);
        CancelInvoke("WildGooseAudioPlay");
        InvokeRepeating("WildGooseAudioPlay", 1, 4);
        break;
    }
}

void FollowPlaneManage::ShowGroup() {
    CancelInvoke("ThisObjectDisapear");
    gameObject()->SetActive(true);
    for (auto& member : followItem)
        if (member) member->SetActive(true);
}

void FollowPlaneManage::StopFollowing() {
    // Cleared before the trip home, or Update would see the point under the group and send it back
    // to a high-flying player. The group stays active for 6 seconds, long enough for the 3-second
    // glide to finish.
    isShow = false;
    SendHome();
    Invoke("ThisObjectDisapear", kVanishDelay);
    MgrAudio* audio = App::Audio();
    switch (_followKind) {
    case FollowKind::Dinosaur:
        if (MgrTool* tool = App::Tool())
            tool->DelayCall(0.4f, [] {
                // Audio is fetched again when the delay ends, so the call relies neither on this
                // group nor on the pointer taken below.
                if (MgrAudio* a = App::Audio()) a->PlayOnce("alinedino_leave", 1, 1);
            });
        if (audio) {
            audio->StopTracked("alinedino_run");
            audio->StopTracked("alinedino_walk");
        }
        break;
    case FollowKind::ColourBird:
        CancelInvoke("ColourBirdAudioPlay");
        break;
    case FollowKind::WildGoose:
        if (audio) audio->StopTracked("waterfowl_fly");
        CancelInvoke("WildGooseAudioPlay");
        break;
    }
}

void FollowPlaneManage::Update() {
    if (!isShow || !_player || !followPoint) return;
    // Testing the parent starts one tween per crossing of the height instead of a new one each
    // frame.
    const bool home = followPoint->parent() == gameObject();
    if (_player->position().y <= kLowPlane) {
        if (!home) SendHome();
    } else if (home) {
        JoinPlane();
    }
}

void FollowPlaneManage::WildGooseAudioPlay() {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("waterfowl_cry" + std::to_string(Random::Range(1, 4)), 1, 1);
}

void FollowPlaneManage::ColourBirdAudioPlay() {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("bird_follow" + std::to_string(Random::Range(1, 4)), 1, 1);
}

void FollowPlaneManage::ThisObjectDisapear() { gameObject()->SetActive(false); }

// These strings must match the names given to Invoke, InvokeRepeating and CancelInvoke.
SKY_REGISTER_COMPONENT(FollowPlaneManage, .Method("WildGooseAudioPlay", &FollowPlaneManage::WildGooseAudioPlay)
                                              .Method("ColourBirdAudioPlay", &FollowPlaneManage::ColourBirdAudioPlay)
                                              .Method("ThisObjectDisapear", &FollowPlaneManage::ThisObjectDisapear));

}  // namespace sky

/*
 * Plays a cheer with an optional call sound on a named repeating timer, which HappyAnimPlay itself
 * stops by counting its runs.
 */
#include "flight/DinosaurFriend.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void DinosaurFriend::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    v.Field("idleName", idleName);
    v.Field("happyName", happyName);
    v.Field("dinosaurCallName", dinosaurCallName);
}

void DinosaurFriend::StartCheering() { InvokeRepeating("HappyAnimPlay", 4.75f, 3); }

void DinosaurFriend::HappyAnimPlay() {
    if (!dinosaurCallName.empty())
        if (MgrAudio* audio = App::Audio()) audio->PlayTracked(dinosaurCallName, false, 1, 1);
    if (_SA) {
        _SA->SetAnimation(0, happyName, false);
        _SA->AddAnimation(0, idleName, true, 0);
    }
    ++_cheerCount;
    // The count is not reset, so the second run cancels the timer, and a later StartCheering would
    // give a single cheer.
    if (_cheerCount > 1) CancelInvoke("HappyAnimPlay");
}

SKY_REGISTER_COMPONENT(DinosaurFriend, .Method("HappyAnimPlay", &DinosaurFriend::HappyAnimPlay));

}  // namespace sky

/*
 * Subscribes to the object's VisibleEvent relay, which Get adds when there is none; a sound that
 * does not loop is not stopped when the object goes out of sight.
 */
#include "core/helpers/VisualAudioPlay.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/relays/VisibleEvent.h"

namespace sky {

void VisualAudioPlay::Start() {
    VisibleEvent* relay = VisibleEvent::Get(gameObject());
    relay->Event_BecameVisible.Add([this] {
        if (MgrAudio* a = App::Audio()) a->PlayTracked(audioName, isLoop, 1, 1);
    }, this);
    relay->Event_BecameInvisible.Add([this] {
        if (!isLoop) return;
        if (MgrAudio* a = App::Audio()) a->StopTracked(audioName);
    }, this);
}

SKY_REGISTER_COMPONENT(VisualAudioPlay);

}  // namespace sky

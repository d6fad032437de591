/*
 * Plays a greeting and leaves for the title by one of two ways: a timer, or a press that OnOverlay
 * polls for once AllowSkip has run. Both go through GoToTitle, which stops the greeting before it
 * asks for the level.
 */
#include "menus/Logo.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "engine/platform/Input.h"

namespace sky {

void Logo::Start() {
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("welcome", false, 1, 1);
    Invoke("GoToTitle", kStay);
    if (MgrTool* tool = App::Tool())
        tool->DelayCall(kSkipAfter, [self = Ref<Logo>(this)] {
            if (self) self->AllowSkip();
        });
}

void Logo::GoToTitle() {
    if (MgrAudio* audio = App::Audio()) audio->StopTracked("welcome");
    if (MgrLevel* level = App::Level()) level->LoadLevel("title", 0, LoadMode::StreamFadeAsync);
}

void Logo::OnOverlay() {
    if (!_skipAllowed) return;
    auto* input = world().GetSystem<Input>();
    if (!input) return;
    bool pressed = input->GetMouseButtonDown();
    // A mouse press skips the key scan, and the first key found ends it.
    for (int k = 0; k < int(Key::Count) && !pressed; ++k) pressed = input->GetKeyDown(Key(k));
    if (pressed) GoToTitle();
}

SKY_REGISTER_COMPONENT(Logo, .Method("GoToTitle", &Logo::GoToTitle).Method("AllowSkip", &Logo::AllowSkip));

}  // namespace sky

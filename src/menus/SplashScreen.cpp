/*
 * Runs one timed routine from Start: sounds with a pause after each, then the logo's move, then
 * the request for the next scene. A missing manager or logo skips only its own step, and the waits
 * stay the same.
 */
#include "menus/SplashScreen.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "engine/core/GameObject.h"
#include "ui/TweenPosition.h"

namespace sky {

void SplashScreen::Fields(FieldVisitor& v) { v.Field("_Quorvane", _Quorvane); }

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
    // Jingle, then the pause before the next; they are allowed to overlap.
    static constexpr struct {
        const char* sound;
        double wait;
    } kSteps[] = {{"quorvane_idea", 0.7}, {"quorvane_aha", 0.6}, {"quorvane_water", 0.5},
                  {"quorvane_new_brand", 1.5}, {"quorvane_end", 0.3}};
    // The waits add up to 0.7 + 0.6 + 0.5 + 1.5 + 0.3 = 3.6 s before the logo moves.
    for (const auto& step : kSteps) {
        if (MgrAudio* audio = App::Audio()) audio->PlayTracked(step.sound, false, 1, 1);
        co_await WaitSeconds(step.wait);
    }
    if (GameObject* logo = _Quorvane.Get()) {
        Vec3 p = logo->position();
        TweenPosition::Begin(logo, 0.5f, Vec3(p.x, p.y - 15, p.z), true);
    }
    // As long as the tween, so the logo can finish its drop before the load is requested.
    co_await WaitSeconds(0.5);
    if (MgrLevel* level = App::Level()) level->LoadLevel("logo", 0.1f, LoadMode::StreamAsync);
}

SKY_REGISTER_COMPONENT(SplashScreen);

}  // namespace sky

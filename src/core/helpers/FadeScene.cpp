/*
 * Keeps one fade component per world and steps its alpha on each overlay pass. FadeIn and FadeOut
 * only set the starting alpha and the direction through Begin; OnOverlay does the moving and the
 * drawing.
 */
#include "core/helpers/FadeScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Overlay.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"

namespace sky {

namespace {
struct WorldFade final : WorldSystem {
    Ref<FadeScene> fade;
};
}  // namespace

FadeScene* FadeScene::Instance() {
    World* world = World::Current();
    if (!world) return nullptr;
    // The Ref sits in a world system, so a new fade object is made only while this world's Ref is
    // empty.
    Ref<FadeScene>& fade = world->SystemOf<WorldFade>().fade;
    if (!fade) fade.Reset(world->CreateObject("Fade Scene")->AddComponent<FadeScene>());
    return fade.Get();
}

void FadeScene::FadeIn() {
    if (FadeScene* f = Instance()) f->Begin(0, +1);
}

void FadeScene::FadeOut() {
    if (FadeScene* f = Instance()) f->Begin(1, -1);
}

void FadeScene::Begin(float startAlpha, float dir) {
    world().DontDestroyOnLoad(gameObject());
    color = {1, 1, 1, startAlpha};
    direction = dir;
}

void FadeScene::OnOverlay() {
    // With 0.1 s passes a FadeIn goes 0, 0.3, 0.6, 0.9, then the clamp holds it at 1.
    color.a = Clamp01(color.a + direction * kSpeed * world().GetTime().deltaTime);
    if (color.a <= 0) return;
    auto* platform = world().GetSystem<Platform>();
    float w = platform ? float(platform->screenWidth) : 1280.0f;
    float h = platform ? float(platform->screenHeight) : 720.0f;
    Overlay::FillRect(0, 0, w, h, color);
}

SKY_REGISTER_COMPONENT(FadeScene);

}  // namespace sky

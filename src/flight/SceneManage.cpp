/*
 * Takes a map from loading to the return to the title. Start begins the music and asks for the
 * plane, and OnPlaneLoaded connects the arrived plane to the camera, the runways and the landing
 * event before it opens the start prompt. From then on either a press on the prompt or a tap seen
 * by Update leads to StartFlight, with _ready and _started as the gate. The plane's landing event
 * later places the end runway, starts the end card sequence and switches the music from following
 * altitude to fading out.
 */
#include "flight/SceneManage.h"

#include <algorithm>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrPrefab.h"
#include "core/MgrScene.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/FadeScene.h"
#include "core/helpers/MyData.h"
#include "core/helpers/MyTween.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "flight/Camera2DFollow.h"
#include "flight/PlaneRunwayManage.h"
#include "flight/PlayerPlane.h"
#include "ui/UIEventListener.h"
#include "ui/UIEventSystem.h"

namespace sky {

bool SceneManage::bgmASEnd = false;

namespace {
// Plane templates live in "Prefabs/Plane/"; the selection screen may store the bare name.
constexpr const char* kPlaneFolder = "Plane/";
constexpr const char* kDefaultPlane = "playerplane_b";

// Does nothing for a null object or one without a Collider2D, so callers can pass optional fields
// unchecked.
void SetColliderEnabled(GameObject* object, bool on) {
    if (!object) return;
    if (auto* c = object->GetComponent<Collider2D>()) c->SetEnabled(on);
}
}  // namespace

void SceneManage::Fields(FieldVisitor& v) {
    v.Field("planeSpawn", planeSpawn);
    v.Field("_camera2DFollow", _camera2DFollow);
    v.Field("guideButton", guideButton);
    v.Field("startRunway", startRunway);
    v.Field("_planeRunwayManage", _planeRunwayManage);
    v.Field("endPhotoGround", endPhotoGround);
    v.Field("endPhoto", endPhoto);
    v.Field("endWhite", endWhite);
    v.Field("photos", photos);
    v.Field("_mS_EXP", _mS_EXP);
    v.Field("_Name", _Name);
    v.Field("grounds", grounds);
}

void SceneManage::Start() {
    // The flag is static and outlives the scene, so without this reset the next map's music would
    // start fading on its first frame.
    bgmASEnd = false;
    if (MgrAudio* audio = App::Audio()) {
        AudioSource* music = _Name == "End_E01" ? audio->PlayTracked("bgm_china", true, 0.6f, 1)
                                                : audio->PlayTracked("bgm_1_5", true, 1, 1);
        _bgmSource.Reset(music);
    }
    _bgmVolume = kBgmVolume;

    // Launched straight into a map (no selection screens), fly the default plane.
    const MyData& chosen = MyData::Of(world());
    std::string name = chosen.planeName.empty() ? kDefaultPlane : chosen.planeName;
    // A bare "playerplane_b" becomes "Plane/playerplane_b", while a name that already holds a
    // slash is used as it stands.
    if (name.find('/') == std::string::npos) name = kPlaneFolder + name;
    Ref<SceneManage> self(this);
    if (MgrPrefab* prefab = App::Prefab())
        prefab->Spawn(nullptr, name, [self](GameObject* plane) {
            // The plane may arrive after this component is gone, so the callback goes through a
            // Ref instead of using this directly.
            if (self && plane) self->OnPlaneLoaded(plane);
        }, PrefabSource::Auto);
}

void SceneManage::OnPlaneLoaded(GameObject* plane) {
    _planeObject.Reset(plane);
    if (planeSpawn) plane->SetPosition(planeSpawn->position());
    FadeScene::FadeOut();
    StartRoutine(RevealGrounds());
    if (_camera2DFollow) _camera2DFollow->SetTarget(plane);
    if (_planeRunwayManage) _planeRunwayManage->SetPlayer(plane);
    // The choice is used up here, so a later map entered without a new selection falls back to the
    // default plane.
    MyData::Of(world()).planeName.clear();
    MyData::Of(world()).mapName.clear();
    if (auto* player = plane->GetComponent<PlayerPlane>())
        player->onLanding.Add([this](PlayerPlane& p, PlayerPlane::LandingStage stage, float side) {
            OnLanding(p, stage, side);
        }, this);
    SetupGuide();
    // Set last, because both ways of starting the flight test it and need the plane and its
    // landing handler in place.
    _ready = true;
}

void SceneManage::OnLanding(PlayerPlane& plane, PlayerPlane::LandingStage stage, float side) {
    switch (stage) {
        case PlayerPlane::LandingStage::RunwayDue:
            if (_planeRunwayManage) _planeRunwayManage->PlaceEndRunway(side);
            plane.StartRoutine(EndSequence());
            break;
        case PlayerPlane::LandingStage::EngineStopped:
            bgmASEnd = true;
            break;
    }
}

Routine SceneManage::RevealGrounds() {
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        // The wait comes before each piece, so the third appears after about 0.3 seconds. An empty
        // slot still takes its turn.
        co_await WaitSeconds(0.1);
        if (grounds[i]) grounds[i]->SetActive(true);
    }
}

void SceneManage::SetupGuide() {
    GameObject* guide = guideButton;
    if (!guide) return;
    // Placed against the right edge of the view as the camera stands now; laid out again for
    // another screen size, it keeps to that place as if the camera had not moved since.
    Camera* startCam = Camera::main();
    const float camAtStart = startCam ? startCam->gameObject()->position().x : 0;
    Detection::LayOut(*this, {guide}, [g = Ref<GameObject>(guide), camAtStart] {
        if (!g) return;
        if (Camera* cam = Camera::main()) {
            float depth = -cam->gameObject()->position().z;
            // Taking off the camera's travel since the start keeps the prompt at its place in the
            // world. If the camera went from x 0 to 30 and the right edge is now at 39.6, the edge
            // counts as 9.6 and the prompt lands at 7.4.
            float travelled = cam->gameObject()->position().x - camAtStart;
            float right = cam->ScreenToWorldPoint(Vec3(cam->pixelWidth(), 0, depth)).x - travelled;
            g->SetPosition(Vec3(right - 2.2f, g->position().y, 0));
        }
        Detection::IfWideScreen([&g] { g->SetLocalPosition(g->localPosition() - Vec3(1.2f, 0, 0)); });
    });
    MyTween::AlphaTo(guide, 0.5f, 1, MyTween::Method::Linear, MyTween::Style::Once, 0);
    SetColliderEnabled(guide, true);
    UIEventListener::Get(guide)->onPress.Add([this](GameObject* o, bool pressed) { OnGuidePress(o, pressed); }, this);
}

void SceneManage::OnGuidePress(GameObject*, bool pressed) {
    if (!pressed || !_ready || _started) return;
    if (MgrTool* tool = App::Tool()) tool->PopScale(guideButton, 0.2f, 1.2f);
    StartFlight();
}

// True when a press or one of the listed keys began this frame and the pointer is over an object
// not tagged "UI". With nothing under the pointer the answer is false, for keys as well.
bool SceneManage::TapStartsFlight() const {
    Input* input = world().GetSystem<Input>();
    if (!input) return false;
    bool down = input->GetMouseButtonDown();
    for (const Touch& t : input->touches()) down = down || t.phase == TouchPhase::Began;
    // The back key opens the leave question, so it does not count as a tap here.
    for (Key k : {Key::Space, Key::Enter, Key::Left, Key::Right, Key::Up, Key::Down}) down = down || input->GetKeyDown(k);
    if (!down) return false;
    GameObject* hit = UIEventSystem::ObjectUnder(world(), input->mousePosition());
    return hit && !hit->CompareTag("UI");
}

void SceneManage::StartFlight() {
    // Both flags change before anything else, so a prompt press and a tap in the same frame start
    // only one take-off.
    _ready = false;
    _started = true;
    if (guideButton) {
        MyTween::AlphaTo(guideButton, 0.5f, 0, MyTween::Method::Linear, MyTween::Style::Once, 0);
        SetColliderEnabled(guideButton, false);
    }
    if (_planeObject)
        if (auto* plane = _planeObject->GetComponent<PlayerPlane>()) StartRoutine(plane->TakeOff());
    // The delay keeps the runway in place while the take-off, which begins on it, gets under way.
    if (startRunway) world().Destroy(startRunway, 3.5f);
}

void SceneManage::Update() {
    if (_bgmSource) {
        if (bgmASEnd) {
            // Fades by a fixed step per frame from whatever volume the altitude last gave, so 0.6
            // takes about 60 frames. The altitude branch must stay off meanwhile, or it would
            // raise the volume again.
            _bgmSource->volume = std::max(0.0f, _bgmSource->volume - 0.01f);
            _bgmSource->Refresh();
        } else if (_planeObject && world().GetTime().frameCount % 5 == 0) {
            float y = _planeObject->position().y;
            // At height 13 this gives 0.6 * 52 / 65 = 0.48. From 65 upwards the clamp holds it at
            // 0.
            _bgmSource->volume = std::clamp(_bgmVolume * (kSilentHeight - y) / kSilentHeight, 0.0f, 1.0f);
            _bgmSource->Refresh();
        }
    }
    if (_ready && !_started && TapStartsFlight()) StartFlight();
    // Flying takes no touch for minutes at a time; the leave question and the landing do not.
    if (_started && !bgmASEnd && world().GetTime().timeScale > 0) Display::KeepAwake(world());
}

// Counted from its start, the flash comes at 10 seconds, picture and backdrop at 10.2, the card at
// 10.7, and presses are accepted from 11.5. Left untouched, the card gives way to the title at
// about 17.5.
Routine SceneManage::EndSequence() {
    // Runs on the plane's component: this director may be gone after any wait.
    Ref<SceneManage> self(this);
    co_await WaitSeconds(kEndCardDelay);
    if (!self) co_return;
    if (endWhite) MyTween::AlphaTo(endWhite, 0.2f, 1, MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    co_await WaitSeconds(0.2);
    if (!self) co_return;

    // Only the first three entries can be picked, even from a longer list, and an empty list skips
    // the picture. The index relies on Range leaving out its upper bound.
    std::size_t variants = std::min<std::size_t>(photos.size(), 3);
    if (variants > 0)
        if (GameObject* photo = photos[std::size_t(Random::Range(0, int(variants)))]) photo->SetActive(true);
    if (endPhotoGround) endPhotoGround->SetActive(true);
    co_await WaitSeconds(0.5);
    if (!self) co_return;

    if (endPhoto) endPhoto->SetActive(true);
    co_await WaitSeconds(0.05);
    if (!self) co_return;

    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("card", false, 1, 1);
    co_await WaitSeconds(0.75);
    if (!self) co_return;

    SetColliderEnabled(endPhoto, true);
    // The name must match the one registered at the end of the file and the one OnEndPhotoPress
    // cancels.
    Invoke("ChangeScene", kLeaveDelay);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("win_music", false, 1, 1);
    EnableEndPhotoPress();
}

void SceneManage::EnableEndPhotoPress() {
    if (MgrTool* tool = App::Tool()) tool->DisableGestures(true);
    if (endPhoto)
        UIEventListener::Get(endPhoto)->onPress.Add([this](GameObject* o, bool pressed) { OnEndPhotoPress(o, pressed); },
                                                    this);
}

void SceneManage::OnEndPhotoPress(GameObject*, bool pressed) {
    // Holding the card keeps it on screen; lifting the finger leaves at once.
    if (pressed)
        CancelInvoke("ChangeScene");
    else
        ChangeScene();
}

void SceneManage::ChangeScene() {
    if (MgrLevel* level = App::Level()) level->LoadLevel("title", 0.2f, LoadMode::LoadingCacheStreamFadeAsync);
}

SKY_REGISTER_COMPONENT(SceneManage, .Method("ChangeScene", &SceneManage::ChangeScene));

}  // namespace sky

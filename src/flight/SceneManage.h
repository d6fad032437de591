// The map director, on the scene object "SceneManage" of every map: music that grows quieter with
// altitude, the chosen plane created on the start runway, the ground pieces revealed one by one,
// the start prompt that launches the take-off, and after the landing the end card, from which the
// game returns to the title.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "flight/PlayerPlane.h"

namespace sky {

class AudioSource;
class Camera2DFollow;
class MS_EXP;
class PlaneRunwayManage;

class SceneManage final : public Component {
    SKY_COMPONENT(SceneManage)
public:
    Ref<GameObject> planeSpawn;
    Ref<Camera2DFollow> _camera2DFollow;
    Ref<GameObject> guideButton;     // start prompt: a widget with a 2D collider
    Ref<GameObject> startRunway;
    Ref<PlaneRunwayManage> _planeRunwayManage;
    Ref<GameObject> endPhotoGround;  // backdrop of the end card
    Ref<GameObject> endPhoto;        // the end card: a widget with a 2D collider
    Ref<GameObject> endWhite;        // white flash, transparent at first
    std::vector<Ref<GameObject>> photos;  // picture variants of the end card, inactive
    Ref<MS_EXP> _mS_EXP;
    std::string _Name;               // "End_E01" picks the second music track
    std::vector<Ref<GameObject>> grounds;  // inactive at load, revealed one by one

    // Set when the landing plane's engine stops: the music fades out. Cleared when a map starts.
    static bool bgmASEnd;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Started one second into the plane's landing, on the plane's component.
    Routine EndSequence();
    // Invoked by name: back to the title.
    void ChangeScene();

    GameObject* planeObject() const { return _planeObject.Get(); }
    bool ready() const { return _ready; }
    bool started() const { return _started; }
    AudioSource* bgmSource() const { return _bgmSource.Get(); }

    static constexpr float kBgmVolume = 0.6f;
    static constexpr float kSilentHeight = 65;  // plane y at which the music would be silent
    static constexpr float kEndCardDelay = 10;  // seconds from the landing's call to the white flash
    static constexpr float kLeaveDelay = 6;     // end card shown this long before the title

private:
    void OnPlaneLoaded(GameObject* plane);
    void OnLanding(PlayerPlane& plane, PlayerPlane::LandingStage stage, float side);
    Routine RevealGrounds();
    void SetupGuide();
    void OnGuidePress(GameObject* object, bool pressed);
    void StartFlight();
    void EnableEndPhotoPress();
    void OnEndPhotoPress(GameObject* object, bool pressed);
    bool TapStartsFlight() const;

    Ref<GameObject> _planeObject;
    Ref<AudioSource> _bgmSource;
    float _bgmVolume = kBgmVolume;
    bool _started = false;
    bool _ready = false;
};

}  // namespace sky

/*
 * Runs a screen where one press picks a map and leads on to plane selection. Start plays the entry
 * sounds, places the collection group and binds the trophy and the flags. A flag press stores the
 * map's scene name, asks for the next level, lets the flag howl and plays its colour sound a
 * little later. The flags go dead and the big dinosaur cheers only when the level change is
 * accepted.
 */
#include "menus/SelectMap.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyData.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "menus/BigDniosaur.h"
#include "menus/HeadFlag.h"
#include "ui/UIEventListener.h"

namespace sky {

void SelectMap::Fields(FieldVisitor& v) {
    v.Field("headflagsGO", headflagsGO);
    v.Field("collectParents", collectParents);
    v.Field("collectButton", collectButton);
    v.Field("_bigDinosaur", _bigDinosaur);
}

void SelectMap::Start() {
    PlayEntrySounds();
    Detection::LayOut(*this, {}, [this] {
        if (Camera* cam = Camera::main(); cam && collectParents) {
            // Only the corner's x is used, taken 10 units in front of the camera, so the group
            // follows the left edge at a fixed height.
            Vec3 corner = cam->ScreenToWorldPoint(Vec3(0, cam->pixelHeight(), 10));
            collectParents->SetPosition(Vec3(corner.x, -6, 0));
        }
    });
    BindCollectionButton();
    // One index picks both the flag and its row in kMaps, so the loop ends with the shorter of the
    // two, and an empty slot still uses up its number.
    for (std::size_t i = 0; i < headflagsGO.size() && i < std::size(kMaps); ++i) {
        if (!headflagsGO[i]) continue;
        int flag = int(i);
        UIEventListener::Get(headflagsGO[i])->onPress.Add(
            [this, flag](GameObject*, bool pressed) { OnFlagPressed(flag, pressed); }, this);
    }
}

void SelectMap::PlayEntrySounds() {
    if (MgrAudio* audio = App::Audio()) {
        audio->PlayTracked("background_sea", true, 1, 1);
        audio->PlayTracked("dino_appear", false, 1, 1);
    }
}

void SelectMap::BindCollectionButton() {
    if (collectButton)
        UIEventListener::Get(collectButton)->onClick.Add([this](GameObject* b) { OnCollectionClicked(b); }, this);
}

void SelectMap::OnFlagPressed(int flag, bool pressed) {
    if (!pressed || flag < 0 || flag >= int(std::size(kMaps))) return;
    const MapRow& row = kMaps[flag];
    // Stored before the level is asked for, and kept even if that is refused;
    // SelectPlane::ChoosePlane reads it on the next screen.
    MyData::Of(world()).mapName = row.scene;
    LeaveForPlanes();
    if (GameObject* go = headflagsGO[std::size_t(flag)].Get())
        if (auto* hf = go->GetComponent<HeadFlag>()) hf->Howl();
    if (MgrTool* tool = App::Tool()) {
        std::string sound = row.colourSound;
        // The call captures just the sound's name, so it does not depend on this screen still
        // being there.
        tool->DelayCall(row.soundDelay, [sound] {
            if (MgrAudio* audio = App::Audio()) audio->PlayTracked(sound, false, 1, 1);
        });
    }
}

void SelectMap::LeaveForPlanes() {
    // Refused while the screen still comes in: the flags stay live for the next tap.
    MgrLevel* level = App::Level();
    if (!level || !level->LoadLevel("selectplane", 2, LoadMode::LoadingCacheStreamFadeAsync)) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("press_dino", false, 1, 1);
    // Another press now would overwrite the chosen map while the screen is leaving.
    for (auto& f : headflagsGO)
        if (f)
            if (auto* c = f->GetComponent<Collider2D>()) c->SetEnabled(false);
    if (_bigDinosaur) _bigDinosaur->Cheer();
}

void SelectMap::OnCollectionClicked(GameObject*) {
    if (MgrTool* tool = App::Tool()) tool->PopScale(collectButton, 0.2f, 1.2f);
    if (MgrLevel* level = App::Level()) level->LoadLevel("collection", 0, LoadMode::StreamFadeAsync);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("click_trophy", false, 1, 1);
}

SKY_REGISTER_COMPONENT(SelectMap);

}  // namespace sky

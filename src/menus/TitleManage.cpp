/*
 * Sets the title screen up once in Start, then keeps two independent motions going: Update moves
 * the background strips and a repeating call by name swaps the plane groups. Skeleton events and
 * the button's click come back through handlers bound in Start. Awake has to set the drift slope
 * before the first Update, or the strips would move only sideways.
 */
#include "menus/TitleManage.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UIEventListener.h"

namespace sky {

void TitleManage::Fields(FieldVisitor& v) {
    v.Field("m_ChineseTitle", m_ChineseTitle);
    v.Field("m_EnglishTitle", m_EnglishTitle);
    v.Field("_chSA", _chSA);
    v.Field("_enSA", _enSA);
    v.Field("m_Button", m_Button);
    v.Field("map_1", map_1);
    v.Field("map_2", map_2);
    v.Field("speed", speed, {0, 100, "units/s"});
    v.Field("planesOne", planesOne);
    v.Field("planesTwo", planesTwo);
}

// The strips run along the line from (77, 123) through the origin.
void TitleManage::Awake() { _drift = kWrapY / kWrapX; }

void TitleManage::Start() {
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("bgm", true, 1, 1);

    bool chinese = Platform::UsesChinese();
    if (chinese) {
        if (m_ChineseTitle) m_ChineseTitle->SetActive(true);
        if (_chSA)
            _chSA->Event_Event.Add([this](TrackEntry&, const SkeletonEvent& e) { OnTitleEvent(e, "title_ch", "logo"); },
                                   this);
    } else {
        if (m_EnglishTitle) m_EnglishTitle->SetActive(true);
        if (_enSA)
            _enSA->Event_Event.Add(
                [this](TrackEntry&, const SkeletonEvent& e) { OnTitleEvent(e, "title_en", "logo_english"); }, this);
    }

    if (m_Button)
        UIEventListener::Get(m_Button)->onClick.Add([this](GameObject* b) { OnStartPressed(b); }, this);

    // The direct call makes the count 1, which is odd, so the screen opens with planesTwo; the
    // first repeat, 6 s later, shows planesOne.
    SwapPlaneGroups();
    InvokeRepeating("SwapPlaneGroups", kSwapPeriod, kSwapPeriod);
}

void TitleManage::OnTitleEvent(const SkeletonEvent& e, const char* eventName, const char* sound) {
    // The skeleton may raise other events too; only the name given for the chosen language plays a
    // sound.
    if (e.name != eventName) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked(sound, false, 1, 1);
}

void TitleManage::SwapPlaneGroups() {
    ++_swapCount;
    bool odd = _swapCount % 2 == 1;
    if (planesOne) planesOne->SetActive(!odd);
    if (planesTwo) planesTwo->SetActive(odd);
}

void TitleManage::Update() {
    DriftStrip(map_1);
    DriftStrip(map_2);
}

void TitleManage::DriftStrip(GameObject* strip) {
    if (!strip) return;
    // The jump takes the place of this frame's move, and any distance past -77 is dropped.
    if (strip->position().x <= -kWrapX) {
        strip->SetPosition(Vec3(kWrapX, kWrapY, 0));
        return;
    }
    float dt = world().GetTime().deltaTime;
    // The slope is 123 / 77, about 1.6: at speed 1 a strip falls about 1.6 units a second and
    // needs 154 s to get from x = 77 to x = -77.
    strip->Translate(Vec3(-dt * speed, -dt * speed * _drift, 0));
}

void TitleManage::OnStartPressed(GameObject*) {
    if (!m_Button) return;
    // Refused while the title still comes in: the button stays as it was for the next tap.
    MgrLevel* level = App::Level();
    if (!level || !level->LoadLevel("selectmap", 1.2f, LoadMode::LoadingCacheStreamFadeAsync)) return;
    // Done only after the load was accepted; with the collider off, further taps no longer reach
    // the button.
    if (auto* c = m_Button->GetComponent<Collider2D>()) c->SetEnabled(false);
    if (MgrTool* tool = App::Tool()) tool->Bounce(m_Button, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("press", false, 1, 1);
}

// InvokeRepeating looks the method up by this name, so the string must match the one used in
// Start.
SKY_REGISTER_COMPONENT(TitleManage, .Method("SwapPlaneGroups", &TitleManage::SwapPlaneGroups));

}  // namespace sky

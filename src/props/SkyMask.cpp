/*
 * Fades an object's colour as the camera climbs or descends through height bands. Start checks the
 * authored bands and finds a camera; if either fails, _ready stays false and Update does nothing.
 * Otherwise Update reads the camera's height, ZoneFor turns it into a band and SetZone starts the
 * fade.
 */
#include "props/SkyMask.h"

#include "core/helpers/MyTween.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "props/AuthoringCheck.h"

namespace sky {

void SkyMask::Fields(FieldVisitor& v) {
    v.Field("m_Color", m_Color);
    v.Field("m_High", m_High);
    v.Field("_camera", _camera);
    v.Field("_zone", _zone);
}

void SkyMask::Start() {
    if (!CheckAuthored(*this, m_Color.size() == kBands && m_High.size() == kBands,
                       "m_Color and m_High need 4 entries each"))
        return;
    bool ascending = true;
    // Equal neighbours fail too, since the second of them could never be chosen by ZoneFor.
    for (int i = 1; i < kBands; ++i) ascending = ascending && m_High[i] > m_High[i - 1];
    if (!CheckAuthored(*this, ascending, "m_High is not ascending")) return;
    if (!_camera)
        if (Camera* cam = Camera::main()) _camera.Reset(cam->gameObject());
    if (!CheckAuthored(*this, bool(_camera), "there is no main camera")) return;
    _ready = true;
}

void SkyMask::Update() {
    // Every other frame is plenty for a colour that fades over a second.
    if (!_ready || !_camera || world().GetTime().frameCount % 2 != 0) return;
    _cameraY = _camera->position().y;
    SetZone(ZoneFor(_cameraY, _zone));
}

SkyMask::SkyZone SkyMask::ZoneFor(float y, SkyZone current) const {
    // With heights 10, 20, 30 and 40, y = 20 gives band two, 20.5 gives three, and 45 passes them
    // all and keeps the current band.
    for (int i = 0; i < kBands && i < int(m_High.size()); ++i)
        if (y <= m_High[std::size_t(i)]) return SkyZone(i);
    return current;
}

void SkyMask::SetZone(SkyZone zone) {
    // Without this test each checked frame would start the fade afresh.
    if (zone == _zone) return;
    std::size_t i = std::size_t(zone);
    if (i < m_Color.size())
        MyTween::ColorTo(gameObject(), kFadeTime, m_Color[i], MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    _zone = zone;
}

SKY_REGISTER_COMPONENT(SkyMask);

}  // namespace sky

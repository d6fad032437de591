/*
 * Slides the strip up into place and hides the decorations while an island's collider overlaps;
 * the flag makes repeated stay contacts do nothing until the exit clears it.
 */
#include "flight/PlaneRunwayItem.h"

#include "core/helpers/MyTween.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"

namespace sky {

void PlaneRunwayItem::Fields(FieldVisitor& v) {
    v.Field("runway", runway);
    v.Field("enclosure", enclosure);
    v.Field("stand", stand);
    v.Field("baffle", baffle);
}

void PlaneRunwayItem::PopUp() {
    if (!runway) return;
    // Both positions are local, so the strip rises 3 units to its parent's origin in 0.2 s,
    // wherever that parent stands.
    runway->SetLocalPosition(Vec3(0, -3, 0));
    MyTween::MoveTo(runway, 0.2f, Vec3(0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
}

void PlaneRunwayItem::OnTriggerStay2D(Collider2D* other) {
    if (_overIsle || !other || other->name() != kIsleCollider) return;
    ShowDecorations(false);
    _overIsle = true;
}

void PlaneRunwayItem::OnTriggerExit2D(Collider2D* other) {
    if (!other || other->name() != kIsleCollider) return;
    ShowDecorations(true);
    _overIsle = false;
}

void PlaneRunwayItem::ShowDecorations(bool show) {
    for (GameObject* part : {enclosure.Get(), stand.Get(), baffle.Get()})
        if (part) part->SetActive(show);
}

SKY_REGISTER_COMPONENT(PlaneRunwayItem);

}  // namespace sky

/*
 * Switches its own object on and off from the visibility events of a separate probe object. The
 * probe has to live outside this object, since switching this object off would otherwise silence
 * the events that bring it back.
 */
#include "menus/ShowVr.h"

#include "core/relays/VisibleEvent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace sky {

void ShowVr::Fields(FieldVisitor& v) {
    v.Field("showObjects", showObjects);
    v.Field("vr", vr);
}

void ShowVr::Start() {
    if (!vr || _bound) return;
    _bound = true;
    // The probe stays awake beside this object while it is switched off.
    vr->SetParent(gameObject()->parent(), true);
    auto* relay = VisibleEvent::Get(vr);
    relay->Event_BecameVisible.Add([this] { OnShown(); }, this);
    relay->Event_BecameInvisible.Add([this] { OnHidden(); }, this);
    // A probe without a renderer counts as not visible, so the group starts hidden.
    auto* r = vr->GetComponent<Renderer>();
    if (!r || !r->isVisible()) gameObject()->SetActive(false);
}

void ShowVr::OnShown() {
    gameObject()->SetActive(true);
    // The rest runs once; OnHidden leaves showObjects as they are.
    if (_shown) return;
    _shown = true;
    for (auto& o : showObjects)
        if (o) o->SetActive(true);
}

void ShowVr::OnHidden() { gameObject()->SetActive(false); }

SKY_REGISTER_COMPONENT(ShowVr);

}  // namespace sky

/*
 * Passes a tap on a plane entry to the linked plane screen and records the entry's object name as
 * the chosen plane. The name is recorded even when no screen is linked.
 */
#include "menus/SelectPlaneItem.h"

#include "core/helpers/MyData.h"
#include "engine/core/GameObject.h"
#include "menus/SelectPlane.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UIEventListener.h"

namespace sky {

void SelectPlaneItem::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    v.Field("_selectPlane", _selectPlane);
}

void SelectPlaneItem::BindClick() {
    auto* l = UIEventListener::Get(gameObject());
    // Dropping this component's earlier handler first lets BindClick run again without one tap
    // being handled twice.
    l->onClick.RemoveAll(this);
    l->onClick.Add([this](GameObject* entry) { OnItemClicked(entry); }, this);
}

void SelectPlaneItem::OnItemClicked(GameObject*) {
    // The click may come from a child picture; the entry is this object.
    if (_selectPlane) _selectPlane->ChoosePlane(gameObject());
    MyData::Of(world()).planeName = gameObject()->name();
}

SKY_REGISTER_COMPONENT(SelectPlaneItem);

}  // namespace sky

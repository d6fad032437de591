/*
 * Brings the top panel from a feed request to a row of shaking icons. Start lays the panel out and
 * starts AdTopShow, which waits for the feed loader, copies its choice into the public members,
 * and only then loads pictures, schedules the shaking and slides the panel in. Each early exit of
 * that routine leaves shown() false.
 */
#include "promo/AiAdPanel.h"

#include <algorithm>

#include "core/App.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "promo/AdTopEdge.h"
#include "promo/AiAdIcon.h"
#include "ui/TweenPosition.h"
#include "ui/UITexture.h"

namespace sky {

void AiAdPanel::Fields(FieldVisitor& v) {
    v.Field("_Ad", _Ad);
    v.Field("_Icons", _Icons);
    v.Field("_BG", _BG);
    v.Field("_TweenPosition", _TweenPosition);
    v.Field("UnitDis", UnitDis);
}

void AiAdPanel::Start() {
    Detection::LayOut(*this, {_Ad.Get()}, [this] {
        AdTopEdge::Snap(*gameObject());
        Detection::IfWideScreen([this] {
            if (GameObject* ad = _Ad.Get()) ad->SetLocalPosition({240, -61.1f, 0});
        });
    });
    StartRoutine(AdTopShow());
}

void AiAdPanel::SwithAdress() { AdFeedLoader::SwithAdress(); }

Routine AiAdPanel::AdTopShow() {
    if (!AdFeedLoader::Reachable(world())) co_return;
    // Server choice, the short wait, the request and the reading.
    RoutineHandle load = AdFeedLoader::AdTopShow(*this, _top);
    // The loader reports through _top, so nothing in it is read before this wait ends.
    co_await WaitFor(load);
    if (_top.status != AdFeedStatus::Chosen || !_top.message) co_return;

    _AiAdMessage = _top.message;
    if (GameObject* bg = _BG.Get())
        if (auto* texture = bg->GetComponent<UITexture>()) texture->color = _AiAdMessage->BGColor.ToColor();
    appIds = _top.selection.appIds;
    MaxNum = _top.selection.MaxNum;
    UnitList = _top.selection.UnitList;
    // Colour, ids and units are already copied at this point, so they can be filled while shown()
    // stays false.
    if (!_top.selection.Shown()) co_return;  // the panel stays out of view

    // The shorter list sets the limit: three icons and two units load slots 0 and 1 only.
    const std::size_t slots = std::min(_Icons.size(), UnitList.size());
    for (std::size_t i = 0; i < slots; ++i)
        if (AiAdIcon* icon = _Icons[i].Get()) icon->LoadPicture(UnitList[i]);
    if (MgrTool* tool = App::Tool()) {
        // The Ref is resolved when the delay ends, so a panel destroyed within 1.5 s starts no
        // routine.
        Ref<AiAdPanel> self(this);
        tool->DelayCall(1.5f, [self] {
            if (AiAdPanel* panel = self.Get()) panel->StartRoutine(panel->IE_ShakeAni());
        });
    }
    if (TweenPosition* tween = _TweenPosition.Get()) {
        tween->SetEnabled(true);
        tween->PlayForward();
    }
    _shown = true;
}

Routine AiAdPanel::IE_ShakeAni() {
    for (;;) {
        for (auto& slot : _Icons) {
            if (AiAdIcon* icon = slot.Get()) icon->Shake();
            // The wait sits outside the null check, so an empty slot keeps its beat. With three
            // slots a cycle takes 3 * 0.6 + 2.0 = 3.8 s.
            co_await WaitSeconds(kShakeGap);
        }
        co_await WaitSeconds(kCyclePause);
    }
}

SKY_REGISTER_COMPONENT(AiAdPanel);

}  // namespace sky

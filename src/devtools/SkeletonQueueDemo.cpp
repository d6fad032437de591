/*
 * Queues three animations on track 0 of the object's skeleton: first starts at once, then and last
 * are appended behind it, and only last loops. Events are counted even when no label is set;
 * without a skeleton Start does nothing.
 */
#include "devtools/SkeletonQueueDemo.h"

#include "engine/core/GameObject.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UILabel.h"

namespace sky {

void SkeletonQueueDemo::Fields(FieldVisitor& v) {
    v.Field("first", first);
    v.Field("then", then);
    v.Field("last", last);
    v.Field("eventLabel", eventLabel);
}

void SkeletonQueueDemo::Start() {
    auto* skeleton = GetComponent<SkeletonAnimation>();
    if (!skeleton) return;
    skeleton->SetAnimation(0, first, false);
    skeleton->AddAnimation(0, then, false, 0);
    skeleton->AddAnimation(0, last, true, 0);
    skeleton->Event_Event.Add([this](TrackEntry&, const SkeletonEvent& e) {
        ++eventsHeard;
        if (UILabel* label = eventLabel.Get()) label->SetText("event: " + e.name);
    }, this);
}

SKY_REGISTER_COMPONENT(SkeletonQueueDemo);

}  // namespace sky

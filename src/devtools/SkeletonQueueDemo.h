// For the toolkit demo: plays one animation, queues two more behind it and writes every
// animation event it hears on a label.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sky {

class UILabel;

class SkeletonQueueDemo final : public Component {
    SKY_COMPONENT(SkeletonQueueDemo)
public:
    std::string first = "wave";
    std::string then = "jump";
    std::string last = "idle";
    Ref<UILabel> eventLabel;
    int eventsHeard = 0;

    void Fields(FieldVisitor& v) override;
    void Start() override;
};

}  // namespace sky

// One plane of the plane row. Its object's name is the plane template the map will make.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sky {

class SelectPlane;
class SkeletonAnimation;

class SelectPlaneItem final : public Component {
    SKY_COMPONENT(SelectPlaneItem)
public:
    std::vector<Ref<SkeletonAnimation>> _SA;  // the pictures that make up the entry
    Ref<SelectPlane> _selectPlane;

    void Fields(FieldVisitor& v) override;

    void BindClick();
    void OnItemClicked(GameObject* entry);

};

}  // namespace sky

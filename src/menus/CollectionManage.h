// The collection screen: the panel of slots drops in, then scrolls vertically between y -7 and 7
// (2.8 units of rubber band past either end) and settles at the nearest rest height.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "menus/PanelSnap.h"

namespace sky {

class MyDragObject;
class TweenPosition;

class CollectionManage final : public Component {
    SKY_COMPONENT(CollectionManage)
public:
    Ref<GameObject> backButton;
    Ref<GameObject> collectionPanel;
    std::vector<float> nearPoints;  // world y the panel rests at after a drag

    void Fields(FieldVisitor& v) override;

    void EnableBrowsing();
    void OnPanelPressed(GameObject* obj, bool pressed);
    void OnBackClicked(GameObject* button);
    bool browsing() const { return _browsing; }
    // The rest height a release at y settles at: the nearest of nearPoints (the first on a tie).
    float NearestRest(float y) const;

    void Start() override;
    void Update() override;

private:
    Routine Open();

    Ref<TweenPosition> _tween;
    Ref<MyDragObject> _drag;
    PanelSnap _snap{.axis = 1, .min = -7, .max = 7, .overscroll = 2.8f};
    float _panelY = 0;
    bool _browsing = false;
    float _nearest = 0;
};

}  // namespace sky

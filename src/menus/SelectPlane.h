// The plane screen: a row of planes 50 units wide slides past once, then the child drags it
// sideways (soft ends that pull back) and taps a plane, which loads the chosen map.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "menus/PanelSnap.h"

namespace sky {

class MyDragObject;
class TweenPosition;

class SelectPlane final : public Component {
    SKY_COMPONENT(SelectPlane)
public:
    static constexpr float kIntroSeconds = 1.8f;  // nothing is interactive before this
    static constexpr const char* kFallbackMap = "e_01";

    std::vector<Ref<GameObject>> m_Planes;  // entries, each named after its plane template
    Ref<GameObject> m_Panel;
    Ref<GameObject> rightPrompt;
    // Folder of the plane templates; when it holds any, the row gets one entry per template,
    // dressed in the authored entries' looks in turn. Empty: keep the authored entries.
    std::string planeFolder = "Prefabs/Plane";
    // Size of a template's own pictures in the row, against the plane in flight.
    float pictureScale = 1.6f;

    void Fields(FieldVisitor& v) override;

    void ChoosePlane(GameObject* entry);
    void OnPanelPressed(GameObject* obj, bool pressed);

    bool browsing() const { return _browsing; }
    float minX() const { return _snap.min; }
    float maxX() const { return _snap.max; }
    float overscroll() const { return _snap.overscroll; }
    const std::vector<Ref<MyDragObject>>& dragObjects() const { return _dragObjects; }
    // The plane templates under planeFolder, sorted; empty when there are none.
    std::vector<std::string> ListPlaneTemplates() const;

    void Start() override;
    void Update() override;

private:
    void BuildRow();
    // Shows the template's own skeletons and sprites in place of the entry's stand-in picture.
    void DressEntry(GameObject* entry, const std::string& templateName);
    Routine PlayIntro();
    void EnableBrowsing();
    void SetColliders(bool enabled, bool entriesOnly);

    Ref<TweenPosition> _panelTween;
    std::vector<Ref<MyDragObject>> _dragObjects;
    float _halfContent = 25;
    float _halfScreen = 10;
    PanelSnap _snap{.axis = 0, .min = -15, .max = 15, .overscroll = 5};
    bool _browsing = false;
    bool _promptShowing = true;
    float _panelX = 0;
};

}  // namespace sky

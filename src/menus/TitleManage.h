// The title screen: music, the title art in the device's language (its skeleton's events speak
// the title), two background strips drifting down-left, two groups of planes shown in turn, and
// the start button that leads to map selection.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class SkeletonAnimation;
class TrackEntry;
struct SkeletonEvent;

class TitleManage final : public Component {
    SKY_COMPONENT(TitleManage)
public:
    // Where a strip jumps back to once it has slid down to x = -kWrapX.
    static constexpr float kWrapX = 77, kWrapY = 123;
    static constexpr float kSwapPeriod = 6;  // s between plane groups

    Ref<GameObject> m_ChineseTitle, m_EnglishTitle;
    Ref<SkeletonAnimation> _chSA, _enSA;
    Ref<GameObject> m_Button;
    Ref<GameObject> map_1, map_2;
    float speed = 1;  // units/s, horizontal drift of the strips
    Ref<GameObject> planesOne, planesTwo;

    void Fields(FieldVisitor& v) override;

    void SwapPlaneGroups();
    void DriftStrip(GameObject* strip);
    void OnStartPressed(GameObject* button);
    int swapCount() const { return _swapCount; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnTitleEvent(const SkeletonEvent& e, const char* eventName, const char* sound);

    float _drift = 0;
    int _swapCount = 0;
};

}  // namespace sky

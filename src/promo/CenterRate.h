// The rating dialog in the middle of a screen: shown once its visit counter ("CenterRateInterval"
// in PlayerPrefs) passes _Num, so a parent is asked every few visits, not every time. Either
// answer restarts the counter at -7. The buttons answer only after 1 s.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

class CenterRate final : public Component {
    SKY_COMPONENT(CenterRate)
public:
    static constexpr const char* kVisitsKey = "CenterRateInterval";
    static constexpr int kRestart = -7;

    Ref<GameObject> _All;
    Ref<GameObject> _OK, _Late;
    std::vector<Ref<GameObject>> _Platforms;  // store logos: Google, Amazon, HuaWei
    std::vector<Ref<GameObject>> _Chinese, _ChineseTr, _English;
    std::int32_t _Num = 2;  // visits skipped before the dialog shows
    bool _First = false;    // unused

    void Fields(FieldVisitor& v) override;

    int ReadVisits();
    void WriteVisits(int n);
    void ShowStoreLogo();
    void BindButtons();
    void OnRateClicked(GameObject* button);
    void OnLaterClicked(GameObject* button);

    void Start() override;

private:
    bool _answered = false;
};

}  // namespace sky

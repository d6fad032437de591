// The leave-confirmation dialog of a flight: pauses the game (time scale 0) while open; "stay"
// resumes it, "leave" resumes it and goes to _BackLevelName.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sky {

class ConfirmView final : public Component {
    SKY_COMPONENT(ConfirmView)
public:
    Ref<GameObject> _Chinese, _English;
    // Kept inactive; the game speaks only Chinese and English.
    Ref<GameObject> _Japanese, _Korean, _ChineseTr, _Russian, _Spanish, _French, _German, _Danish;
    Ref<GameObject> closeButton;  // stay
    Ref<GameObject> trueButton;   // leave
    std::string _BackLevelName = "title";

    void Fields(FieldVisitor& v) override;

    void OnStay(GameObject* button);
    void OnLeave(GameObject* button);

    void Awake() override;

private:
    void Close();
    bool _closing = false;
};

}  // namespace sky

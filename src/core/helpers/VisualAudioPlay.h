// Plays a named sound while its object is on screen.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sky {

class VisualAudioPlay final : public Component {
    SKY_COMPONENT(VisualAudioPlay)
public:
    std::string audioName;
    bool isLoop = false;  // loop while seen, stop when hidden
    void Fields(FieldVisitor& v) override {
        v.Field("audioName", audioName);
        v.Field("isLoop", isLoop);
    }
    void Start() override;
};

}  // namespace sky

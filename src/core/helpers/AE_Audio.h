// Sound operations with one text argument, for authored events (animation events) to call.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace sky {

class AE_Audio final : public Component {
    SKY_COMPONENT(AE_Audio)
public:
    void Start() override;

    void PlayAudio(const std::string& name);
    void PlayAudioOnce(const std::string& name);
    void PlayAudioIfVisible(const std::string& name);
    void PlayAudioOnceIfVisible(const std::string& name);
    void StopAudio(const std::string& name);
    void PlayAudioLoop(const std::string& name);
    // names: several sound names separated by spaces; one of them plays.
    void PlayRandomAudioOnceIfVisible(const std::string& names);

private:
    bool Visible() const { return _renderer && _renderer->isVisible(); }
    Ref<Renderer> _renderer;
};

}  // namespace sky

// The home button of the map scenes: deaf for its first second, then a click opens its look
// and leaves for _NextLevel after half a second.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sky {

class Home final : public Component {
    SKY_COMPONENT(Home)
public:
    static constexpr float kDeafAtStart = 1;  // s
    static constexpr float kClickGuard = 0.5f;  // s

    Ref<GameObject> _LockSprite;    // closed look, shown at first
    Ref<GameObject> _UnlockSprite;  // open look, once clicked
    std::string _NextLevel = "title";

    void Fields(FieldVisitor& v) override;

    void SetClosed(bool closed);
    void Ready() { _busy = false; }
    bool busy() const { return _busy; }
    bool closed() const { return _closed; }

    void Start() override;

private:
    void OnPress(bool pressed);
    void OnClick();
    void ReadyAfter(float seconds);

    bool _closed = true;
    bool _busy = true;
};

}  // namespace sky

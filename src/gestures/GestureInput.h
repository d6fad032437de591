// The finger-gesture recognizer: turns the engine's touches into finger-down and finger-up
// events with positions. It lives on its own object, kept across scene loads, and can be switched
// off (no events while disabled) and on again. The finger slots and the events are the live
// recognizer's own, and the world remembers which recognizer is live, so each world (each run,
// each test) has its own. Touches are read at the
// start of the frame, right after the input system has taken them in, so a press is seen by the
// same frame's FixedUpdate and Update.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace sky {

struct FingerEvent {
    int finger = 0;          // 0 is the first finger down
    Vec2 position{0, 0};     // screen pixels, top-left origin
    float timeHeldDown = 0;  // seconds, on finger-up
};

class GestureInput final : public Component {
    SKY_COMPONENT(GestureInput)
public:
    static constexpr int kMaxFingers = 5;

    // The live recognizer, after the hook below has made sure the game's root (which spawns it)
    // exists. Null when no recognizer is in the loaded scenes.
    static GestureInput* Instance();
    // Set by the game so asking for the recognizer first brings up the application root. A plain
    // function pointer: it is set from another file's static initialiser, so it must need none.
    static void (*onInstanceRequested)();

    Event<const FingerEvent&> OnFingerDown;
    Event<const FingerEvent&> OnFingerUp;

    struct Finger {
        bool isDown = false;
        Vec2 position{0, 0};
        Vec2 startPosition{0, 0};
        double downTime = 0;
        int touchId = -1;
    };
    // Finger slots in the order they went down.
    const Finger& GetFinger(int index) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadTouches();
    Finger fingers_[kMaxFingers];
};

}  // namespace sky

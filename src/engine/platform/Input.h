// Pointer, touches and keys. Live SDL events, a replayed touch script and tests all feed the same
// calls; what they feed between two frames becomes visible at the next frame's start.
// Screen positions are pixels with the origin at the top-left corner.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace sky {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class Key { Escape, Space, Enter, Backquote, F1, F2, Left, Right, Up, Down, Count };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input final : public WorldSystem {
public:
    // Feeding.
    void PointerDown(int fingerId, Vec2 position);
    void PointerMove(int fingerId, Vec2 position);
    void PointerUp(int fingerId, Vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // The window gained or lost the focus (or was minimised / restored). Takes effect at once:
    // the host pauses the game before the next frame runs.
    void SetFocused(bool focused) { focused_ = focused; }
    // The mouse wheel, in notches (y positive: away from the user; x positive: to the right),
    // with the pointer at `position`.
    void Wheel(Vec2 notches, Vec2 position);
    // Everything fed is also passed here (the --record writer listens).
    std::function<void(const char* kind, int id, Vec2 position, Key key)> onFed;

    // Queries, stable during a frame.
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[std::size_t(i)]; }
    const Touch* FindTouch(int fingerId) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // The first finger acts as the mouse.
    bool GetMouseButton() const;
    bool GetMouseButtonDown() const;
    bool GetMouseButtonUp() const;
    Vec2 mousePosition() const { return mouse_; }
    bool GetKey(Key key) const { return keys_[int(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[int(key)].down; }
    bool GetKeyUp(Key key) const { return keys_[int(key)].up; }
    bool focused() const { return focused_; }
    // Wheel notches turned since the last frame.
    Vec2 wheelDelta() const { return wheel_; }
    Vec2 wheelPosition() const { return wheelAt_; }

    // A layer drawn over the whole game (the log console) takes the presses that begin where
    // this says: such a finger is not among touches() and moves no mouse; only overlayTouch()
    // shows it, until it lifts. So a tap the layer takes reaches nothing under it.
    std::function<bool(Vec2)> overlayTakes;
    const Touch* overlayTouch() const { return overlay_ ? &*overlay_ : nullptr; }

    // Raised at the end of BeginFrame, once this frame's touches and keys are in: what turns
    // them into higher-level input (the gesture recognizer) listens, so it runs at frame start.
    Event<> touchesRead;

    void BeginFrame() override;

private:
    struct Fed {
        enum Kind { Down, Move, Up, KeyPress, KeyRelease } kind;
        int id;
        Vec2 position;
        Key key;
    };
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    // Ends this frame's reading at `first`, which with the rest of the queue waits for the next.
    void HoldBackFrom(const Fed& first);

    std::vector<Fed> queue_;
    std::vector<Touch> touches_;
    std::optional<Touch> overlay_;
    KeyState keys_[int(Key::Count)];
    Vec2 mouse_{0, 0};
    Vec2 wheelPending_{0, 0}, wheel_{0, 0}, wheelAt_{0, 0};
    bool focused_ = true;
};

}  // namespace sky

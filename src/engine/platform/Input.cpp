/*
 * Queues pointer and key events as they arrive and applies them in order when BeginFrame runs, so
 * presses and lifts show up as per-frame states. A finger is tracked either in touches_ or, if the
 * overlay claims its press, in overlay_, where the game's touch and mouse queries do not see it.
 * When a press and its release fall in the same frame, the release and everything after it stay
 * queued for the next one. Each BeginFrame ends by invoking touchesRead.
 */
#include "engine/platform/Input.h"

#include <algorithm>

namespace sky {

void Input::PointerDown(int id, Vec2 p) {
    // Pointer events carry Key::Count and key events id 0 as fillers; BeginFrame goes by the kind
    // to know which field counts.
    queue_.push_back({Fed::Down, id, p, Key::Count});
    if (onFed) onFed("down", id, p, Key::Count);
}
void Input::PointerMove(int id, Vec2 p) {
    queue_.push_back({Fed::Move, id, p, Key::Count});
    if (onFed) onFed("move", id, p, Key::Count);
}
void Input::PointerUp(int id, Vec2 p) {
    queue_.push_back({Fed::Up, id, p, Key::Count});
    if (onFed) onFed("up", id, p, Key::Count);
}
void Input::KeyDown(Key key) {
    queue_.push_back({Fed::KeyPress, 0, {}, key});
    if (onFed) onFed("keydown", 0, {}, key);
}
void Input::KeyUp(Key key) {
    queue_.push_back({Fed::KeyRelease, 0, {}, key});
    if (onFed) onFed("keyup", 0, {}, key);
}

const Touch* Input::FindTouch(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// The oldest touch still listed stands in for the held button, while the Down and Up queries below
// look at every touch.
bool Input::GetMouseButton() const {
    return !touches_.empty() && touches_.front().phase != TouchPhase::Ended &&
           touches_.front().phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown() const {
    return std::any_of(touches_.begin(), touches_.end(), [](auto& t) { return t.phase == TouchPhase::Began; });
}
bool Input::GetMouseButtonUp() const {
    return std::any_of(touches_.begin(), touches_.end(), [](auto& t) { return t.phase == TouchPhase::Ended; });
}

void Input::Wheel(Vec2 notches, Vec2 position) {
    // Adds up between frames; BeginFrame moves the sum into wheel_ and starts again from zero.
    wheelPending_ += notches;
    wheelAt_ = position;
}

// Ends the frame early, leaving `first` at the head of the queue. It must refer to an element of
// queue_, as its index comes from its address: for Down, Move, Up held at Up, the index is 2 and
// the first two go. The erase invalidates the caller's loop over queue_, so the caller must return
// at once.
void Input::HoldBackFrom(const Fed& first) {
    queue_.erase(queue_.begin(), queue_.begin() + (&first - queue_.data()));
    if (!touches_.empty()) mouse_ = touches_.front().position;
    touchesRead.Invoke();
}

void Input::BeginFrame() {
    wheel_ = wheelPending_;
    wheelPending_ = {0, 0};
    // Fingers lifted last frame are gone; the others rest until they move again.
    std::erase_if(touches_, [](auto& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    if (overlay_ && overlay_->phase == TouchPhase::Ended) overlay_.reset();
    if (overlay_) {
        overlay_->phase = TouchPhase::Stationary;
        overlay_->deltaPosition = {0, 0};
    }
    // Only the one-frame flags are cleared; held lasts until a release is applied.
    for (auto& k : keys_) k.down = k.up = false;

    for (const Fed& f : queue_) {
        // The overlay takes one finger at a time, and only at its press. Further presses go to
        // touches_ while it has one.
        if (f.kind == Fed::Down && !overlay_ && overlayTakes && overlayTakes(f.position)) {
            overlay_ = Touch{f.id, f.position, {0, 0}, TouchPhase::Began};
            continue;
        }
        // The kind is tested as well as the id, because key events carry id 0 and would otherwise
        // be swallowed when finger 0 is on the overlay.
        if (overlay_ && f.id == overlay_->fingerId && (f.kind == Fed::Move || f.kind == Fed::Up)) {
            overlay_->deltaPosition += f.position - overlay_->position;
            overlay_->position = f.position;
            if (f.kind == Fed::Up) {
                // As below: a press and lift between two frames still shows its Began frame.
                if (overlay_->phase == TouchPhase::Began) {
                    queue_.erase(queue_.begin(), queue_.begin() + (&f - queue_.data()));
                    if (!touches_.empty()) mouse_ = touches_.front().position;
                    touchesRead.Invoke();
                    return;
                }
                overlay_->phase = TouchPhase::Ended;
            } else if (overlay_->phase != TouchPhase::Began) {
                overlay_->phase = TouchPhase::Moved;
            }
            continue;
        }
        Touch* t = nullptr;
        // Runs on to the last match: a finger lifted and pressed again within a frame has two
        // entries, and the newer one must take the events.
        for (auto& existing : touches_)
            if (existing.fingerId == f.id) t = &existing;
        switch (f.kind) {
            case Fed::Down:
                // The ended touch stays listed so this frame still reports the lift; the new press
                // gets an entry of its own.
                if (t && t->phase == TouchPhase::Ended) t = nullptr;
                if (!t) {
                    touches_.push_back({f.id, f.position, {0, 0}, TouchPhase::Began});
                } else {
                    // A repeated press without a lift only updates the position, leaving the phase
                    // and delta as they were.
                    t->position = f.position;
                }
                break;
            case Fed::Move:
                if (t && t->phase != TouchPhase::Ended) {
                    // Sums the moves of one frame: x going from 0 to 3 to 5 gives a delta of 5.
                    t->deltaPosition += f.position - t->position;
                    t->position = f.position;
                    // Began is kept through moves in the same frame, or the press would go
                    // unnoticed.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case Fed::Up:
                if (t) {
                    t->deltaPosition += f.position - t->position;
                    t->position = f.position;
                    // A finger pressed and lifted between two frames still shows its Began frame.
                    if (t->phase == TouchPhase::Began) return HoldBackFrom(f);
                    t->phase = TouchPhase::Ended;
                }
                break;
            case Fed::KeyPress:
                // Key repeats while held do not count as new presses.
                if (!keys_[int(f.key)].held) keys_[int(f.key)].down = true;
                keys_[int(f.key)].held = true;
                break;
            case Fed::KeyRelease:
                // Likewise a quick tap: the key is held for the frame it went down in.
                if (keys_[int(f.key)].down) return HoldBackFrom(f);
                // A release with no press before it reports nothing.
                if (keys_[int(f.key)].held) keys_[int(f.key)].up = true;
                keys_[int(f.key)].held = false;
                break;
        }
    }
    queue_.clear();
    // With no touches left, the mouse stays where it last was.
    if (!touches_.empty()) mouse_ = touches_.front().position;
    touchesRead.Invoke();
}

}  // namespace sky

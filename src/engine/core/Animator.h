// A small state-machine animator played by state name. Each state is a clip of keyed curves on
// properties of the object or its children:
//   "localPosition.x", "localEulerAngles.z", "localScale.y", "active" (0/1), or
//   "<Component>.<field>[.part]" for any authored field, e.g. "SpriteRenderer.color.a";
// text keys switch text fields, e.g. "SpriteRenderer.sprite" for frame-by-frame animation.
// A state that does not loop holds its last pose, or moves on to its `next` state.
// Time is game time; a disabled animator holds its pose.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

struct AnimatorKey {
    float time = 0;
    float value = 0;
    std::string text;  // for text properties
    bool stepped = false;  // hold the value until the next key instead of blending
    void Fields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("text", text);
        v.Field("stepped", stepped);
    }
};

struct AnimatorCurve {
    std::string path;      // child path from the animator's object; empty: the object itself
    std::string property;
    std::vector<AnimatorKey> keys;
    void Fields(FieldVisitor& v) {
        v.Field("path", path);
        v.Field("property", property);
        v.Field("keys", keys);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    float speed = 1;
    std::string next;  // after a state that does not loop ends
    std::vector<AnimatorCurve> curves;
    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("length", length, {0, 1e5f, "s"});
        v.Field("loop", loop);
        v.Field("speed", speed);
        v.Field("next", next);
        v.Field("curves", curves);
    }
};

class Animator final : public Component {
    SKY_COMPONENT(Animator)
public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    float speed = 1;

    void Fields(FieldVisitor& v) override;

    // Starts a state from a point of its length (0..1); an unknown name is logged and ignored.
    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& currentState() const { return current_; }
    float normalizedTime() const;
    bool IsInState(std::string_view name) const { return current_ == name; }

    void Start() override;
    void Update() override;

private:
    const AnimatorState* Find(std::string_view name) const;
    void Apply(const AnimatorState& state, float t);
    std::string current_;
    float time_ = 0;
};

}  // namespace sky

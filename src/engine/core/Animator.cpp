/*
 * Plays one named state at a time by writing its curves' values into game objects and component
 * fields. Play picks the state and poses it at once; Update then advances time_, wraps, chains or
 * holds it at the end, and hands the state to Apply, which samples the curves and finds their
 * targets afresh. The state is looked up by name on each Update, so playback stops if that name is
 * gone from the list.
 */
#include "engine/core/Animator.h"

#include "engine/core/FieldAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {

void Animator::Fields(FieldVisitor& v) {
    v.Field("states", states);
    v.Field("defaultState", defaultState);
    v.Field("speed", speed);
}

const AnimatorState* Animator::Find(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = Find(state);
    if (!s) {
        Log::Warning("Animator on " + gameObject()->name() + " has no state \"" + state + "\"");
        return;
    }
    current_ = state;
    time_ = Clamp01(normalizedTime) * s->length;
    Apply(*s, time_);
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Find(current_);
    return s && s->length > 0 ? time_ / s->length : 0;
}

void Animator::Start() {
    // A state already chosen through Play before Start is kept.
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    const AnimatorState* s = Find(current_);
    if (!s) return;
    time_ += world().GetTime().deltaTime * speed * s->speed;
    if (time_ >= s->length) {
        if (s->loop && s->length > 0) {
            // Keeps the overshoot: with length 2, time 2.3 continues at 0.3, so loops do not
            // drift.
            time_ = std::fmod(time_, s->length);
        } else if (!s->next.empty() && Find(s->next)) {
            // The end pose is written first, so the last keys take effect even when the frame
            // jumped past them. Play resets time_ to 0, hence over is taken before it and restored
            // after; it shows from the next Update.
            Apply(*s, s->length);
            float over = time_ - s->length;
            Play(s->next);
            time_ = over;
            return;
        } else {
            time_ = s->length;
        }
    }
    Apply(*s, time_);
}

namespace {

float Sample(const std::vector<AnimatorKey>& keys, float t, const std::string** text) {
    if (keys.empty()) return 0;
    // Finds the last key at or before t, which needs the keys in time order. Between value 0 at 0
    // s and 10 at 2 s, t = 0.5 gives 2.5, or 0 when the first key is stepped.
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    *text = &keys[i].text;
    if (t <= keys.front().time) return keys.front().value;
    if (i + 1 >= keys.size() || keys[i].stepped) return keys[i].value;
    const AnimatorKey& a = keys[i];
    const AnimatorKey& b = keys[i + 1];
    float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

// Takes one axis letter after the first dot: in "localScale.y", 'y' - 'x' gives axis 1. False
// sends Apply on to the component fields.
bool SetTransform(GameObject& o, const std::string& property, float value) {
    auto dot = property.find('.');
    if (dot == std::string::npos || dot + 2 != property.size()) return false;
    std::string base = property.substr(0, dot);
    int axis = property[dot + 1] - 'x';
    if (axis < 0 || axis > 2) return false;
    if (base == "localPosition") {
        Vec3 p = o.localPosition();
        p[axis] = value;
        o.SetLocalPosition(p);
    } else if (base == "localEulerAngles") {
        Vec3 e = o.localEulerAngles();
        e[axis] = value;
        o.SetLocalEulerAngles(e);
    } else if (base == "localScale") {
        Vec3 s = o.localScale();
        s[axis] = value;
        o.SetLocalScale(s);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void Animator::Apply(const AnimatorState& state, float t) {
    for (const AnimatorCurve& curve : state.curves) {
        GameObject* target = curve.path.empty() ? gameObject() : gameObject()->Find(curve.path);
        if (!target || curve.keys.empty()) continue;
        const std::string* text = nullptr;
        float value = Sample(curve.keys, t, &text);
        if (curve.property == "active") {
            target->SetActive(value >= 0.5f);
            continue;
        }
        if (SetTransform(*target, curve.property, value)) continue;
        // Splits at the first dot: "SpriteRenderer.color.a" gives type "SpriteRenderer" and field
        // "color.a". The first living component of that type takes the value, and a non-empty key
        // text goes ahead of the number.
        auto dot = curve.property.find('.');
        if (dot == std::string::npos) continue;
        std::string type = curve.property.substr(0, dot);
        std::string field = curve.property.substr(dot + 1);
        for (auto& c : target->components()) {
            if (!c->IsAlive() || type != c->TypeName()) continue;
            if (text && !text->empty()) FieldAccess::SetText(*c, field, *text);
            else FieldAccess::SetNumber(*c, field, value);
            break;
        }
    }
}

SKY_REGISTER_COMPONENT(Animator);

}  // namespace sky

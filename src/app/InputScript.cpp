/*
 * Turns a JSON touch script into a time-ordered list of input steps, replays that list into Input,
 * and saves live input in the same format. Load reads the text and hands it to Parse, which checks
 * each step, splits taps and key strokes into separate press and release steps, and sorts the
 * result. Feed is then called with the advancing run time and delivers what is due, moving a
 * cursor that doesn't go back. It remembers one position per finger between calls. InputRecorder
 * works the other way: Add builds JSON steps with the keys Parse reads, and Save writes them out.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/JsonReport.h"
#include "engine/core/ResourceStore.h"

namespace sky {
namespace {

// The order has to follow the Key enum, because ParseKey turns an index into a Key and KeyName
// does the reverse. A new Key needs its name here at the same place, or the loop up to Key::Count
// reads past the table.
constexpr const char* kKeyNames[] = {"Escape", "Space", "Enter", "Backquote", "F1", "F2", "Left", "Right", "Up", "Down"};

// A step's place: [x, y] or an object name.
bool ReadPlace(const nlohmann::json& v, ScriptStep& step) {
    if (v.is_string()) {
        step.object = v.get<std::string>();
        return !step.object.empty();
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
        std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>())) {
        step.position = Vec2(v[0].get<float>(), v[1].get<float>());
        return true;
    }
    return false;
}

}  // namespace

// Names match exactly, capitals included. "Back" is a second spelling of Escape that is only read:
// KeyName gives "Escape" for it, so a recording never contains "Back".
std::optional<Key> InputScript::ParseKey(const std::string& name) {
    for (int i = 0; i < int(Key::Count); ++i)
        if (name == kKeyNames[i]) return Key(i);
    if (name == "Back") return Key::Escape;
    return std::nullopt;
}

const char* InputScript::KeyName(Key key) { return int(key) < int(Key::Count) ? kKeyNames[int(key)] : "?"; }

// One JSON step can become several ScriptSteps, all collected in a local script, so a failure at a
// late step returns nothing of the earlier ones. The groups are tried in the order focus, size,
// key, then touches. The first three end the step with continue, so a "tap" beside a "focus" has
// no effect.
std::optional<InputScript> InputScript::Parse(const nlohmann::json& doc, std::string& error, std::string_view file) {
    if (!doc.is_array()) {
        error = "a touch script is a JSON list of steps";
        return std::nullopt;
    }
    // A step that can't be read refuses the whole script: a run that skipped it would drive the
    // game somewhere else than its author meant. Unknown keys are only warned about.
    JsonReport report(file.empty() ? std::string("touch script") : std::string(file));
    InputScript script;
    int index = 0;
    for (const auto& s : doc) {
        ++index;
        const std::string who = "step " + std::to_string(index);
        auto fail = [&](const std::string& why) {
            error = who + ": " + why;
            return std::nullopt;
        };
        // Reads s[key] on a constant JSON value, which requires the key to exist, so call it only
        // after contains has said yes.
        auto wrong = [&](const char* key, const char* expected) {
            return fail("field \"" + std::string(key) + "\": expected " + expected + ", got " +
                        JsonReport::TypeName(s[key]));
        };
        // The tests run left to right, so s["t"] is read only once it is known to exist and be a
        // number. Writing !(t >= 0) instead of t < 0 would also refuse a NaN.
        if (!s.is_object() || !s.contains("t") || !s["t"].is_number() || !(s["t"].get<double>() >= 0))
            return fail("needs a time \"t\" in seconds");
        if (s["t"].get<double>() > kLatestStep) return fail("\"t\" is later than a day into the run");
        report.CheckKeys(s, {"t", "tap", "down", "move", "up", "key", "hold", "finger", "press", "release", "focus", "size"}, who);
        ScriptStep step;
        step.t = s["t"].get<double>();
        if (s.contains("finger")) {
            const auto& f = s["finger"];
            // A whole number written as a float passes, so 2.0 is finger 2 while 2.5 is refused.
            if (!f.is_number_integer() && !(f.is_number() && f.get<double>() == std::floor(f.get<double>())))
                return wrong("finger", "a whole number 0 to 7");
            // The range is checked on the double, before the cast, because a value like 1e300
            // doesn't fit an int. Feed relies on 0 to 7 when it indexes its eight remembered
            // positions.
            const double n = f.get<double>();
            if (n < 0 || n > 7) return fail("finger must be 0 to 7");
            step.finger = int(n);
        }
        // Seconds between press and release when the step gives no "hold": a tap at 1.5 lifts at
        // 1.55.
        double hold = 0.05;
        if (s.contains("hold")) {
            if (!s["hold"].is_number() || !(s["hold"].get<double>() >= 0)) return fail("hold must be seconds");
            if (s["hold"].get<double>() > kLatestStep) return fail("hold is longer than a day");
            hold = s["hold"].get<double>();
        }
        if (s.contains("focus")) {
            if (!s["focus"].is_boolean()) return wrong("focus", "true or false");
            step.kind = s["focus"].get<bool>() ? ScriptStep::Kind::Focus : ScriptStep::Kind::Blur;
            script.steps_.push_back(step);
            continue;
        }
        if (s.contains("size")) {
            const auto& z = s["size"];
            auto side = [](const nlohmann::json& n) {
                return n.is_number() && n.get<double>() == std::floor(n.get<double>()) && n.get<double>() >= kSmallestSide &&
                       n.get<double>() <= kLargestSide;
            };
            if (!z.is_array() || z.size() != 2 || !side(z[0]) || !side(z[1]))
                return fail("size wants [width, height] in whole pixels, " + std::to_string(kSmallestSide) + " to " +
                            std::to_string(kLargestSide));
            step.kind = ScriptStep::Kind::Resize;
            step.size = {int(z[0].get<double>()), int(z[1].get<double>())};
            script.steps_.push_back(step);
            continue;
        }
        if (s.contains("key")) {
            if (!s["key"].is_string()) return wrong("key", "a key name");
            auto key = ParseKey(s["key"].get<std::string>());
            if (!key) return fail("unknown key " + JsonReport::Quote(s["key"].get<std::string>()));
            step.key = *key;
            // "press" only presses, "release" only releases; otherwise press and release after hold.
            bool press = false, release = false;
            // A flag given as false counts the same as a missing one. The name doubles as the JSON
            // key and the pointer says which local to set.
            for (auto [name, flag] : {std::pair{"press", &press}, std::pair{"release", &release}}) {
                if (!s.contains(name)) continue;
                if (!s[name].is_boolean()) return wrong(name, "true or false");
                *flag = s[name].get<bool>();
            }
            if (!release) {
                step.kind = ScriptStep::Kind::KeyDown;
                script.steps_.push_back(step);
            }
            if (!press) {
                step.kind = ScriptStep::Kind::KeyUp;
                // Only a full stroke delays its release: "t": 5 with "hold": 2 gives KeyDown at 5
                // and KeyUp at 7. With "release": true the KeyUp stays at 5 and the hold is
                // ignored.
                if (!release) step.t += hold;
                script.steps_.push_back(step);
            }
            continue;
        }
        bool placed = false;
        // One step may hold several of these; they share the time t and are queued as down, move,
        // up, whatever their order in the JSON.
        for (auto [name, kind] : {std::pair{"down", ScriptStep::Kind::Down}, std::pair{"move", ScriptStep::Kind::Move},
                                  std::pair{"up", ScriptStep::Kind::Up}}) {
            if (!s.contains(name)) continue;
            if (!ReadPlace(s[name], step)) return fail(std::string(name) + " wants [x, y] or an object name");
            step.kind = kind;
            script.steps_.push_back(step);
            placed = true;
        }
        if (s.contains("tap")) {
            if (!ReadPlace(s["tap"], step)) return fail("tap wants [x, y] or an object name");
            step.kind = ScriptStep::Kind::Down;
            script.steps_.push_back(step);
            step.kind = ScriptStep::Kind::Up;
            step.t += hold;
            script.steps_.push_back(step);
            placed = true;
        }
        if (!placed) return fail("needs one of down, move, up, tap, key, focus or size");
    }
    // A lift is queued right after its press, so it can stand ahead of earlier steps: a tap at 1.0
    // held 0.5 puts 1.5 before a following step at 1.2. The sort must be stable, since with a hold
    // of 0 the press and the lift have the same time and the press has to stay first. EndTime also
    // relies on the last step being the latest.
    std::stable_sort(script.steps_.begin(), script.steps_.end(), [](auto& a, auto& b) { return a.t < b.t; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
    std::string why;
    auto text = ReadFile(file, &why, kMaxScriptBytes);
    if (!text) {
        error = "cannot read " + file + ": " + why;
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = file + " is not valid JSON";
        return std::nullopt;
    }
    // Stays empty when Parse refuses the document or the lambda ends before the assignment. In the
    // second case error may be blank, hence the fallback text below.
    std::optional<InputScript> script;
    JsonReport::Shielded(file, [&] { script = Parse(doc, error, file); });
    if (!script) error = file + ": " + (error.empty() ? "could not be read" : error);
    return script;
}

void InputScript::Feed(double now, Input& input, const std::function<std::optional<Vec2>(const std::string&)>& locate,
                       const std::function<void(const std::string&)>& warn,
                       const std::function<void(glm::ivec2)>& resize) {
    // The small tolerance absorbs rounding in the clock: 0.1 added ten times gives slightly less
    // than 1.0, and without it a step at 1.0 would wait another frame. The cursor advances before
    // the step is handled, so a skipped step isn't tried again.
    while (next_ < steps_.size() && steps_[next_].t <= now + 1e-9) {
        const ScriptStep& s = steps_[next_++];
        if (s.kind == ScriptStep::Kind::KeyDown) { input.KeyDown(s.key); continue; }
        if (s.kind == ScriptStep::Kind::KeyUp) { input.KeyUp(s.key); continue; }
        if (s.kind == ScriptStep::Kind::Focus || s.kind == ScriptStep::Kind::Blur) {
            input.SetFocused(s.kind == ScriptStep::Kind::Focus);
            continue;
        }
        if (s.kind == ScriptStep::Kind::Resize) {
            if (resize) resize(s.size);
            continue;
        }
        // Starts from where this finger last was, (0, 0) before its first step.
        Vec2 p = lastPosition_[std::size_t(s.finger)];
        if (s.position) {
            p = *s.position;
        } else if (!s.object.empty()) {
            // Objects are looked up now rather than at parse time, so the step follows an object
            // that has moved or appeared since. Without a locate function it counts as not found.
            auto found = locate ? locate(s.object) : std::nullopt;
            if (!found) {
                // A lift still happens where the finger was, so no finger stays down.
                if (s.kind != ScriptStep::Kind::Up) {
                    if (warn) warn("touch script: no object named " + s.object + " on screen");
                    continue;
                }
            } else {
                p = *found;
            }
        }
        lastPosition_[std::size_t(s.finger)] = p;
        switch (s.kind) {
            case ScriptStep::Kind::Down: input.PointerDown(s.finger, p); break;
            case ScriptStep::Kind::Move: input.PointerMove(s.finger, p); break;
            case ScriptStep::Kind::Up: input.PointerUp(s.finger, p); break;
            default: break;
        }
    }
}

// The kind becomes the JSON key for touches, so it has to be "down", "move" or "up" for Parse to
// read it back. Times are rounded to milliseconds (1.23456 becomes 1.235) and positions to whole
// pixels.
void InputRecorder::Add(double t, const char* kind, int finger, Vec2 p, Key key) {
    nlohmann::json step = {{"t", std::round(t * 1000) / 1000}};
    std::string k = kind;
    if (k == "keydown" || k == "keyup") {
        step["key"] = InputScript::KeyName(key);
        // Marks the step as one half of a stroke. Without the flag Parse would add the other half
        // itself, and each recorded key would go down and up twice.
        step[k == "keydown" ? "press" : "release"] = true;
    } else {
        step[k] = {std::round(p.x), std::round(p.y)};
        // Finger 0 is left out because it is what Parse assumes.
        if (finger) step["finger"] = finger;
    }
    doc_.push_back(std::move(step));
}

// Replaces an existing file of that name. False means it couldn't be opened or fully written.
bool InputRecorder::Save(const std::string& file) const {
    std::ofstream out(file);
    if (!out) return false;
    out << doc_.dump(1) << '\n';
    out.close();  // the bytes go out here, so this is where a full disk shows
    return !out.fail();
}

}  // namespace sky

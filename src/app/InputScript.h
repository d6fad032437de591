// Touch scripts: a JSON list of steps at run times (frames x frame time, whatever the time
// scale), replayed into Input as if a finger did it.
//   { "t": 1.5, "tap": "StartButton" }           tap a named object's on-screen centre
//   { "t": 2.0, "down": [640, 360], "finger": 0 }  press at screen pixels (top-left origin)
//   { "t": 2.4, "move": [700, 300] }
//   { "t": 3.0, "up": [700, 300] }
//   { "t": 4.0, "tap": [100, 80], "hold": 0.1 }    press and lift after `hold` seconds
//   { "t": 5.0, "key": "Escape", "hold": 2 }       press a key and release it after `hold`
//   { "t": 6.0, "key": "Escape", "press": true }   only press ("release": true only releases)
//   { "t": 7.0, "focus": false }                    the window loses the focus (the game pauses);
//                                                   "focus": true brings it back
//   { "t": 8.0, "size": [1024, 768] }               the screen becomes 1024x768 pixels, as a
//                                                   resized window would (headless too)
// `--record` writes what live input did in the same form.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"

namespace sky {

struct ScriptStep {
    double t = 0;
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Focus, Blur, Resize } kind = Kind::Down;
    int finger = 0;
    std::optional<Vec2> position;  // screen pixels
    std::string object;            // or a named object, located when the step runs
    Key key = Key::Escape;
    glm::ivec2 size{0};  // pixels, for Resize
};

class InputScript {
public:
    // Steps (and holds) later than this are refused: a headless run lasts until the last step.
    static constexpr double kLatestStep = 24 * 3600.0;
    // A size step's sides, in pixels.
    static constexpr int kSmallestSide = 64, kLargestSide = 16384;
    // A script file larger than this is refused unread.
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;

    // Null and `error` set (naming the step and the key) when the document is not a valid
    // script; keys no step has are warned about. `file` names the script in log lines.
    static std::optional<InputScript> Parse(const nlohmann::json& doc, std::string& error,
                                            std::string_view file = {});
    static std::optional<InputScript> Load(const std::string& file, std::string& error);

    // Feeds every step due by game time `now`. Named objects are located with `locate`; a step
    // whose object cannot be found is reported through `warn` and skipped. Size steps go to
    // `resize`.
    void Feed(double now, Input& input, const std::function<std::optional<Vec2>(const std::string&)>& locate,
              const std::function<void(const std::string&)>& warn,
              const std::function<void(glm::ivec2)>& resize = {});
    bool Finished() const { return next_ >= steps_.size(); }
    double EndTime() const { return steps_.empty() ? 0 : steps_.back().t; }
    const std::vector<ScriptStep>& steps() const { return steps_; }

    static std::optional<Key> ParseKey(const std::string& name);
    static const char* KeyName(Key key);

private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::vector<Vec2> lastPosition_ = std::vector<Vec2>(8, Vec2(0));
};

// Writes live input as a script.
class InputRecorder {
public:
    void Add(double t, const char* kind, int finger, Vec2 position, Key key);
    bool Save(const std::string& file) const;
    const nlohmann::json& document() const { return doc_; }

private:
    nlohmann::json doc_ = nlohmann::json::array();
};

}  // namespace sky

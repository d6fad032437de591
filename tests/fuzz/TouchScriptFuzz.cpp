// libFuzzer target: arbitrary bytes as a touch script (--input). A script that is accepted is
// fed into the input system at every step's time, half of its named objects found and half
// not. Refusals must come with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzJson.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    auto doc = fuzz::ParseJson(data, size);
    if (!doc) return 0;
    std::string error;
    auto script = InputScript::Parse(*doc, error, "fuzz.json");
    if (!script) {
        fuzz::Check(!error.empty());
        return 0;
    }
    Input input;
    auto locate = [](const std::string& name) -> std::optional<Vec2> {
        if (name.size() % 2) return std::nullopt;
        return Vec2(float(name.size()), 1);
    };
    std::size_t fed = 0;
    for (const ScriptStep& step : script->steps()) {
        fuzz::Check(step.finger >= 0 && step.finger < 8);
        // A few thousand frames at most, whatever times the steps name.
        if (++fed > 4096) break;
        script->Feed(step.t, input, locate, [](const std::string&) {});
        input.BeginFrame();
    }
    return 0;
}

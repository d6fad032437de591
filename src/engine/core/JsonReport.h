// The one policy of every JSON reader in the game: scenes and templates, skeletons, promotion
// feeds, touch scripts and the build settings.
//
//  - A key the reader does not know, a value of the wrong JSON type or a value out of range is
//    one warning line naming the file, the object and the field:
//        scenes/title.json: StartButton/UIButton: field "_delay": expected a number, got a text; kept the default
//    The field then keeps its default (a number with limits is clamped into them instead) and
//    reading goes on. A reader whose data is worthless once anything is wrong (an untrusted
//    feed) may refuse the whole document instead, which it says in the same line.
//  - A missing key keeps the default without a word.
//  - No exception leaves a reader: each entry point runs its work through Shielded().
//
// Text that came from the file (keys, names) is quoted through Quote(), so a hostile document
// cannot forge log lines; a report writes at most kMaxLines lines and then one summary.
//
//   JsonReport report("scenes/title.json");
//   report.Int(node, "layer", layer, "StartButton");
//   report.CheckKeys(node, {"name", "layer"}, "StartButton");
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Log.h"

namespace sky {

class JsonReport {
public:
    static constexpr int kMaxLines = 20;

    explicit JsonReport(std::string file, LogLevel level = LogLevel::Warning);
    ~JsonReport();
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    const std::string& file() const { return file_; }
    int problems() const { return problems_; }

    // One line about `field` of `object` (either may be empty). `consequence` ends the line,
    // e.g. "kept the default", "skipped", "the document is refused".
    void Problem(std::string_view object, std::string_view field, std::string_view what,
                 std::string_view consequence = "kept the default");
    void UnknownKey(std::string_view object, std::string_view key);
    void WrongType(std::string_view object, std::string_view field, std::string_view expected,
                   const nlohmann::json& got, std::string_view consequence = "kept the default");
    void OutOfRange(std::string_view object, std::string_view field, std::string_view what,
                    std::string_view consequence = "kept the default");

    // Every key of `node` (when it is an object) that is not in `known` is an unknown key.
    void CheckKeys(const nlohmann::json& node, std::initializer_list<std::string_view> known,
                   std::string_view object);

    // Typed reads of node[key]. Absent or null: false, `out` untouched, no line. Wrong type or
    // out of range: a line and false. Otherwise `out` is set and true.
    bool Bool(const nlohmann::json& node, const char* key, bool& out, std::string_view object);
    // A whole number (3.0 counts, 3.5 does not) that fits an int.
    bool Int(const nlohmann::json& node, const char* key, int& out, std::string_view object);
    // Any finite number.
    bool Number(const nlohmann::json& node, const char* key, double& out, std::string_view object);
    bool Text(const nlohmann::json& node, const char* key, std::string& out, std::string_view object);

    // The same checks of a value already found (a list element, say); `field` names it in lines.
    bool BoolValue(const nlohmann::json& value, bool& out, std::string_view object, std::string_view field);
    bool IntValue(const nlohmann::json& value, int& out, std::string_view object, std::string_view field);
    bool NumberValue(const nlohmann::json& value, double& out, std::string_view object, std::string_view field);
    bool TextValue(const nlohmann::json& value, std::string& out, std::string_view object, std::string_view field);

    // "a text", "an object", "a whole number", ... for log lines.
    static const char* TypeName(const nlohmann::json& value);
    // Outside text made safe for one log line: quoted, control bytes escaped, long text cut.
    static std::string Quote(std::string_view text);

    // Runs `work`; an exception it lets out becomes an error line naming `file` and false.
    static bool Shielded(std::string_view file, const std::function<void()>& work);

private:
    void Line(std::string text);

    std::string file_;
    LogLevel level_;
    int problems_ = 0;
};

}  // namespace sky

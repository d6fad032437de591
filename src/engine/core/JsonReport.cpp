/*
 * Checks JSON values on their way into typed outputs and turns each mismatch into a log line. The
 * keyed readers look up the member, then hand it to the matching value checker, which writes the
 * output only once its checks pass. Failures go through Problem, which builds the text, and Line,
 * which counts it and stops writing at the cap; the destructor then reports the excess.
 */
#include "engine/core/JsonReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

namespace sky {

using nlohmann::json;

JsonReport::JsonReport(std::string file, LogLevel level) : file_(std::move(file)), level_(level) {}

// The summary comes out only when the report is destroyed, so its lifetime decides where that line
// falls in the log. With a cap of 20, 23 problems give "3 more problems not listed".
JsonReport::~JsonReport() {
    if (problems_ > kMaxLines)
        Log::Write(level_, file_ + ": " + std::to_string(problems_ - kMaxLines) + " more problems not listed");
}

void JsonReport::Line(std::string text) {
    // The count rises even when the line is dropped, so problems() stays the full total and the
    // destructor can work out the excess.
    if (++problems_ <= kMaxLines) Log::Write(level_, file_ + ": " + text);
}

void JsonReport::Problem(std::string_view object, std::string_view field, std::string_view what,
                         std::string_view consequence) {
    std::string line;
    if (!object.empty()) line += std::string(object) + ": ";
    if (!field.empty()) line += "field " + Quote(field) + ": ";
    line += what;
    if (!consequence.empty()) line += "; " + std::string(consequence);
    Line(std::move(line));
}

void JsonReport::UnknownKey(std::string_view object, std::string_view key) {
    // The key is text from the document, so it is passed as the field, which Problem quotes.
    Problem(object, key, "unknown key", "ignored");
}

void JsonReport::WrongType(std::string_view object, std::string_view field, std::string_view expected,
                           const json& got, std::string_view consequence) {
    Problem(object, field, "expected " + std::string(expected) + ", got " + TypeName(got), consequence);
}

void JsonReport::OutOfRange(std::string_view object, std::string_view field, std::string_view what,
                            std::string_view consequence) {
    Problem(object, field, "out of range (" + std::string(what) + ")", consequence);
}

void JsonReport::CheckKeys(const json& node, std::initializer_list<std::string_view> known, std::string_view object) {
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) UnknownKey(object, it.key());
    }
}

namespace {

// Gives null alike for a node that is not an object, a missing key and an explicit JSON null,
// which is why the keyed readers stay silent on all three. The pointer refers into node and must
// not outlive it.
const json* Member(const json& node, const char* key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    if (it == node.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace

bool JsonReport::Bool(const json& node, const char* key, bool& out, std::string_view object) {
    const json* v = Member(node, key);
    return v && BoolValue(*v, out, object, key);
}

bool JsonReport::Int(const json& node, const char* key, int& out, std::string_view object) {
    const json* v = Member(node, key);
    return v && IntValue(*v, out, object, key);
}

bool JsonReport::Number(const json& node, const char* key, double& out, std::string_view object) {
    const json* v = Member(node, key);
    return v && NumberValue(*v, out, object, key);
}

bool JsonReport::Text(const json& node, const char* key, std::string& out, std::string_view object) {
    const json* v = Member(node, key);
    return v && TextValue(*v, out, object, key);
}

bool JsonReport::BoolValue(const json& v, bool& out, std::string_view object, std::string_view field) {
    // The comma operator writes the line first and then makes the returned value false; the other
    // checkers use the same form.
    if (!v.is_boolean()) return WrongType(object, field, "true or false", v), false;
    out = v.get<bool>();
    return true;
}

bool JsonReport::IntValue(const json& v, int& out, std::string_view object, std::string_view field) {
    if (!v.is_number()) return WrongType(object, field, "a whole number", v), false;
    const double d = v.get<double>();
    // NaN differs from its own floor, so without the finite test it would be reported as a wrong
    // type; it goes on to the range check instead.
    if (std::isfinite(d) && d != std::floor(d)) return WrongType(object, field, "a whole number", v), false;
    // Written as a negated "inside the range" test because comparisons with NaN are false, so NaN
    // is refused too. Both int limits are exact in a double, so the cast below cannot overflow:
    // 2147483647 passes and 2147483648 does not.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return OutOfRange(object, field, "too large for a whole number"), false;
    out = static_cast<int>(d);
    return true;
}

bool JsonReport::NumberValue(const json& v, double& out, std::string_view object, std::string_view field) {
    if (!v.is_number()) return WrongType(object, field, "a number", v), false;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return OutOfRange(object, field, "not a finite number"), false;
    out = d;
    return true;
}

bool JsonReport::TextValue(const json& v, std::string& out, std::string_view object, std::string_view field) {
    if (!v.is_string()) return WrongType(object, field, "a text", v), false;
    out = v.get<std::string>();
    return true;
}

const char* JsonReport::TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a text";
        case json::value_t::boolean: return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number with a fraction";
        default: return "something else";
    }
}

std::string JsonReport::Quote(std::string_view text) {
    constexpr std::size_t kMax = 60;
    // The limit counts source bytes, not output length. If a two-byte character occupies bytes 59
    // and 60, end steps back from 60 to 59 and the whole character is left out.
    std::size_t end = std::min(text.size(), kMax);
    // Cut on a character boundary, so the line stays valid UTF-8.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string out = "\"";
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Quotes and backslashes are escaped as well, so the text cannot appear to close its own
        // quotes or imitate an escape. A newline becomes \x0a, while bytes from 0x80 up pass
        // through to keep UTF-8 readable.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (end < text.size()) out += "...";
    return out + "\"";
}

// Only the exception is contained: whatever work changed before throwing stays changed. The line
// goes straight to the log as an error, outside any report's level and cap.
bool JsonReport::Shielded(std::string_view file, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string(file) + ": could not be read (" + e.what() + ")");
    } catch (...) {
        Log::Error(std::string(file) + ": could not be read");
    }
    return false;
}

}  // namespace sky

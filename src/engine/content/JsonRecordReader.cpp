/*
 * Fills a record from a JSON object by having the record list its fields to a visitor, which looks
 * each one up and checks its type and range before writing it. ReadText parses and hands over to
 * ReadJson, which runs a fresh Reader over the document. Nested records and lists come back into
 * the same Reader, which tracks the current object, list element and path on the way down. The
 * first failure is sticky: later lookups find nothing, and ReadJson returns false with that first
 * message.
 */
#include "engine/content/JsonRecordReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReport.h"

namespace sky {
namespace {

using json = nlohmann::json;

// Names the JSON type and leaves out the value, so a mismatch message carries none of the outside
// text. The parser makes 3.0 a float, so an int field given it reports "a number with a fraction".
const char* TypeText(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number with a fraction";
        default: return "an unknown value";
    }
}

// Walks the record's field list against one JSON object; stops at the first problem.
class Reader final : public FieldVisitor {
public:
    explicit Reader(const JsonReadLimits& limits) : limits_(limits) {}

    // failed_ is not reset here, so a Reader serves one document.
    bool ReadRecord(const json& object, StructAccess& record) {
        if (object.is_object())
            Enter(object, record);
        else
            Fail(std::string("the document: expected an object, got ") + TypeText(object));
        return !failed_;
    }
    const std::string& error() const { return error_; }
    // Keys without a field, as paths ("ADItemMessages"[0]."appid").
    const std::vector<std::string>& unknown() const { return unknown_; }

    void Field(const char* name, bool& value) override {
        const json* v = Lookup(name);
        // Null means the key is absent or an earlier field failed; either way the default stays. A
        // JSON null is a value here and ends in Mismatch.
        if (!v) return;
        if (auto* b = v->get_ptr<const json::boolean_t*>()) {
            value = *b;
            return;
        }
        Mismatch(name, "a boolean", *v);
    }

    void Field(const char* name, int& value, FieldHint hint) override {
        const json* v = Lookup(name);
        if (!v) return;
        std::int64_t n = 0;
        // Unsigned first: the signed pointer is also handed out for unsigned values.
        if (auto* u = v->get_ptr<const json::number_unsigned_t*>()) {
            // Compared before the cast: a value above the signed 64-bit range, such as
            // 18446744073709551615, would turn into -1 and pass as an int.
            if (*u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return OutOfRange(name);
            n = static_cast<std::int64_t>(*u);
        } else if (auto* i = v->get_ptr<const json::number_integer_t*>()) {
            n = *i;
        } else {
            return Mismatch(name, "an integer", *v);
        }
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return OutOfRange(name);
        if (hint.min < hint.max) {
            constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
            // Fractional hints round inward: 0.5 to 3.5 becomes 1 to 3, and a 7 is stored as 3.
            // With 0.2 to 0.8 no integer fits, lo is 1 and hi is 0, and the number stays
            // unclamped, because std::clamp needs lo <= hi.
            const double lo = std::clamp(std::ceil(double(hint.min)), lowest, highest);
            const double hi = std::clamp(std::floor(double(hint.max)), lowest, highest);
            if (lo <= hi) n = static_cast<std::int64_t>(std::clamp(double(n), lo, hi));
        }
        value = static_cast<int>(n);
    }

    void Field(const char* name, float& value, FieldHint hint) override {
        const json* v = Lookup(name);
        if (!v) return;
        if (!v->is_number()) return Mismatch(name, "a number", *v);
        const double d = v->get<double>();
        // Tested as a double, since narrowing a value beyond float's range is undefined; 1e39
        // fails here. This comes before the clamp, so a hint does not rescue such a value.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return OutOfRange(name);
        value = static_cast<float>(d);
        if (hint.min < hint.max) value = std::clamp(value, hint.min, hint.max);
    }

    void Field(const char* name, std::string& value) override {
        const json* v = Lookup(name);
        if (!v || v->is_null()) return;
        if (auto* s = v->get_ptr<const json::string_t*>()) {
            value = *s;
            return;
        }
        Mismatch(name, "a string", *v);
    }

    void EnumField(const char* name, int& value, const char* const* names, int count) override {
        const json* v = Lookup(name);
        if (!v) return;
        if (auto* s = v->get_ptr<const json::string_t*>()) {
            for (int i = 0; names && i < count; ++i)
                if (*s == names[i]) {
                    value = i;
                    return;
                }
            // The text itself stays out of the message: it is outside data headed for the log.
            return Fail(Where(name) + ": a name that is not one of the allowed ones");
        }
        // A number is taken as an index. The int overload checks its type and int range on a copy,
        // so value changes only once the index is known to lie in 0 to count - 1.
        int index = value;
        Field(name, index, {});
        if (failed_) return;
        if (index < 0 || index >= count) return OutOfRange(name);
        value = index;
    }

    void ListField(const char* name, ListAccess& list) override {
        const json* v = Lookup(name);
        if (!v || v->is_null()) return;
        auto* array = v->get_ptr<const json::array_t*>();
        if (!array) return Mismatch(name, "an array", *v);
        // Tested before Resize, so an overlong array allocates nothing in the record.
        if (array->size() > limits_.maxListLength)
            return Fail(Where(name) + ": " + std::to_string(array->size()) + " elements, more than the " +
                        std::to_string(limits_.maxListLength) + " allowed");
        list.Resize(array->size());
        path_.push_back(Key(name));
        // A list inside a list needs the outer element back once the inner one is done. An unnamed
        // list still pushes a path part, an empty one, to keep pushes and pops paired.
        const json* saved = element_;
        for (std::size_t i = 0; i < array->size() && !failed_; ++i) {
            element_ = &(*array)[i];
            path_.push_back("[" + std::to_string(i) + "]");
            list.VisitElement(i, *this);
            path_.pop_back();
        }
        element_ = saved;
        path_.pop_back();
    }

    void StructField(const char* name, StructAccess& record) override {
        const json* v = Lookup(name);
        if (!v || v->is_null()) return;
        if (!v->is_object()) return Mismatch(name, "an object", *v);
        // The document itself counts as the first level: its fields are visited at depth_ 1, so
        // with a limit of 16 at most 15 records nest below it. Lists do not count.
        if (depth_ >= limits_.maxDepth) return Fail(Where(name) + ": records nested too deeply");
        path_.push_back(Key(name));
        Enter(*v, record);
        path_.pop_back();
    }

    void Field(const char* name, Vec2&) override { Unsupported(name); }
    void Field(const char* name, Vec3&) override { Unsupported(name); }
    void Field(const char* name, Color&) override { Unsupported(name); }
    void Field(const char* name, Ref<GameObject>&) override { Unsupported(name); }
    void Field(const char* name, TemplateRef&) override { Unsupported(name); }
    void ComponentRefField(const char* name, ComponentSlot&) override { Unsupported(name); }

private:
    // Makes one object current while its record visits its fields, then puts the outer object's
    // state back so that the outer record can go on with its remaining fields.
    void Enter(const json& object, StructAccess& record) {
        const json* savedObject = object_;
        const json* savedElement = element_;
        std::set<std::string> savedSeen = std::move(seen_);
        // A moved-from set has no promised contents, so it is emptied explicitly.
        seen_.clear();
        object_ = &object;
        // With no element set, an unnamed field asked for directly by the record finds nothing
        // instead of the enclosing list's element.
        element_ = nullptr;
        ++depth_;
        record.Visit(*this);
        --depth_;
        // After a failure Lookup stops filling seen_, so known keys can land in unknown_ as well;
        // ReadJson uses that list only on success.
        if (auto* members = object.get_ptr<const json::object_t*>())
            for (const auto& [key, value] : *members)
                if (!seen_.contains(key)) {
                    // The key is outside text: quoted safely, not as a field name is.
                    const std::string at = path_.empty() ? std::string() : Where(nullptr) + ".";
                    unknown_.push_back(at + JsonReport::Quote(key));
                }
        object_ = savedObject;
        element_ = savedElement;
        seen_ = std::move(savedSeen);
    }

    // The value for a field: a list element when unnamed, else the object's member; null when
    // absent or when reading has already failed.
    const json* Lookup(const char* name) {
        if (failed_) return nullptr;
        if (!name) return element_;
        if (!object_) return nullptr;
        seen_.insert(name);
        auto* members = object_->get_ptr<const json::object_t*>();
        if (!members) return nullptr;
        auto it = members->find(name);
        return it == members->end() ? nullptr : &it->second;
    }

    static std::string Key(const char* name) { return name ? "\"" + std::string(name) + "\"" : std::string(); }

    // Joins the parts with dots except before an index: the parts "a", [0], an empty one and [1]
    // give "a"[0][1].
    std::string Where(const char* name) const {
        std::string where;
        for (const std::string& part : path_) {
            if (part.empty()) continue;  // an unnamed list inside a list
            if (!where.empty() && part.front() != '[') where += '.';
            where += part;
        }
        if (name) {
            if (!where.empty()) where += '.';
            where += Key(name);
        }
        return where.empty() ? std::string("the document") : where;
    }

    void Mismatch(const char* name, const char* expected, const json& got) {
        Fail(Where(name) + ": expected " + expected + ", got " + TypeText(got));
    }
    void OutOfRange(const char* name) { Fail(Where(name) + ": value out of range"); }
    void Unsupported(const char* name) {
        Fail(Where(name) + ": this kind of field cannot be read from outside data");
    }
    void Fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            error_ = std::move(message);
        }
    }

    // Held by reference, so the limits have to outlive the Reader.
    const JsonReadLimits& limits_;
    std::set<std::string> seen_;  // keys of the current object a field asked for
    const json* object_ = nullptr;
    const json* element_ = nullptr;
    std::vector<std::string> path_;
    int depth_ = 0;
    bool failed_ = false;
    std::string error_;
    std::vector<std::string> unknown_;
};

}  // namespace

// A successful read leaves error untouched, so the caller's string keeps its old content; the
// return value decides.
bool JsonRecordReader::ReadJson(const nlohmann::json& document, StructAccess& record, std::string* error,
                                const JsonReadLimits& limits, std::string_view source) {
    try {
        Reader reader(limits);
        if (reader.ReadRecord(document, record)) {
            if (!source.empty() && !reader.unknown().empty()) {
                JsonReport report{std::string(source)};
                for (const std::string& key : reader.unknown()) report.Problem("", "", "unknown key " + key, "ignored");
            }
            return true;
        }
        if (error) *error = reader.error();
    } catch (const std::exception& e) {  // only running out of memory gets here
        if (error) *error = std::string("could not be read: ") + e.what();
    }
    return false;
}

bool JsonRecordReader::ReadText(std::string_view text, StructAccess& record, std::string* error,
                                const JsonReadLimits& limits, std::string_view source) {
    json document;
    try {
        // With exceptions off, malformed or empty text yields a discarded value, tested below; the
        // catch is left for failures such as running out of memory.
        document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not be parsed: ") + e.what();
        return false;
    }
    if (document.is_discarded()) {
        if (error) *error = "not valid JSON (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    return ReadJson(document, record, error, limits, source);
}

}  // namespace sky

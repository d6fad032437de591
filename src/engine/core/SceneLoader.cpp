/*
 * Turns JSON documents into live objects and live objects back into JSON. Builder creates the
 * objects and components and notes the JSON entry of each component; ApplyFields then runs the
 * components' Fields with a JsonFieldReader, when the document's ids are known. Writing goes
 * through the same Fields with a JsonFieldWriter, so one declaration of a field serves both
 * directions. Entries are kept as pointers, so a document must stay alive and unchanged until its
 * fields are applied. Clone is a Dump followed by an Instantiate.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/JsonReport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {
namespace {

using json = nlohmann::json;

// Reads authored fields from a component's JSON entry under the readers' one policy
// (engine/core/JsonReport.h): a missing key keeps the default; a key no field has, a value of the
// wrong type or out of range is a warning naming the file, object and field.
class JsonFieldReader final : public FieldVisitor {
public:
    // Keeps a pointer to the entry and references to ids and report, so all three must outlive the
    // reader. The entry becomes the bottom frame with an empty path, which is why its fields are
    // logged by their bare names.
    JsonFieldReader(const json& node, const std::unordered_map<long long, GameObject*>& ids, JsonReport& report,
                    std::string object)
        : ids_(ids), report_(report), object_(std::move(object)) {
        Push(&node, {}, true);
    }

    // Reports the keys of the entry that no field read ("component" and "enabled" are the
    // loader's own).
    void Finish() {
        // Pop reports the keys missing from seen, so these two are marked first. Call this once,
        // after the component's Fields has run: the bottom frame is gone afterwards and no field
        // can be read.
        frames_.back().seen.insert("component");
        frames_.back().seen.insert("enabled");
        Pop();
    }

    void Field(const char* name, bool& v) override {
        if (const json* j = Get(name)) report_.BoolValue(*j, v, object_, Path(name));
    }
    void Field(const char* name, int& v, FieldHint hint) override {
        const json* j = Get(name);
        // A scratch value, so that v keeps its default when the key is missing or its value is
        // refused.
        int value = 0;
        if (!j || !report_.IntValue(*j, value, object_, Path(name))) return;
        // Limits apply only when min is below max. They are floats, so they are rounded inward
        // before clamping: with 0.5 to 3.5, a 9 becomes 3 and a 0 becomes 1.
        if (hint.min < hint.max && (value < hint.min || value > hint.max)) {
            value = std::clamp(value, int(std::ceil(hint.min)), int(std::floor(hint.max)));
            report_.OutOfRange(object_, Path(name), Limits(hint), "clamped to " + std::to_string(value));
        }
        v = value;
    }
    void Field(const char* name, float& v, FieldHint hint) override {
        const json* j = Get(name);
        double d = 0;
        if (!j || !report_.NumberValue(*j, d, object_, Path(name))) return;
        // Tested as a double, before the cast: 1e39 is a valid JSON number but lies beyond the
        // largest float, about 3.4e38.
        if (std::fabs(d) > std::numeric_limits<float>::max())
            return report_.OutOfRange(object_, Path(name), "not a finite number");
        float value = static_cast<float>(d);
        if (hint.min < hint.max && (value < hint.min || value > hint.max)) {
            value = std::clamp(value, hint.min, hint.max);
            report_.OutOfRange(object_, Path(name), Limits(hint), "clamped to " + Number(value));
        }
        v = value;
    }
    void Field(const char* name, std::string& v) override {
        // Null is no value at all, as a missing key.
        if (const json* j = Get(name); j && !j->is_null()) report_.TextValue(*j, v, object_, Path(name));
    }
    void Field(const char* name, Vec2& v) override { ReadVector(name, &v.x, 2); }
    void Field(const char* name, Vec3& v) override { ReadVector(name, &v.x, 3); }
    void Field(const char* name, Color& c) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_string()) {
            if (!ParseHex(j->get<std::string>(), c)) report_.Problem(object_, Path(name), "not a colour (#rrggbb or #rrggbbaa)");
            return;
        }
        // Starts from the current colour, so a list of three numbers keeps the field's alpha. The
        // field is assigned only after each element has passed, so a bad one leaves the colour
        // whole.
        float rgba[4] = {c.r, c.g, c.b, c.a};
        if (!j->is_array() || j->size() < 3 || j->size() > 4) return Wrong(name, "a colour [r, g, b, a] or \"#rrggbb\"", *j);
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (!(*j)[i].is_number()) return Wrong(name, "a colour [r, g, b, a] or \"#rrggbb\"", *j);
            rgba[i] = (*j)[i].get<float>();
        }
        c = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    void Field(const char* name, Ref<GameObject>& v) override {
        const json* j = Get(name);
        if (!j) return;
        // An explicit null empties the reference, whereas a missing key keeps what the component
        // set up.
        if (j->is_null()) return v.Reset();
        if (!j->is_number_integer()) return Wrong(name, "an object id", *j);
        v.Reset(Lookup(name, j->get<long long>()));
    }
    void Field(const char* name, TemplateRef& v) override {
        if (const json* j = Get(name)) {
            if (j->is_string()) v.path = j->get<std::string>();
            else if (j->is_null()) v.path.clear();
            else Wrong(name, "a template path", *j);
        }
    }
    void ComponentRefField(const char* name, ComponentSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_null()) { slot.Set(nullptr); return; }
        if (!j->is_number_integer()) return Wrong(name, "an object id", *j);
        GameObject* o = Lookup(name, j->get<long long>());
        if (!o) return;
        // The JSON names an object, not a component, so the slot is offered the object's
        // components in order and takes the first that fits. When an object has two of a fitting
        // type, the second cannot be named this way.
        for (auto& c : o->components())
            if (slot.Set(c.get())) return;
        report_.Problem(object_, Path(name), "refers to object " + JsonReport::Quote(o->name()) +
                                                 ", which has no component of the field's type");
    }
    void ListField(const char* name, ListAccess& list) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_array()) return Wrong(name, "a list", *j);
        // The list takes the length of the JSON array before its elements are read, so an empty
        // array empties the field.
        list.Resize(j->size());
        const std::string path = Path(name);
        for (std::size_t i = 0; i < j->size(); ++i) {
            // The frame's node is the element itself, which Get returns for a null name. It is not
            // marked as a record because the element may be a plain number or text.
            Push(&(*j)[i], path + "[" + std::to_string(i) + "]", false);
            list.VisitElement(i, *this);
            Pop();
        }
    }
    void StructField(const char* name, StructAccess& record) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_object()) return Wrong(name, "an object", *j);
        // The record gets its own set of seen keys, so a stray key inside it is reported when this
        // frame is popped, while the outer frame knows only the record's name.
        Push(j, Path(name), true);
        record.Visit(*this);
        Pop();
    }
    void EnumField(const char* name, int& v, const char* const* names, int count) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_number()) {
            // Read as a double so that 2.0 passes as 2 while 2.5 is refused, and so that the range
            // is tested before the conversion to int, which is undefined for values that do not
            // fit. When count is 0 the limits of int are the only ones.
            const double d = j->get<double>();
            if (d != std::floor(d)) return Wrong(name, "a value of the enumeration", *j);
            if (count > 0 && (d < 0 || d >= count))
                return report_.OutOfRange(object_, Path(name), "0 to " + std::to_string(count - 1));
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                return report_.OutOfRange(object_, Path(name), "too large for a whole number");
            v = static_cast<int>(d);
            return;
        }
        if (j->is_string() && names) {
            const std::string s = j->get<std::string>();
            for (int i = 0; i < count; ++i)
                if (s == names[i]) { v = i; return; }
            return report_.Problem(object_, Path(name), JsonReport::Quote(s) + " is not a value of the enumeration");
        }
        Wrong(name, names ? "a value's name or number" : "a value's number", *j);
    }

private:
    // One JSON value being read: a component entry, a nested record or a list element.
    struct Frame {
        // Not owned; points into the document being read.
        const json* node;
        std::string path;                         // field path of the value, for log lines
        bool record;                              // a record's keys must all be fields
        std::set<std::string, std::less<>> seen;  // keys a field asked for
    };

    // A list element is a value; when it is a record, StructField gives it a frame of its own.
    void Push(const json* node, std::string path, bool record) {
        frames_.push_back({node, std::move(path), record, {}});
    }
    void Pop() {
        // This reference dies with pop_back, so the keys are checked first. A value that is not an
        // object has no keys to check.
        Frame& f = frames_.back();
        if (f.record && f.node->is_object())
            for (auto it = f.node->begin(); it != f.node->end(); ++it)
                if (!f.seen.contains(it.key())) report_.UnknownKey(object_, Join(f.path, it.key()));
        frames_.pop_back();
    }
    const json* Get(const char* name) {
        Frame& f = frames_.back();
        if (!name) return f.node;
        if (!f.node->is_object()) return nullptr;
        // Marked as soon as a field asks for it, whatever the value turns out to be, so a value of
        // the wrong type is not reported a second time as an unknown key.
        f.seen.insert(name);
        auto it = f.node->find(name);
        return it == f.node->end() ? nullptr : &*it;
    }
    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }
    // The field's full name: "_SA.fly", "m_Planes[2]".
    std::string Path(const char* name) const {
        return name ? Join(frames_.back().path, name) : frames_.back().path;
    }
    void Wrong(const char* name, const char* expected, const json& got) {
        report_.WrongType(object_, Path(name), expected, got);
    }
    static std::string Number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return buf;
    }
    static std::string Limits(FieldHint hint) { return Number(hint.min) + " to " + Number(hint.max); }
    void ReadVector(const char* name, float* out, int n) {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_array() && int(j->size()) >= n) {
            // Checks the elements before writing any, so a bad one leaves the vector as it was.
            // Elements beyond n are ignored: [1, 2, 3] fills a Vec2 with 1 and 2.
            for (int i = 0; i < n; ++i)
                if (!(*j)[i].is_number()) return Wrong(name, n == 2 ? "[x, y]" : "[x, y, z]", *j);
            for (int i = 0; i < n; ++i) out[i] = (*j)[i].get<float>();
        } else if (j->is_number()) {
            // A single number goes to every component: 2 gives (2, 2, 2) for a Vec3.
            for (int i = 0; i < n; ++i) out[i] = j->get<float>();
        } else {
            Wrong(name, n == 2 ? "[x, y]" : "[x, y, z]", *j);
        }
    }
    GameObject* Lookup(const char* name, long long id) {
        // Id 0 means no object, so it gives null without a report, unlike an id that the document
        // never defines.
        if (id == 0) return nullptr;
        auto it = ids_.find(id);
        if (it == ids_.end()) {
            report_.Problem(object_, Path(name), "refers to unknown object id " + std::to_string(id), "left empty");
            return nullptr;
        }
        return it->second;
    }
    static bool ParseHex(const std::string& s, Color& c) {
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Alpha starts at 255, so the six-digit form is opaque. "#ff8000" reads 255, 128 and 0,
        // which become 1, about 0.502 and 0, with alpha 1.
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const char* first = s.data() + 1 + i * 2;
            // from_chars stops quietly at the first character that is not a hex digit: "1g" gives
            // 1 with end one character short. Comparing end with first + 2 is what refuses it.
            auto [end, ec] = std::from_chars(first, first + 2, v[i], 16);
            if (ec != std::errc() || end != first + 2) return false;
        }
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }

    // The values being read, innermost last. Get and Path look at the last one only, so each Push
    // needs its Pop before the enclosing value is read again.
    std::vector<Frame> frames_;
    const std::unordered_map<long long, GameObject*>& ids_;
    JsonReport& report_;
    std::string object_;
};

// Writes fields as JSON; references become ids from `idOf` (0 when outside the dump).
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(std::function<long long(const GameObject*)> idOf) : idOf_(std::move(idOf)) {
        // Put writes to the top of the stack, so the root has to be there before the first field.
        // As this is a pointer to a member, the writer must stay where it was made and not be
        // copied or moved.
        stack_.push_back(&root_);
    }
    json& result() { return root_; }

    void Field(const char* name, bool& v) override { Put(name, v); }
    void Field(const char* name, int& v, FieldHint) override { Put(name, v); }
    void Field(const char* name, float& v, FieldHint) override { Put(name, v); }
    void Field(const char* name, std::string& v) override { Put(name, v); }
    void Field(const char* name, Vec2& v) override { Put(name, json::array({v.x, v.y})); }
    void Field(const char* name, Vec3& v) override { Put(name, json::array({v.x, v.y, v.z})); }
    void Field(const char* name, Color& c) override { Put(name, json::array({c.r, c.g, c.b, c.a})); }
    void Field(const char* name, Ref<GameObject>& v) override { PutRef(name, v.Get()); }
    void Field(const char* name, TemplateRef& v) override { Put(name, v.path); }
    void ComponentRefField(const char* name, ComponentSlot& slot) override {
        Component* c = slot.Get();
        PutRef(name, c ? c->gameObject() : nullptr);
    }
    void ListField(const char* name, ListAccess& list) override {
        json arr = json::array();
        for (std::size_t i = 0; i < list.Size(); ++i) {
            json element;
            // While the element is on top, whatever the visit writes lands in it: a plain value or
            // a record comes with a null name and replaces the element.
            stack_.push_back(&element);
            list.VisitElement(i, *this);
            stack_.pop_back();
            arr.push_back(std::move(element));
        }
        Put(name, std::move(arr));
    }
    void StructField(const char* name, StructAccess& record) override {
        json obj = json::object();
        stack_.push_back(&obj);
        record.Visit(*this);
        // Popped before Put, so the finished record is stored in the value around it and not in
        // itself.
        stack_.pop_back();
        Put(name, std::move(obj));
    }
    void EnumField(const char* name, int& v, const char* const* names, int count) override {
        // The reader accepts a name as well as a number. A value outside the table, or an
        // enumeration without names, is written as a number.
        if (names && v >= 0 && v < count) Put(name, names[v]);
        else Put(name, v);
    }

private:
    void Put(const char* name, json value) {
        json& top = *stack_.back();
        // Without a name there is no key to set, so the value becomes the whole of the top, as for
        // a list element.
        if (name) top[name] = std::move(value);
        else top = std::move(value);
    }
    void PutRef(const char* name, const GameObject* o) {
        long long id = o ? idOf_(o) : 0;
        // Id 0 covers both no object and one outside the dump. It is written as null, which the
        // reader takes as an empty reference.
        Put(name, id ? json(id) : json(nullptr));
    }
    json root_ = json::object();
    std::vector<json*> stack_;
    std::function<long long(const GameObject*)> idOf_;
};

// Pass one builds objects and components; pass two reads fields once every id is known.
struct Builder {
    World& world;
    JsonReport& report;
    // Ids of this document only. A template instance is built by a Builder of its own, so the same
    // id may be used in both without a clash, and neither can refer into the other's.
    std::unordered_map<long long, GameObject*> ids;
    std::vector<std::tuple<Component*, const json*, std::string>> pending;
    // Nesting level of Build. It is handed on to the Builder of a template, since a template that
    // includes itself would otherwise start from 0 each time and never be stopped.
    int depth = 0;

    // Sets only what the node gives, so on a template instance the keys left out keep the
    // template's values.
    void ApplyObjectKeys(GameObject* o, const json& node, const std::string& who) {
        std::string text;
        if (report.Text(node, "name", text, who)) o->SetName(text);
        if (report.Text(node, "tag", text, who)) o->SetTag(text);
        int layer = 0;
        if (report.Int(node, "layer", layer, who)) o->SetLayer(layer);
        Vec3 v;
        if (ReadVec3(node, "position", v, who)) o->SetLocalPosition(v);
        if (ReadVec3(node, "rotation", v, who)) o->SetLocalEulerAngles(v);
        // One number scales the three axes alike: 2 gives (2, 2, 2). Other forms, and a missing
        // key, are left to ReadVec3.
        if (auto it = node.find("scale"); it != node.end() && it->is_number()) {
            if (std::isfinite(it->get<double>())) o->SetLocalScale(Vec3(it->get<float>()));
            else report.OutOfRange(who, "scale", "not a finite number");
        } else if (ReadVec3(node, "scale", v, who)) {
            o->SetLocalScale(v);
        }
    }
    // [x, y] or [x, y, z] of finite numbers.
    bool ReadVec3(const json& node, const char* key, Vec3& out, const std::string& who) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return false;
        bool ok = it->is_array() && (it->size() == 2 || it->size() == 3);
        // The test of ok in the loop condition keeps a value that is not a list of the right
        // length from being indexed.
        for (std::size_t i = 0; ok && i < it->size(); ++i)
            ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
        if (!ok) {
            report.WrongType(who, key, "[x, y, z] of numbers", *it);
            return false;
        }
        // A list of two numbers sets z to 0; it does not keep an earlier z.
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : 0.0f};
        return true;
    }
    // The object's name for log lines, before it is built.
    std::string Who(const json& node) {
        auto it = node.find("name");
        if (it != node.end() && it->is_string()) return "object " + JsonReport::Quote(it->get<std::string>());
        auto t = node.find("template");
        if (t != node.end() && t->is_string()) return "instance of " + JsonReport::Quote(t->get<std::string>());
        return "an object";
    }
    // Null means there is nothing to walk. An absent or null key is silent, while a value of
    // another type has been reported by the time this returns.
    const json* List(const json& node, const char* key, const std::string& who) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            report.WrongType(who, key, "a list", *it, "ignored");
            return nullptr;
        }
        return &*it;
    }

    // Builds one object with everything below it and returns null when nothing was made. The
    // siblings of a node share depth, so each way out after the increment has to lower it again.
    GameObject* Build(const json& node, GameObject* parent) {
        if (!node.is_object()) {
            report.Problem("", "", "an object entry is " + std::string(JsonReport::TypeName(node)) + ", not an object",
                           "skipped");
            return nullptr;
        }
        // Children and templates count alike: the 64th level is still built and the 65th is
        // refused.
        if (++depth > 64) {
            --depth;
            Log::Error(report.file() + ": objects nested too deep (a template including itself?)");
            return nullptr;
        }
        const std::string who = Who(node);
        GameObject* o = nullptr;
        bool active = true;
        const bool hasActive = report.Bool(node, "active", active, who);
        if (auto t = node.find("template"); t != node.end()) {
            // An instance may override just these keys. Its components and children come from the
            // template, so those keys are reported as unknown here.
            report.CheckKeys(node, {"template", "id", "name", "tag", "layer", "active", "position", "rotation", "scale"},
                             who);
            if (!t->is_string()) {
                report.WrongType(who, "template", "a template path", *t, "skipped");
            } else if (auto tpl = world.FindTemplate(t->get<std::string>())) {
                // A report of its own makes messages about the template's content name the
                // template's file instead of the one that uses it.
                JsonReport nestedReport(SceneLoader::TemplateFile(t->get<std::string>()));
                Builder nested{world, nestedReport};
                nested.depth = depth;
                o = nested.Build(*tpl, parent);
                // Has to run inside this branch: the nested entries point into the template's
                // document, which tpl keeps alive only up to here. It also completes the template
                // before this node's keys override it.
                nested.ApplyFields();
            } else {
                Log::Error(report.file() + ": template '" + t->get<std::string>() + "' not found");
            }
            if (!o) { --depth; return nullptr; }
            ApplyObjectKeys(o, node, who);
            // Without the key the template's own active state stands, so the default of true must
            // not be applied.
            if (hasActive) o->SetActive(active);
        } else {
            report.CheckKeys(node, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                    "components", "children"},
                             who);
            std::string name = "GameObject";
            report.Text(node, "name", name, who);
            o = world.CreateObject(name);
            // Inactive before parenting, so nothing under it wakes early.
            if (!active) o->SetActive(false);
            if (parent) o->SetParent(parent, false);
            ApplyObjectKeys(o, node, who);
            if (const json* comps = List(node, "components", who)) {
                // A bad entry is skipped by itself; the rest of the list is still built.
                for (const json& entry : *comps) {
                    if (!entry.is_object()) {
                        report.WrongType(who, "components", "a list of objects", entry, "one entry skipped");
                        continue;
                    }
                    auto kind = entry.find("component");
                    if (kind == entry.end() || kind->is_null() || (kind->is_string() && kind->get_ref<const std::string&>().empty())) {
                        report.Problem(who, "component", "a component entry names no kind", "skipped");
                        continue;
                    }
                    if (!kind->is_string()) {
                        report.WrongType(who, "component", "a component kind", *kind, "skipped");
                        continue;
                    }
                    const std::string& type = kind->get_ref<const std::string&>();
                    Component* c = o->AddComponent(type);
                    if (!c) {
                        Log::Error(report.file() + ": " + who + " has an unknown component " + JsonReport::Quote(type));
                        continue;
                    }
                    const std::string owner = JsonReport::Quote(name) + "/" + type;
                    bool enabled = true;
                    if (report.Bool(entry, "enabled", enabled, owner) && !enabled) c->SetEnabled(false);
                    // The fields have to wait, because a reference may name an object that comes
                    // later in the document.
                    pending.emplace_back(c, &entry, owner);
                }
            }
            if (const json* kids = List(node, "children", who))
                for (const json& child : *kids) Build(child, o);
        }
        // Runs after the children are built, so when a parent and its child carry the same id, the
        // child is the one that keeps it. On a template instance the id stands for the root of the
        // instance.
        if (auto id = node.find("id"); id != node.end()) {
            if (!id->is_number_integer()) report.WrongType(who, "id", "a whole number", *id, "ignored");
            else if (!ids.emplace(id->get<long long>(), o).second)
                report.Problem(who, "id", "id " + std::to_string(id->get<long long>()) + " is used twice",
                               "references go to the first");
        }
        --depth;
        return o;
    }

    void ApplyFields() {
        for (auto& [c, entry, owner] : pending) {
            // Passes over a component that was destroyed after Build added it.
            if (!c->IsAlive()) continue;
            JsonFieldReader reader(*entry, ids, report, owner);
            c->Fields(reader);
            reader.Finish();
        }
        pending.clear();
    }
};

}  // namespace

std::string SceneLoader::SceneFile(std::string_view scene) { return "scenes/" + std::string(scene) + ".json"; }

std::string SceneLoader::TemplateFile(std::string_view path) { return std::string(path) + ".json"; }

void SceneLoader::BuildScene(World& world, const json& document, Scene& scene) {
    world.BeginBatch();
    JsonReport report(SceneFile(scene.name));
    JsonReport::Shielded(report.file(), [&] {
        Builder b{world, report};
        if (!document.is_object()) {
            report.WrongType("", "", "an object with a list \"objects\"", document, "the scene is empty");
            // Leaves only the lambda, so the batch is still closed by EndBatch below.
            return;
        }
        report.CheckKeys(document, {"name", "objects"}, "the scene");
        // List has already reported a value of the wrong type, so the branch below speaks up only
        // when the key is absent.
        if (const json* objects = b.List(document, "objects", "the scene"))
            for (const json& node : *objects) b.Build(node, nullptr);
        else if (!document.contains("objects"))
            report.Problem("the scene", "objects", "missing", "the scene is empty");
        b.ApplyFields();
    });
    world.EndBatch();
}

GameObject* SceneLoader::Instantiate(World& world, const json& objectDocument, GameObject* parent,
                                     std::string_view source) {
    std::string file(source);
    if (file.empty()) {
        // When the document is not an object, the iterator is set to end, and the comparison below
        // then settles on "(unnamed)".
        auto it = objectDocument.is_object() ? objectDocument.find("name") : objectDocument.end();
        file = "template " + (it != objectDocument.end() && it->is_string() ? JsonReport::Quote(it->get<std::string>())
                                                                              : std::string("(unnamed)"));
    }
    world.BeginBatch();
    JsonReport report(file);
    GameObject* o = nullptr;
    JsonReport::Shielded(report.file(), [&] {
        Builder b{world, report};
        // Built as a root even when a parent is given; the parent is attached after the fields
        // have been applied.
        o = b.Build(objectDocument, nullptr);
        b.ApplyFields();
        if (o) {
            // Added to the name the object has by now: "Coin" becomes "Coin(Clone)", and a clone
            // of that becomes "Coin(Clone)(Clone)".
            o->SetName(o->name() + "(Clone)");
            if (parent) o->SetParent(parent, false);
        }
    });
    world.EndBatch();
    return o;
}

namespace {

// Writes one object and, by recursion, its children, under the keys that Build reads. Values equal
// to those of an untouched object are left out, as Build would arrive at them anyway.
json DumpObject(GameObject& o, const std::function<long long(const GameObject*)>& idOf) {
    json node;
    node["id"] = idOf(&o);
    node["name"] = o.name();
    if (o.tag() != "Untagged") node["tag"] = o.tag();
    if (o.layer() != 0) node["layer"] = o.layer();
    if (!o.activeSelf()) node["active"] = false;
    Vec3 p = o.localPosition(), r = o.localEulerAngles(), s = o.localScale();
    if (p != Vec3(0)) node["position"] = {p.x, p.y, p.z};
    if (r != Vec3(0)) node["rotation"] = {r.x, r.y, r.z};
    if (s != Vec3(1)) node["scale"] = {s.x, s.y, s.z};
    json comps = json::array();
    for (auto& c : o.components()) {
        if (!c->IsAlive()) continue;
        JsonFieldWriter writer(idOf);
        c->Fields(writer);
        json entry = json::object();
        entry["component"] = c->TypeName();
        if (!c->enabled()) entry["enabled"] = false;
        // Only what differs from a fresh component of the same type.
        json defaults;
        // The fresh component writes its references as null. A reference to an object outside the
        // dump is null too, so it counts as unchanged and is left out. If the type cannot be
        // created, defaults stays empty and each field is written.
        if (auto fresh = ComponentRegistry::Get().Create(c->TypeName())) {
            JsonFieldWriter dw([](const GameObject*) { return 0LL; });
            fresh->Fields(dw);
            defaults = dw.result();
        }
        // Compared by top-level key, so a list or record that differs in one place is written
        // whole.
        for (auto& [key, value] : writer.result().items())
            if (!defaults.contains(key) || defaults[key] != value) entry[key] = value;
        comps.push_back(std::move(entry));
    }
    if (!comps.empty()) node["components"] = std::move(comps);
    if (o.childCount() > 0) {
        json kids = json::array();
        for (GameObject* child : o.children())
            if (!child->IsDestroyed()) kids.push_back(DumpObject(*child, idOf));
        node["children"] = std::move(kids);
    }
    return node;
}

}  // namespace

json SceneLoader::Dump(GameObject& object) {
    std::map<const GameObject*, long long> ids;
    std::vector<GameObject*> all{&object};
    // Walks the tree level by level while the vector grows. It goes by index because push_back may
    // move the elements, which would break an iterator or a range-for over all.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* child : all[i]->children()) all.push_back(child);
    // Numbering starts at 1, with the root, because 0 stands for no object.
    for (std::size_t i = 0; i < all.size(); ++i) ids[all[i]] = static_cast<long long>(i + 1);
    return DumpObject(object, [&](const GameObject* o) {
        auto it = ids.find(o);
        return it == ids.end() ? 0LL : it->second;
    });
}

json SceneLoader::DumpFields(Component& component) {
    // With no object to number, references to objects and components come out as null.
    JsonFieldWriter writer([](const GameObject*) { return 0LL; });
    component.Fields(writer);
    return writer.result();
}

GameObject* SceneLoader::Clone(World& world, GameObject& original, GameObject* parent) {
    // Going through JSON makes references within the subtree point to the copied objects.
    // References to objects outside it are not carried over.
    json doc = Dump(original);
    // Keep the live placement of the original's root.
    GameObject* copy = Instantiate(world, doc, nullptr);
    if (copy) {
        // The dump holds the root's local placement, which is relative to the original's parent,
        // while the copy was built without one. An original at local x 1 under an unrotated,
        // unscaled parent at x 10 would land at 1 instead of 11.
        copy->SetPosition(original.position());
        copy->SetRotation(original.rotation());
        if (parent) copy->SetParent(parent, true);
    }
    return copy;
}

}  // namespace sky

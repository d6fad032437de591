/*
 * Turns JSON object trees into live objects and live objects back into JSON. Builder first creates
 * objects and components, noting ids and queueing each component's entry; ApplyFields then lets
 * each component read its fields through a JsonFieldReader, so a reference may name an object that
 * comes later in the document. Dumping sends the same Fields visit through a JsonFieldWriter.
 * Clone joins both directions by dumping the original and instantiating the result. Queued entries
 * point into the source JSON, which must therefore stay alive and unchanged until ApplyFields has
 * run.
 */
#include "engine/SceneLoader.h"

#include <map>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace sky {
namespace {

using json = nlohmann::json;

// Reads authored fields from a component's JSON entry. Missing keys keep the default; a value
// of the wrong type is logged and skipped.
class JsonFieldReader final : public FieldVisitor {
public:
    // Both node and ids are kept by address, so they must outlive the reader.
    JsonFieldReader(const json& node, const std::unordered_map<long long, GameObject*>& ids, std::string context)
        : ids_(ids), context_(std::move(context)) {
        stack_.push_back(&node);
    }

    void Field(const char* name, bool& v) override {
        if (const json* j = Get(name)) {
            // A number is accepted too: 0 gives false, anything else true.
            if (j->is_boolean()) v = j->get<bool>();
            else if (j->is_number()) v = j->get<double>() != 0;
            else Wrong(name, "a boolean");
        }
    }
    void Field(const char* name, int& v, FieldHint hint) override {
        if (const json* j = Get(name)) {
            // Fractions are rounded, with halves going away from zero: 2.5 gives 3 and -2.5 gives
            // -3.
            if (j->is_number()) v = static_cast<int>(std::llround(j->get<double>()));
            else if (j->is_boolean()) v = j->get<bool>() ? 1 : 0;
            else return Wrong(name, "an integer");
            // A hint whose min is not below its max sets no range. The limits are floats and lose
            // their fraction here.
            if (hint.min < hint.max) v = std::clamp(v, int(hint.min), int(hint.max));
        }
    }
    void Field(const char* name, float& v, FieldHint hint) override {
        if (const json* j = Get(name)) {
            if (!j->is_number()) return Wrong(name, "a number");
            v = j->get<float>();
            if (hint.min < hint.max) v = std::clamp(v, hint.min, hint.max);
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const json* j = Get(name)) {
            if (j->is_string()) v = j->get<std::string>();
            else if (!j->is_null()) Wrong(name, "a text");
        }
    }
    void Field(const char* name, Vec2& v) override { ReadVector(name, &v.x, 2); }
    void Field(const char* name, Vec3& v) override { ReadVector(name, &v.x, 3); }
    void Field(const char* name, Color& c) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_string()) {
            if (!ParseHex(j->get<std::string>(), c)) Wrong(name, "a colour");
            return;
        }
        // Starting from the current colour lets a three-element array keep the existing alpha.
        // Working on a copy means that a bad element, as in [1, 0, "x"], leaves c wholly
        // unchanged.
        float rgba[4] = {c.r, c.g, c.b, c.a};
        if (!j->is_array() || j->size() < 3) return Wrong(name, "a colour");
        for (std::size_t i = 0; i < 4 && i < j->size(); ++i) {
            if (!(*j)[i].is_number()) return Wrong(name, "a colour");
            rgba[i] = (*j)[i].get<float>();
        }
        c = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    void Field(const char* name, Ref<GameObject>& v) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_null()) return v.Reset();
        if (!j->is_number_integer()) return Wrong(name, "an object id");
        // Lookup gives null for id 0 and for an unknown id, so both clear the reference.
        // ComponentRefField differs: there such an id leaves the slot as it was.
        v.Reset(Lookup(name, j->get<long long>()));
    }
    void Field(const char* name, TemplateRef& v) override {
        if (const json* j = Get(name)) {
            if (j->is_string()) v.path = j->get<std::string>();
            else if (j->is_null()) v.path.clear();
            else Wrong(name, "a template path");
        }
    }
    void ComponentRefField(const char* name, ComponentSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_null()) { slot.Set(nullptr); return; }
        if (!j->is_number_integer()) return Wrong(name, "an object id");
        GameObject* o = Lookup(name, j->get<long long>());
        if (!o) return;
        // Set reports whether the component fits the slot's type, so the first fitting one in
        // component order is taken.
        for (auto& c : o->components())
            if (slot.Set(c.get())) return;
        Log::Warning(context_ + ": field " + Name(name) + " refers to object " + o->name() +
                     " which has no component of the field's type");
    }
    void ListField(const char* name, ListAccess& list) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_array()) return Wrong(name, "a list");
        // The list takes the document's length, so an empty array empties it. Each element becomes
        // the current node while it is visited, and the pop restores the list's owner.
        list.Resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            stack_.push_back(&(*j)[i]);
            list.VisitElement(i, *this);
            stack_.pop_back();
        }
    }
    void StructField(const char* name, StructAccess& record) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_object()) return Wrong(name, "a record");
        // With the record's node on top, its member names are looked up inside it rather than
        // beside it.
        stack_.push_back(j);
        record.Visit(*this);
        stack_.pop_back();
    }
    void EnumField(const char* name, int& v, const char* const* names, int count) override {
        const json* j = Get(name);
        if (!j) return;
        // Numbers are stored directly; names are matched exactly, including case.
        if (j->is_number_integer()) { v = j->get<int>(); return; }
        if (j->is_string() && names) {
            std::string s = j->get<std::string>();
            for (int i = 0; i < count; ++i)
                if (s == names[i]) { v = i; return; }
        }
        Wrong(name, "a value of the enumeration");
    }

private:
    const json* Get(const char* name) const {
        const json* node = stack_.back();
        // A null name means the current node itself, as for a list element, which has no key of
        // its own.
        if (!name) return node;
        // A node that is not an object has no named fields, so they count as missing and keep
        // their defaults.
        if (!node->is_object()) return nullptr;
        auto it = node->find(name);
        return it == node->end() ? nullptr : &*it;
    }
    std::string Name(const char* name) const { return name ? name : "(element)"; }
    void Wrong(const char* name, const char* expected) {
        Log::Warning(context_ + ": field " + Name(name) + " should be " + expected + ", kept its default");
    }
    void ReadVector(const char* name, float* out, int n) {
        const json* j = Get(name);
        if (!j) return;
        // Elements beyond n are ignored. All n are checked before the first is written, so a bad
        // one never leaves a half-read vector.
        if (j->is_array() && int(j->size()) >= n) {
            for (int i = 0; i < n; ++i)
                if (!(*j)[i].is_number()) return Wrong(name, "a vector");
            for (int i = 0; i < n; ++i) out[i] = (*j)[i].get<float>();
        } else if (j->is_number()) {
            // A single number fills every component: 2 read into a Vec3 gives (2, 2, 2).
            for (int i = 0; i < n; ++i) out[i] = j->get<float>();
        } else {
            Wrong(name, "a vector");
        }
    }
    GameObject* Lookup(const char* name, long long id) {
        // Id 0 stands for no object, so it gives null without a warning.
        if (id == 0) return nullptr;
        auto it = ids_.find(id);
        if (it == ids_.end()) {
            Log::Warning(context_ + ": field " + Name(name) + " refers to unknown object id " + std::to_string(id));
            return nullptr;
        }
        return it->second;
    }
    // Takes '#' followed by three or four pairs of hex digits, with alpha 255 when the fourth is
    // absent. "#ff8000" has 7 characters, so (7 - 1) / 2 = 3 pairs are read as 255, 128 and 0,
    // giving about (1, 0.502, 0, 1). c is written only once every pair has been read.
    static bool ParseHex(const std::string& s, Color& c) {
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            try {
                v[i] = std::stoul(s.substr(1 + i * 2, 2), nullptr, 16);
            } catch (...) {
                return false;
            }
        }
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }

    // The current node is last. List and struct fields push and pop in pairs around a visit, so
    // the component's own entry stays at the bottom.
    std::vector<const json*> stack_;
    const std::unordered_map<long long, GameObject*>& ids_;
    std::string context_;
};

// Writes fields as JSON; references become ids from `idOf` (0 when outside the dump).
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(std::function<long long(const GameObject*)> idOf) : idOf_(std::move(idOf)) {
        // The stack points at this writer's own root_, so a copied or moved writer would still
        // write into the old one.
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
        // Only the owning object's id is written; the reader finds the component again by its
        // type.
        Component* c = slot.Get();
        PutRef(name, c ? c->gameObject() : nullptr);
    }
    void ListField(const char* name, ListAccess& list) override {
        json arr = json::array();
        for (std::size_t i = 0; i < list.Size(); ++i) {
            // The element starts as null, and a Put with a null name replaces it whole. It must be
            // off the stack before it is moved into the array.
            json element;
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
        stack_.pop_back();
        Put(name, std::move(obj));
    }
    void EnumField(const char* name, int& v, const char* const* names, int count) override {
        // A value without a name is written as a number, which the reader also accepts.
        if (names && v >= 0 && v < count) Put(name, names[v]);
        else Put(name, v);
    }

private:
    void Put(const char* name, json value) {
        json& top = *stack_.back();
        // Naming a key turns a null node into an object, so a list element can also be filled
        // field by field.
        if (name) top[name] = std::move(value);
        else top = std::move(value);
    }
    void PutRef(const char* name, const GameObject* o) {
        long long id = o ? idOf_(o) : 0;
        // An id of 0 is written as null, which clears the reference when read back.
        Put(name, id ? json(id) : json(nullptr));
    }
    // Starts as an object so that a component without fields still gives {} and not null.
    json root_ = json::object();
    std::vector<json*> stack_;
    std::function<long long(const GameObject*)> idOf_;
};

// Pass one builds objects and components; pass two reads fields once every id is known.
struct Builder {
    World& world;
    std::string documentName;
    // Ids hold for one document only. A nested template gets its own Builder, so its ids neither
    // clash with the outer ones nor can be referred to from there.
    std::unordered_map<long long, GameObject*> ids;
    // The entries are pointers into the JSON handed to Build, not copies.
    std::vector<std::pair<Component*, const json*>> pending;
    // Counts the levels open at the moment, through children and templates alike.
    int depth = 0;

    // Sets only what the node names with a fitting type. For a template instance this makes the
    // keys overrides: whatever is absent keeps the template's value.
    void ApplyObjectKeys(GameObject* o, const json& node) {
        if (auto it = node.find("name"); it != node.end() && it->is_string()) o->SetName(it->get<std::string>());
        if (auto it = node.find("tag"); it != node.end() && it->is_string()) o->SetTag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) o->SetLayer(it->get<int>());
        Vec3 v;
        if (ReadVec3(node, "position", v)) o->SetLocalPosition(v);
        if (ReadVec3(node, "rotation", v)) o->SetLocalEulerAngles(v);
        if (auto it = node.find("scale"); it != node.end()) {
            // One number scales evenly: 2 gives (2, 2, 2).
            if (it->is_number()) o->SetLocalScale(Vec3(it->get<float>()));
            else if (ReadVec3(node, "scale", v)) o->SetLocalScale(v);
        }
    }
    // The third element is optional: [1, 2] gives (1, 2, 0). Returns false without touching out
    // when the key is absent, too short or holds anything but numbers.
    static bool ReadVec3(const json& node, const char* key, Vec3& out) {
        auto it = node.find(key);
        if (it == node.end() || !it->is_array() || it->size() < 2) return false;
        for (auto& e : *it)
            if (!e.is_number()) return false;
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : 0.0f};
        return true;
    }

    GameObject* Build(const json& node, GameObject* parent) {
        if (!node.is_object()) {
            Log::Warning(documentName + ": an object entry is not a JSON object, skipped");
            return nullptr;
        }
        // 64 levels are allowed and the 65th is refused. Each way out has to lower depth again, or
        // later siblings would run into the limit.
        if (++depth > 64) {
            --depth;
            Log::Error(documentName + ": objects nested too deep (a template including itself?)");
            return nullptr;
        }
        GameObject* o = nullptr;
        if (auto t = node.find("template"); t != node.end()) {
            if (!t->is_string()) {
                Log::Warning(documentName + ": template path is not a text");
            } else if (auto tpl = world.FindTemplate(t->get<std::string>())) {
                Builder nested{world, t->get<std::string>()};
                // Carrying the depth over is what stops a template that includes itself; a nested
                // count starting from 0 would never reach the limit.
                nested.depth = depth;
                o = nested.Build(*tpl, parent);
                // Run here because the nested queue points into the template's JSON and its
                // references need the nested ids. The outer document's fields are read later.
                nested.ApplyFields();
            } else {
                Log::Error(documentName + ": template '" + t->get<std::string>() + "' not found");
            }
            if (!o) { --depth; return nullptr; }
            // Beside a template, an entry contributes its object keys, "active" and "id"; its own
            // components and children are not read.
            ApplyObjectKeys(o, node);
        } else {
            std::string name = node.value("name", std::string("GameObject"));
            o = world.CreateObject(name);
            // Inactive before parenting, so nothing under it wakes early.
            if (node.value("active", true) == false) o->SetActive(false);
            // Parented before the keys are applied, so the local placement is set under the final
            // parent.
            if (parent) o->SetParent(parent, false);
            ApplyObjectKeys(o, node);
            if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
                for (const json& entry : *comps) {
                    // An entry that is not an object gets an empty type and ends in the same error
                    // as an unknown one; the remaining components are still added.
                    std::string type = entry.is_object() ? entry.value("component", std::string()) : std::string();
                    Component* c = type.empty() ? nullptr : o->AddComponent(type);
                    if (!c) {
                        Log::Error(documentName + ": object " + name + " has an unknown component '" + type + "'");
                        continue;
                    }
                    // c is non-null only if entry is an object, which value() requires.
                    if (entry.value("enabled", true) == false) c->SetEnabled(false);
                    pending.emplace_back(c, &entry);
                }
            }
            if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
                for (const json& child : *kids) Build(child, o);
        }
        // Plain objects had this handled before parenting. A template instance is changed only if
        // the entry says so, which can also switch on an object whose template is inactive.
        if (auto it = node.find("template"); it != node.end() && node.contains("active"))
            o->SetActive(node.value("active", true));
        // Children register before their parent, and on a repeated id the later registration wins.
        // For a template, this id leads to the root of the instance.
        if (auto id = node.find("id"); id != node.end() && id->is_number_integer()) ids[id->get<long long>()] = o;
        --depth;
        return o;
    }

    void ApplyFields() {
        for (auto& [c, entry] : pending) {
            // A component may have died since it was queued.
            if (!c->IsAlive()) continue;
            JsonFieldReader reader(*entry, ids,
                                   documentName + ": " + c->gameObject()->name() + "/" + c->TypeName());
            c->Fields(reader);
        }
        // Emptied so that another call would not read the same entries twice.
        pending.clear();
    }
};

}  // namespace

// Both passes run inside one batch, so fields are already set when it ends. A document without an
// object array gives a warning and adds nothing.
void SceneLoader::BuildScene(World& world, const json& document, Scene& scene) {
    world.BeginBatch();
    Builder b{world, "scene " + scene.name};
    if (auto objects = document.find("objects"); objects != document.end() && objects->is_array())
        for (const json& node : *objects) b.Build(node, nullptr);
    else
        Log::Warning("scene " + scene.name + " has no object list");
    b.ApplyFields();
    world.EndBatch();
}

GameObject* SceneLoader::Instantiate(World& world, const json& objectDocument, GameObject* parent) {
    world.BeginBatch();
    Builder b{world, "template " + objectDocument.value("name", std::string("?"))};
    // Built without a parent and attached only after its fields are read and its name has its
    // suffix: "Crate" becomes "Crate(Clone)". If Build fails, o is null, yet the batch must still
    // be closed.
    GameObject* o = b.Build(objectDocument, nullptr);
    b.ApplyFields();
    if (o) {
        o->SetName(o->name() + "(Clone)");
        if (parent) o->SetParent(parent, false);
    }
    world.EndBatch();
    return o;
}

namespace {

// Writes the keys that Build reads, so the result can be fed back to Instantiate. Values equal to
// those tested below are left out, and a rebuilt object then keeps what it was created with.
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
        // If no fresh component can be made, defaults stays null, contains() is false for every
        // key, and all fields are written.
        if (auto fresh = ComponentRegistry::Get().Create(c->TypeName())) {
            // With 0 for every object, references in the defaults come out as null. An empty
            // reference therefore matches and is dropped, while one to an object inside the dump
            // has an id and is kept.
            JsonFieldWriter dw([](const GameObject*) { return 0LL; });
            fresh->Fields(dw);
            defaults = dw.result();
        }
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
    // Walks the tree breadth first while all grows, hence the index: push_back may invalidate
    // iterators.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* child : all[i]->children()) all.push_back(child);
    // Ids start at 1 because 0 means no object. A root with children A and B, where A has a child
    // C, gives root 1, A 2, B 3, C 4.
    for (std::size_t i = 0; i < all.size(); ++i) ids[all[i]] = static_cast<long long>(i + 1);
    return DumpObject(object, [&](const GameObject* o) {
        auto it = ids.find(o);
        // An object outside the dumped tree gets 0, so a reference to it is written as null.
        return it == ids.end() ? 0LL : it->second;
    });
}

// Unlike Dump, this writes every field, default or not, and all object and component references
// come out as null.
json SceneLoader::DumpFields(Component& component) {
    JsonFieldWriter writer([](const GameObject*) { return 0LL; });
    component.Fields(writer);
    return writer.result();
}

GameObject* SceneLoader::Clone(World& world, GameObject& original, GameObject* parent) {
    // References within the tree go through ids and so lead to the copies; those to objects
    // outside it are lost.
    json doc = Dump(original);
    // Keep the live placement of the original's root.
    GameObject* copy = Instantiate(world, doc, nullptr);
    if (copy) {
        // The dump holds the local placement, but the copy is built without a parent. If the
        // original sits at local x 2 under an unrotated, unscaled parent at x 10, the dump would
        // put the copy at 2, and this moves it to 12.
        copy->SetPosition(original.position());
        copy->SetRotation(original.rotation());
        if (parent) copy->SetParent(parent, true);
    }
    return copy;
}

}  // namespace sky

/*
 * Turns a parsed skeleton document into SkeletonData and caches the result. Load gets the document
 * from the resource store and passes it to Read, where a Reader goes through it once and resolves
 * names to indices as it goes. Wrong entries are reported and then skipped or given a default, so
 * a partly wrong file still yields a skeleton. Callers share one result while somebody still holds
 * it and the store hands out the same document.
 */
#include "skeleton/SkeletonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReport.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"

namespace sky {

namespace {

using nlohmann::json;

// One pass over a document; `where` is the part being read, for log lines.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source), report_(std::string(source) + ".json") {}

    std::shared_ptr<SkeletonData> Read(const json& doc) {
        auto data = std::make_shared<SkeletonData>();
        report_.CheckKeys(doc, {"bones", "attachments", "slots", "animations"}, "the skeleton");
        data->name = source_;
        // The order matters: slots name bones and attachments, and animations name bones, slots
        // and attachments. A name is looked up among what has been read so far, so a part read too
        // early would find its names unknown.
        ReadBones(doc, *data);
        ReadAttachments(doc, *data);
        ReadSlots(doc, *data);
        ReadAnimations(doc, *data);
        // Sorts a list of indices and leaves slots in place, because the animations already refer
        // to slots by index. Orders 2, 0, 2 give the draw order 1, 0, 2; the stable sort keeps the
        // two equal ones as the file has them.
        for (std::size_t i = 0; i < data->slots.size(); ++i) data->drawOrder.push_back(static_cast<int>(i));
        std::stable_sort(data->drawOrder.begin(), data->drawOrder.end(),
                         [&](int a, int b) { return data->slots[a].order < data->slots[b].order; });
        return data;
    }

private:
    // Every problem goes through the readers' one policy (engine/core/JsonReport.h); `what` says
    // what was done about it.
    void Warn(const std::string& where, const std::string& what) { report_.Problem(where, "", what, ""); }

    // The list under `key`, or null (with a warning when present but not a list).
    const json* List(const json& node, const char* key, const std::string& where) {
        auto it = node.find(key);
        // A missing key and an explicit null mean the same and give no warning.
        if (it == node.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            Warn(where, std::string("\"") + key + "\" should be a list, ignored");
            return nullptr;
        }
        return &*it;
    }
    // The counterpart of List for objects, with the same treatment of missing and null.
    const json* Object(const json& node, const char* key, const std::string& where) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            Warn(where, std::string("\"") + key + "\" should be an object, ignored");
            return nullptr;
        }
        return &*it;
    }

    void Number(const json& node, const char* key, float& out, const std::string& where) {
        double d = 0;
        if (!report_.Number(node, key, d, where)) return;
        // A value such as 1e39 fits a double but not a float. It is reported before the cast, and
        // out keeps the default the caller put there.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return report_.OutOfRange(where, key, "not a finite number");
        out = static_cast<float>(d);
    }
    void Integer(const json& node, const char* key, int& out, const std::string& where) {
        report_.Int(node, key, out, where);
    }
    void String(const json& node, const char* key, std::string& out, const std::string& where) {
        report_.Text(node, key, out, where);
    }
    // [x, y], or one number for both when `scalarBoth`.
    bool Vector(const json& j, Vec2& out, bool scalarBoth) {
        if (scalarBoth && j.is_number()) {
            // A single number fills both parts: 2 becomes [2, 2].
            out = Vec2(j.get<float>());
            return true;
        }
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>()};
        // Numbers too large for a float end up infinite and are turned down here, after out has
        // been written. Callers must not rely on out when this returns false.
        return std::isfinite(out.x) && std::isfinite(out.y);
    }
    void Vector(const json& node, const char* key, Vec2& out, const std::string& where, bool scalarBoth = false) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return;
        // Read into a local first, because a failed read may already have changed its output; out
        // then keeps its default, which the warning quotes.
        Vec2 v;
        if (!Vector(*it, v, scalarBoth)) {
            Warn(where, std::string("\"") + key + "\" should be [x, y]" + (scalarBoth ? " or a number" : "") +
                            ", kept [" + Text(out.x) + ", " + Text(out.y) + "]");
            return;
        }
        out = v;
    }
    static bool Colour(const json& j, Color& out) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            // Either # and six hex digits or # and eight, hence 7 or 9 characters.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
            unsigned v[4] = {0, 0, 0, 255};
            // Takes two digits at a time: "#ff8000" gives 255, 128 and 0, and alpha stays at 255
            // because there is no fourth pair.
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                char* end = nullptr;
                std::string byte = s.substr(1 + i * 2, 2);
                v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
                // strtoul stops at the first character it cannot use, so a pair such as "1g" ends
                // early and the whole colour is refused.
                if (end != byte.c_str() + 2) return false;
            }
            out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
            return true;
        }
        if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
        // Alpha is 1 when only three numbers are given.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            // The list form runs from 0 to 1 and is clamped without a warning, so [255, 128, 0]
            // becomes [1, 1, 0].
            c[i] = std::clamp(j[i].get<float>(), 0.0f, 1.0f);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    void Colour(const json& node, const char* key, Color& out, const std::string& where) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return;
        // Colour writes its output only on success, so a refused value leaves the default in
        // place.
        if (!Colour(*it, out)) Warn(where, std::string("\"") + key + "\" should be \"#rrggbb[aa]\" or [r, g, b, a], kept white");
    }

    static std::string Text(float v) {
        char buf[32];
        // %g drops trailing zeros, so log lines show 1 and 0.5 instead of 1.000000 and 0.500000.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    // Builds the place named in log lines, such as bones[2] "arm". The index is the entry's
    // position in the file, which differs from its index in the data once an earlier entry has
    // been skipped.
    static std::string Entry(const char* list, std::size_t i, const std::string& name = {}) {
        std::string s = std::string(list) + "[" + std::to_string(i) + "]";
        if (!name.empty()) s += " \"" + name + "\"";
        return s;
    }

    // The entry's name; empty (with a warning) when missing, not a text or already taken.
    template <class T>
    std::string Name(const json& node, const std::string& where, const std::vector<T>& taken) {
        // An empty result tells the caller to skip the entry, so names in the finished lists are
        // never empty.
        auto it = node.find("name");
        if (it == node.end() || !it->is_string() || it->get<std::string>().empty()) {
            Warn(where, "has no name, skipped");
            return {};
        }
        std::string name = it->get<std::string>();
        // Names must be unique within a list because the Find methods return the first match; a
        // second entry could never be reached. Only entries already stored count, so a skipped one
        // leaves its name free.
        for (auto& t : taken)
            if (t.name == name) {
                Warn(where, "the name \"" + name + "\" is already used, skipped");
                return {};
            }
        return name;
    }

    void ReadBones(const json& doc, SkeletonData& data) {
        if (const json* bones = List(doc, "bones", "bones")) {
            for (std::size_t i = 0; i < bones->size(); ++i) {
                const json& b = (*bones)[i];
                std::string where = Entry("bones", i);
                if (!b.is_object()) {
                    Warn(where, "should be an object, skipped");
                    continue;
                }
                BoneData bone;
                // Named before the other keys are read, so that the warnings below can quote the
                // name.
                bone.name = Name(b, where, data.bones);
                if (bone.name.empty()) continue;
                where = Entry("bones", i, bone.name);
                report_.CheckKeys(b, {"name", "parent", "position", "rotation", "scale", "length"}, where);
                std::string parent;
                String(b, "parent", parent, where);
                if (!parent.empty()) {
                    // Searches only the bones stored so far. A parent therefore has a lower index
                    // than its child, and a loop cannot form: a bone that names itself or a later
                    // one becomes a root.
                    bone.parent = data.FindBone(parent);
                    if (bone.parent < 0) Warn(where, "parent \"" + parent + "\" is unknown (parents come first), made it a root bone");
                }
                Vector(b, "position", bone.position, where);
                Number(b, "rotation", bone.rotation, where);
                // Takes one number for an even scale, unlike position, which needs both parts.
                Vector(b, "scale", bone.scale, where, true);
                Number(b, "length", bone.length, where);
                // The bone's index is fixed here, and slots and animations will refer to it; do
                // not reorder the list afterwards.
                data.bones.push_back(std::move(bone));
            }
        }
        // Also reached when the list is missing or all its entries were skipped. At least one bone
        // has to exist, because slots without a bone hang on index 0.
        if (data.bones.empty()) {
            Warn("bones", "none given, made one \"root\" bone");
            data.bones.push_back({.name = "root"});
        }
    }

    void ReadAttachments(const json& doc, SkeletonData& data) {
        const json* list = List(doc, "attachments", "attachments");
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& a = (*list)[i];
            std::string where = Entry("attachments", i);
            if (!a.is_object()) {
                Warn(where, "should be an object, skipped");
                continue;
            }
            AttachmentData att;
            att.name = Name(a, where, data.attachments);
            if (att.name.empty()) continue;
            where = Entry("attachments", i, att.name);
            report_.CheckKeys(a, {"name", "image", "size", "offset", "rotation", "pivot"}, where);
            String(a, "image", att.image, where);
            // Stored all the same, so slots and keys that name it still resolve.
            if (att.image.empty()) Warn(where, "has no \"image\", draws nothing");
            Vector(a, "size", att.size, where, true);
            // One bad side resets both: [3, 0] becomes [1, 1], not [3, 1].
            if (!(att.size.x > 0 && att.size.y > 0)) {
                Warn(where, "\"size\" should be above 0, made it [1, 1]");
                att.size = {1, 1};
            }
            Vector(a, "offset", att.offset, where);
            Number(a, "rotation", att.rotation, where);
            // Not limited to 0..1, so a pivot may lie outside the picture.
            Vector(a, "pivot", att.pivot, where);
            data.attachments.push_back(std::move(att));
        }
    }

    // Attachment by name in a slot or key; -1 for null, unknown (with a warning) or not a text.
    int AttachmentRef(const json& j, const SkeletonData& data, const std::string& where) {
        if (j.is_null()) return -1;
        // Null passed silently above because it is the way to ask for no picture; other types are
        // mistakes and get a warning.
        if (!j.is_string()) {
            Warn(where, "attachment should be a name or null, made it none");
            return -1;
        }
        std::string name = j.get<std::string>();
        int index = data.FindAttachment(name);
        if (index < 0) Warn(where, "attachment \"" + name + "\" is unknown, made it none");
        return index;
    }

    void ReadSlots(const json& doc, SkeletonData& data) {
        const json* list = List(doc, "slots", "slots");
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& s = (*list)[i];
            std::string where = Entry("slots", i);
            if (!s.is_object()) {
                Warn(where, "should be an object, skipped");
                continue;
            }
            SlotData slot;
            slot.name = Name(s, where, data.slots);
            if (slot.name.empty()) continue;
            where = Entry("slots", i, slot.name);
            report_.CheckKeys(s, {"name", "bone", "attachment", "color", "order"}, where);
            // The default is the position in the file, and the "order" key may replace it below.
            // If the fourth slot asks for 0 and the others give nothing, it ties with the first
            // and is drawn right after it: 0, 3, 1, 2.
            slot.order = static_cast<int>(i);
            std::string bone;
            String(s, "bone", bone, where);
            if (bone.empty()) {
                // No bone given means the first one, which ReadBones makes sure exists.
                slot.bone = 0;
            } else if ((slot.bone = data.FindBone(bone)) < 0) {
                // Skipped altogether, where a bone with an unknown parent is kept as a root.
                // Animation keys for this slot are then reported as unknown too.
                Warn(where, "bone \"" + bone + "\" is unknown, skipped");
                continue;
            }
            // Without the key the slot keeps -1 and starts with no picture, the same as for null.
            if (auto it = s.find("attachment"); it != s.end()) slot.attachment = AttachmentRef(*it, data, where);
            Colour(s, "color", slot.color, where);
            Integer(s, "order", slot.order, where);
            data.slots.push_back(std::move(slot));
        }
    }

    static bool Curve(const json& key, CurveKind& out) {
        auto it = key.find("curve");
        // Leaving the curve out is fine and keeps the linear default.
        if (it == key.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        static const std::map<std::string, CurveKind, std::less<>> kNames = {
            {"linear", CurveKind::Linear}, {"stepped", CurveKind::Stepped}, {"smooth", CurveKind::Smooth}};
        auto found = kNames.find(it->get<std::string>());
        // out is untouched here, so the key stays linear, as the caller's warning says.
        if (found == kNames.end()) return false;
        out = found->second;
        return true;
    }

    // Reads a list of keys; `value` turns a key's "value" into T (false when it has the wrong type).
    // Extends `lastTime` to the latest key.
    template <class T, class ValueFn>
    void ReadKeys(const json& node, const char* kind, const std::string& where, T fallback, std::vector<Keyframe<T>>& out,
                  float& lastTime, ValueFn value) {
        auto it = node.find(kind);
        if (it == node.end() || it->is_null()) return;
        // Names the timeline in log lines; the key's index is added to it below.
        std::string at = where + " " + kind;
        if (!it->is_array()) {
            Warn(at, "should be a list of keys, ignored");
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& k = (*it)[i];
            std::string keyWhere = at + "[" + std::to_string(i) + "]";
            if (!k.is_object()) {
                Warn(keyWhere, "should be an object, skipped");
                continue;
            }
            report_.CheckKeys(k, {"time", "value", "curve"}, keyWhere);
            Keyframe<T> key;
            // The fallback is the value that changes nothing for bones: 0 degrees, no shift, scale
            // 1. A key without "value" uses it without a warning, which makes it a short way to
            // write a return to the setup pose.
            key.value = fallback;
            Number(k, "time", key.time, keyWhere);
            if (key.time < 0) {
                Warn(keyWhere, "\"time\" below 0, made it 0");
                // Clamped instead of skipped, so the key's value still counts from the start.
                key.time = 0;
            }
            // The callback may have written part of a bad value before it failed, so the fallback
            // is put back.
            if (auto v = k.find("value"); v != k.end() && !value(*v, key.value, keyWhere)) key.value = fallback;
            if (!Curve(k, key.curve)) Warn(keyWhere, "\"curve\" should be \"linear\", \"stepped\" or \"smooth\", made it linear");
            // Shared by all timelines and events of one animation, because its length may be taken
            // from the latest of them.
            lastTime = std::max(lastTime, key.time);
            out.push_back(std::move(key));
        }
        // Keyframes must be in time order, whatever the order in the file. The sort is stable, so
        // keys at the same time stay as written: times 0.5, 0, 0.5 become 0, then the first 0.5,
        // then the last.
        std::stable_sort(out.begin(), out.end(), [](const Keyframe<T>& a, const Keyframe<T>& b) { return a.time < b.time; });
    }

    void ReadAnimations(const json& doc, SkeletonData& data) {
        const json* list = List(doc, "animations", "animations");
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& a = (*list)[i];
            std::string where = Entry("animations", i);
            if (!a.is_object()) {
                Warn(where, "should be an object, skipped");
                continue;
            }
            AnimationData anim;
            anim.name = Name(a, where, data.animations);
            if (anim.name.empty()) continue;
            where = Entry("animations", i, anim.name);
            report_.CheckKeys(a, {"name", "duration", "bones", "slots", "events"}, where);
            // Has to collect the times from the three calls below before the duration is settled.
            // An animation with no keys and no events leaves it at 0.
            float lastTime = 0;
            ReadBoneTimelines(a, data, where, anim, lastTime);
            ReadSlotTimelines(a, data, where, anim, lastTime);
            ReadEvents(a, where, anim, lastTime);

            // -1 stands for not given, as a real duration is never negative. With the last key at
            // 1.2, leaving the key out gives 1.2, while a duration of 2 stays 2.
            anim.duration = -1;
            Number(a, "duration", anim.duration, where);
            if (a.contains("duration") && anim.duration < 0) Warn(where, "\"duration\" below 0, made it the last key's time");
            if (anim.duration < 0) anim.duration = lastTime;
            // Keys past the end would never be reached; events there are moved onto the end.
            for (auto& e : anim.events)
                if (e.time > anim.duration) {
                    Warn(where, "event \"" + e.name + "\" after the end, moved to " + Text(anim.duration));
                    // The list stays sorted, as the events after this one are past the end too:
                    // with a duration of 1, times 0.5, 1.2, 1.5 become 0.5, 1, 1.
                    e.time = anim.duration;
                }
            data.animations.push_back(std::move(anim));
        }
    }

    void ReadBoneTimelines(const json& a, const SkeletonData& data, const std::string& where, AnimationData& anim,
                           float& lastTime) {
        const json* bones = Object(a, "bones", where);
        if (!bones) return;
        for (auto& [boneName, node] : bones->items()) {
            std::string at = where + " bone \"" + boneName + "\"";
            BoneTimelines tl;
            // Keys are grouped under the bone's name in the file but stored with its index, so
            // playing needs no lookup by name.
            tl.bone = data.FindBone(boneName);
            if (tl.bone < 0) {
                Warn(at, "unknown bone, its keys are skipped");
                continue;
            }
            if (!node.is_object()) {
                Warn(at, "should be an object of timelines, skipped");
                continue;
            }
            // Only reports unknown kinds, such as a misspelt one; the calls below ask for the
            // three known kinds by name.
            for (auto& [kind, unused] : node.items())
                if (kind != "rotate" && kind != "translate" && kind != "scale")
                    Warn(at, "unknown timeline \"" + kind + "\" (rotate, translate, scale), skipped");
            // The callbacks here report the wrong type themselves, since they know what the value
            // should be, and return false so that ReadKeys uses the fallback.
            ReadKeys(node, "rotate", at, 0.0f, tl.rotate, lastTime, [&](const json& v, float& out, const std::string& w) {
                if (v.is_number()) return out = v.get<float>(), true;
                Warn(w, "\"value\" should be degrees, made it 0");
                return false;
            });
            ReadKeys(node, "translate", at, Vec2(0), tl.translate, lastTime, [&](const json& v, Vec2& out, const std::string& w) {
                if (Vector(v, out, false)) return true;
                Warn(w, "\"value\" should be [x, y], made it [0, 0]");
                return false;
            });
            // A single number is allowed here: 1.5 scales both axes. For translate it would be
            // refused.
            ReadKeys(node, "scale", at, Vec2(1), tl.scale, lastTime, [&](const json& v, Vec2& out, const std::string& w) {
                if (Vector(v, out, true)) return true;
                Warn(w, "\"value\" should be [x, y] or a number, made it [1, 1]");
                return false;
            });
            // Added even when its lists are empty, so a bone in this list need not have keys.
            anim.bones.push_back(std::move(tl));
        }
    }

    void ReadSlotTimelines(const json& a, const SkeletonData& data, const std::string& where, AnimationData& anim,
                           float& lastTime) {
        const json* slots = Object(a, "slots", where);
        if (!slots) return;
        for (auto& [slotName, node] : slots->items()) {
            std::string at = where + " slot \"" + slotName + "\"";
            SlotTimelines tl;
            // Only stored slots are found, so one dropped by ReadSlots is reported here again.
            tl.slot = data.FindSlot(slotName);
            if (tl.slot < 0) {
                Warn(at, "unknown slot, its keys are skipped");
                continue;
            }
            if (!node.is_object()) {
                Warn(at, "should be an object of timelines, skipped");
                continue;
            }
            for (auto& [kind, unused] : node.items())
                if (kind != "color" && kind != "attachment")
                    Warn(at, "unknown timeline \"" + kind + "\" (color, attachment), skipped");
            // Slot colours replace the setup colour instead of multiplying it, so the white
            // fallback shows the picture untinted and not in its setup colour.
            ReadKeys(node, "color", at, Color::White(), tl.color, lastTime, [&](const json& v, Color& out, const std::string& w) {
                if (Colour(v, out)) return true;
                Warn(w, "\"value\" should be \"#rrggbb[aa]\" or [r, g, b, a], made it white");
                return false;
            });
            // Always succeeds, because AttachmentRef has already warned and turned a bad name into
            // -1. A key without "value" also gets -1 and hides the picture.
            ReadKeys(node, "attachment", at, -1, tl.attachment, lastTime, [&](const json& v, int& out, const std::string& w) {
                out = AttachmentRef(v, data, w);
                return true;
            });
            // Overrides any curve in the file, because indices cannot be blended: halfway between
            // 2 and 4 would be 3, a different picture.
            for (auto& k : tl.attachment) k.curve = CurveKind::Stepped;
            anim.slots.push_back(std::move(tl));
        }
    }

    void ReadEvents(const json& a, const std::string& where, AnimationData& anim, float& lastTime) {
        const json* events = List(a, "events", where);
        if (!events) return;
        for (std::size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            std::string at = where + " events[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                Warn(at, "should be an object, skipped");
                continue;
            }
            report_.CheckKeys(e, {"time", "name", "int", "float", "string"}, at);
            SkeletonEvent ev;
            String(e, "name", ev.name, at);
            // Listeners tell events apart by name, so one without a name would be of no use to
            // them.
            if (ev.name.empty()) {
                Warn(at, "has no name, skipped");
                continue;
            }
            Number(e, "time", ev.time, at);
            if (ev.time < 0) {
                Warn(at, "\"time\" below 0, made it 0");
                ev.time = 0;
            }
            Integer(e, "int", ev.intValue, at);
            Number(e, "float", ev.floatValue, at);
            String(e, "string", ev.stringValue, at);
            // Events count towards the length as well: with the last key at 1.5 and an event at 2,
            // an animation without a duration lasts 2 seconds.
            lastTime = std::max(lastTime, ev.time);
            anim.events.push_back(std::move(ev));
        }
        // Events at the same time keep the file's order.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
    }

    std::string source_;
    JsonReport report_;
};

// Weak pointers on both sides, so the cache never keeps a skeleton or its document alive after the
// last user has let go.
struct CacheEntry {
    std::weak_ptr<const json> document;
    std::weak_ptr<const SkeletonData> data;
};

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonReader::Read(const json& document, std::string_view source) {
    if (!document.is_object()) {
        Log::Error("Skeleton " + std::string(source) + ": the document should be a JSON object");
        return nullptr;
    }
    // Assigned only once the reader has finished, so a read that is cut short returns null and not
    // half a skeleton.
    std::shared_ptr<const SkeletonData> data;
    JsonReport::Shielded(std::string(source) + ".json", [&] { data = Reader(source).Read(document); });
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonReader::Load(ResourceStore& store, std::string_view path) {
    std::string name(path);
    // Cuts the five characters of ".json", so "demo_dino.json" and "demo_dino" share one cache
    // entry and one name in the log.
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    auto asset = store.Load(name, AssetKind::Template);
    if (!asset || !asset->document) {
        Log::Error("Skeleton " + name + ": no such skeleton file (or not valid JSON)");
        return nullptr;
    }
    // Keyed by the file, and valid while the store still hands out the same parsed document.
    static std::map<std::string, CacheEntry> cache;
    std::string key = asset->file.string() + "|" + name;
    // Creates an empty entry on first use; its weak pointers lock to null, which leads to a fresh
    // read.
    CacheEntry& entry = cache[key];
    // Both tests are needed. Data may still be in use although the store has loaded the file anew,
    // and then it must be read again; components that hold the old data keep it until they are
    // initialized again.
    if (auto data = entry.data.lock(); data && entry.document.lock() == asset->document) return data;
    auto data = Read(*asset->document, name);
    // A null result is stored too, but it cannot lock, so the next Load tries the document again.
    entry = {asset->document, data};
    return data;
}

}  // namespace sky

/*
 * Reaches one field by running the component's own Fields list with a visitor that acts only on
 * the matching name. To write, a setter fills setNumber or setText before the visit; afterwards an
 * empty number or text means that no field of that kind matched. Both setters call OnFieldSet
 * after the visit, when the new value is already in place.
 */
#include "engine/core/FieldAccess.h"


namespace sky::FieldAccess {
namespace {

// Visits the fields and acts on the one whose name matches; nested records and lists are skipped.
class Access final : public FieldVisitor {
public:
    Access(std::string_view name, std::string_view part) : name_(name), part_(part) {}
    std::optional<float> setNumber;
    std::optional<std::string> setText;
    std::optional<float> number;
    std::optional<std::string> text;

    void Field(const char* n, bool& v) override {
        if (!Match(n) || !part_.empty()) return;
        number = v ? 1.0f : 0.0f;
        if (setNumber) v = *setNumber != 0, number = *setNumber;
    }
    void Field(const char* n, int& v, FieldHint h) override {
        if (!Match(n) || !part_.empty()) return;
        number = float(v);
        // Rounds before clamping: with limits 0 to 10, 12.4 becomes 12 and then 10. number reports
        // what was stored, not what was asked for.
        if (setNumber) v = Clamp(int(std::lround(*setNumber)), h), number = float(v);
    }
    void Field(const char* n, float& v, FieldHint h) override {
        if (!Match(n) || !part_.empty()) return;
        number = v;
        if (setNumber) v = h.min < h.max ? std::clamp(*setNumber, h.min, h.max) : *setNumber, number = v;
    }
    void Field(const char* n, std::string& v) override {
        if (!Match(n)) return;
        text = v;
        if (setText) v = *setText, text = v;
    }
    // Part indexes from the first member, so the members must lie side by side as floats in the
    // order of the letters.
    void Field(const char* n, Vec2& v) override { Part(n, &v.x, "xy"); }
    void Field(const char* n, Vec3& v) override { Part(n, &v.x, "xyz"); }
    void Field(const char* n, Color& c) override { Part(n, &c.r, "rgba"); }
    void Field(const char*, Ref<GameObject>&) override {}
    void Field(const char*, TemplateRef&) override {}
    void ComponentRefField(const char*, ComponentSlot&) override {}
    void ListField(const char*, ListAccess&) override {}
    void StructField(const char*, StructAccess&) override {}
    void EnumField(const char* n, int& v, const char* const*, int count) override {
        if (!Match(n) || !part_.empty()) return;
        number = float(v);
        if (setNumber) {
            int i = int(std::lround(*setNumber));
            // A count of 0 means the type has no names, and anything from 0 up is taken. With 3
            // names, 5 leaves the field alone, yet SetNumber still returns true because number is
            // set.
            if (i >= 0 && (count == 0 || i < count)) v = i;
            number = float(v);
        }
    }

private:
    bool Match(const char* n) const { return n && name_ == n; }
    static int Clamp(int v, FieldHint h) { return h.min < h.max ? std::clamp(v, int(h.min), int(h.max)) : v; }
    // Needs a one-letter suffix: "color.a" finds index 3 in "rgba". A bare "color" or an unknown
    // letter leaves number empty.
    void Part(const char* n, float* values, std::string_view parts) {
        if (!Match(n) || part_.size() != 1) return;
        auto i = parts.find(part_[0]);
        if (i == std::string_view::npos) return;
        number = values[i];
        if (setNumber) values[i] = *setNumber, number = *setNumber;
    }
    std::string_view name_, part_;
};

// Splits at the first dot. The views point into the caller's string, which must outlive the
// Access.
Access Make(std::string_view field) {
    auto dot = field.find('.');
    return dot == std::string_view::npos ? Access(field, {}) : Access(field.substr(0, dot), field.substr(dot + 1));
}

}  // namespace

std::optional<float> GetNumber(Component& c, std::string_view field) {
    Access a = Make(field);
    c.Fields(a);
    return a.number;
}

void Changed(Component& c) { c.OnFieldSet(); }

bool SetNumber(Component& c, std::string_view field, float value) {
    Access a = Make(field);
    a.setNumber = value;
    c.Fields(a);
    if (a.number) Changed(c);
    return a.number.has_value();
}

std::optional<std::string> GetText(Component& c, std::string_view field) {
    Access a = Make(field);
    c.Fields(a);
    return a.text;
}

bool SetText(Component& c, std::string_view field, const std::string& value) {
    Access a = Make(field);
    a.setText = value;
    c.Fields(a);
    if (a.text) Changed(c);
    return a.text.has_value();
}

}  // namespace sky::FieldAccess

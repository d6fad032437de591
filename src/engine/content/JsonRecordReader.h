// Reads JSON objects from outside (downloaded feeds) into plain records that list their fields
// once, in Fields(FieldVisitor&), the same list that describes components.
//
//   struct Poster { int AppID = 0; std::string Name; void Fields(FieldVisitor& v); };
//   std::optional<Poster> p = JsonRecordReader::Parse<Poster>(body, &error);
//
// Mapping, strict because the text is untrusted:
//  - a key matches a field only by its exact name, case included; keys without a field are skipped,
//    with one warning each naming `source` and the key when a source is given (engine/core/JsonReport.h);
//  - a missing key keeps the field's default; so does null for a text, a list or a record;
//  - any other value of the wrong JSON type fails the whole read, and the caller gets no record;
//  - integers must be JSON integers within the field's range (3.0 is not an integer), floats
//    take any finite number, bools only true/false, texts only strings, lists only arrays,
//    records only objects, enumerations a value's index or name;
//  - numeric field hints clamp, as for content files.
// Vectors, colours, object and template references have no meaning in outside data: a record
// that declares one cannot be read (a programming error, reported on every read).
// Nothing throws: the text is parsed with exceptions off and every value is type-checked first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Fields.h"

namespace sky {

struct JsonReadLimits {
    std::size_t maxListLength = 4096;  // a longer array fails the read
    int maxDepth = 16;                 // records inside records (a record type may hold itself)
};

class JsonRecordReader {
public:
    // Reads a whole document, which must be one JSON object. On failure `error` (when given)
    // says where and why, e.g. `"ADItemMessages"[2]."AppID": expected an integer, got a string`.
    template <class R>
        requires HasFields<R>
    static std::optional<R> Parse(std::string_view text, std::string* error = nullptr,
                                  const JsonReadLimits& limits = {}, std::string_view source = {}) {
        R record{};
        Access<R> access(record);
        if (!ReadText(text, access, error, limits, source)) return std::nullopt;
        return record;
    }

    template <class R>
        requires HasFields<R>
    static std::optional<R> FromJson(const nlohmann::json& document, std::string* error = nullptr,
                                     const JsonReadLimits& limits = {}, std::string_view source = {}) {
        R record{};
        Access<R> access(record);
        if (!ReadJson(document, access, error, limits, source)) return std::nullopt;
        return record;
    }

    // The type-erased core. The record may be partly written when these return false.
    static bool ReadText(std::string_view text, StructAccess& record, std::string* error,
                         const JsonReadLimits& limits, std::string_view source = {});
    static bool ReadJson(const nlohmann::json& document, StructAccess& record, std::string* error,
                         const JsonReadLimits& limits, std::string_view source = {});

private:
    template <class R>
    struct Access final : StructAccess {
        R& r;
        explicit Access(R& rr) : r(rr) {}
        void Visit(FieldVisitor& v) override { r.Fields(v); }
    };
};

}  // namespace sky

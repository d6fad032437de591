// Reads skeleton files (content/resources/Animations/<name>.json). Layout:
//
// { "bones": [ { "name": "root" },
//              { "name": "body", "parent": "root", "position": [0, 1.2], "rotation": 0,
//                "scale": [1, 1] | 1, "length": 1.5 } ],            parents come before children
//   "attachments": [ { "name": "body", "image": "Textures/Skeleton/dino_body", "size": [2.4, 1.6],
//                      "offset": [0, 0], "rotation": 0, "pivot": [0.5, 0.5] } ],
//   "slots": [ { "name": "body", "bone": "body", "attachment": "body" | null,
//                "color": "#rrggbb[aa]" | [r, g, b, a], "order": 0 } ],     listed back to front
//   "animations": [ { "name": "wave", "duration": 1.2,
//       "bones": { "arm": { "rotate": [ { "time": 0, "value": 0, "curve": "smooth" } ],
//                           "translate": [ { "time": 0, "value": [0, 0] } ],
//                           "scale": [ { "time": 0, "value": [1, 1] | 1 } ] } },
//       "slots": { "head": { "color": [ { "time": 0, "value": "#ffffff" } ],
//                            "attachment": [ { "time": 1.6, "value": "head_blink" | null } ] } },
//       "events": [ { "time": 0.6, "name": "wave_hand", "int": 1, "float": 0.5, "string": "hi" } ] } ] }
//
// Curves: "linear" (default), "stepped", "smooth". A missing duration is the last key's time.
// Missing fields take their defaults quietly; wrong types, unknown names and impossible values
// give one warning each and a default, so a half-broken file still shows what it can. Only a
// document that is not a JSON object fails as a whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "skeleton/SkeletonData.h"

namespace sky {

class ResourceStore;

class SkeletonReader {
public:
    // `source` names the document in log lines. Null (with an error line) when unusable.
    static std::shared_ptr<const SkeletonData> Read(const nlohmann::json& document, std::string_view source);
    // Loads "Animations/<name>" (a trailing ".json" is allowed) from the store. Instances of the
    // same file share one SkeletonData while any of them holds it.
    static std::shared_ptr<const SkeletonData> Load(ResourceStore& store, std::string_view path);
};

}  // namespace sky

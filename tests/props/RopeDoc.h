// A hanging rope as a map stores it: segments 0.5 long below (x, y), each hinged to the one
// above; the first is pinned to the world (or driven).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sky::test {

inline nlohmann::json RopeDoc(float x, float y, int segments, nlohmann::json rope, nlohmann::json extra = nullptr) {
    using nlohmann::json;
    json children = json::array();
    for (int i = 0; i < segments; ++i) {
        json comps = {{{"component", "SpriteRenderer"}, {"sprite", "Textures/World/rope_link"}, {"size", {0.25, 0.5}}},
                      {{"component", "Rigidbody2D"}, {"mass", 0.2}, {"linearDrag", 0.2}},
                      {{"component", "BoxCollider2D"}, {"size", {0.2, 0.5}}}};
        json joint = {{"component", "Joint2D"}, {"anchor", {0, 0.25}}};
        if (i == 0) joint["connectedAnchor"] = {x, y};
        else {
            joint["connectedBody"] = 100 + i - 1;
            joint["connectedAnchor"] = {0, -0.25};
        }
        comps.push_back(joint);
        children.push_back({{"id", 100 + i}, {"name", "Segment" + std::to_string(i)},
                            {"position", {0, -0.25f - 0.5f * float(i), 0}}, {"components", comps}});
    }
    json comps = {rope};
    if (!extra.is_null()) comps.push_back(extra);
    return {{"id", 1}, {"name", "Rope"}, {"position", {x, y, 0}}, {"components", comps}, {"children", children}};
}

}  // namespace sky::test

// The shipped maps as pictures, read as data (no game is booted, so this runs in milliseconds):
// props meant to stand (tagged "Standing" in their templates) stand on their map's ground line,
// water sorts under the runway, a prop's trigger box is about as large as what it draws, a band of
// tiles joins without a seam, and no picture's outline is cut by its view box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ResourceStore.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Scene names without folder or extension; Map turns each into a file under "scenes". A map
// missing from this list is not looked at by the map checks, and BandsOfTilesJoinWithoutASeam
// holds a minimum count that goes with these six.
const std::vector<std::string> kMaps{"e_01", "e_02", "e_03", "e_04", "e_05", "e_06"};

fs::path Content() { return ResourceStore::DefaultContentDir(); }

// A file that can't be opened leaves the stream with nothing to read, so the parse throws and the
// running test fails rather than going on with empty data.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Each template is parsed once per process. The returned reference, and pointers into the value,
// stay good while nested templates are loaded, because std::map does not move its entries on
// insertion; Placed::node and the recursion in Expand depend on that. A vector or an unordered
// container of values that gets erased from would not do here.
const json& Template(const std::string& path) {
    static std::map<std::string, json> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, ReadJson(Content() / "resources" / (path + ".json"))).first;
    return it->second;
}

// Starts inside out, so the first point added becomes all four edges and an untouched box can be
// told from one that holds a single point (width 0, not empty). Testing x alone is enough, since
// the point form of Add moves both axes together.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Empty() const { return x0 > x1; }
    void Add(float x, float y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
    void Add(const Box& b) {
        // An empty box has to be left out: its corners are at plus and minus 1e9 and would blow
        // this box up to that size. The comma keeps both calls under the one condition.
        if (!b.Empty()) Add(b.x0, b.y0), Add(b.x1, b.y1);
    }
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
};

// The fallback covers a missing key, a value that is no array and an array that is too short, so
// callers pass the default the scene format implies: 0 for a position, 1 for a scale, 0.5 for a
// pivot. An element that is not a number throws.
float At(const json& node, const char* key, int i, float fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_array() && int(it->size()) > i ? it->at(std::size_t(i)).get<float>() : fallback;
}

// Returns the first component of that kind, as a pointer into the node, so it lives as long as the
// JSON it came from. Null means the object has none, and callers use that as their filter.
const json* ComponentOf(const json& node, const std::string& kind) {
    if (auto c = node.find("components"); c != node.end())
        for (const json& comp : *c)
            if (comp.value("component", "") == kind) return &comp;
    return nullptr;
}

// One object of a scene with its templates expanded, in world units (rotation left out: the
// checked props stand upright).
struct Placed {
    // Not owned: it points into a Map's document or into the cache in Template, so a list of these
    // must not outlive the JSON it was made from.
    const json* node;  // the object's own entry (a template's root for an instance)
    std::string name, tag, path;
    // Scales are the product of those of the parents and can be negative for a mirrored object,
    // which is why sizes are taken with std::abs.
    float x, y, sx, sy;
};

// Walks depth first, so an object comes before its descendants in the list. A child's position is
// stretched by its parent's scale before it is added: a parent at x 10 with scale 2 puts a child
// at position 3 on x 16, and the child's own scale is multiplied on top.
void Expand(const json& node, float px, float py, float psx, float psy, const std::string& path, std::vector<Placed>& out) {
    const float x = px + psx * At(node, "position", 0, 0), y = py + psy * At(node, "position", 1, 0);
    const float sx = psx * At(node, "scale", 0, 1), sy = psy * At(node, "scale", 1, 1);
    const std::string name = node.value("name", "");
    if (auto t = node.find("template"); t != node.end()) {
        // From here on the components and children come from the template, while position and
        // scale are the instance's alone; those written on the root are not read. Name and tag
        // fall back to the root's when the instance has none, but the path keeps the instance's
        // own name, even if empty.
        const json& root = Template(t->get<std::string>());
        // The template's root sits where the instance says.
        Placed p{&root, name.empty() ? root.value("name", "") : name, node.value("tag", root.value("tag", "")),
                 path + "/" + name, x, y, sx, sy};
        out.push_back(p);
        if (auto c = root.find("children"); c != root.end())
            for (const json& child : *c) Expand(child, x, y, sx, sy, p.path, out);
        return;
    }
    out.push_back({&node, name, node.value("tag", ""), path + "/" + name, x, y, sx, sy});
    if (auto c = node.find("children"); c != node.end())
        for (const json& child : *c) Expand(child, x, y, sx, sy, path + "/" + name, out);
}

std::vector<Placed> Flatten(const json& objects) {
    std::vector<Placed> out;
    for (const json& o : objects) Expand(o, 0, 0, 1, 1, "", out);
    return out;
}

// What a sprite covers in world units.
std::optional<Box> SpriteBox(const Placed& p) {
    const json* s = ComponentOf(*p.node, "SpriteRenderer");
    // Without a written size the JSON alone does not tell how large the sprite is, so there is no
    // box and callers pass the sprite over.
    if (!s || !s->contains("size")) return std::nullopt;
    const float w = At(*s, "size", 0, 1) * std::abs(p.sx), h = At(*s, "size", 1, 1) * std::abs(p.sy);
    const float ax = At(*s, "pivot", 0, 0.5f), ay = At(*s, "pivot", 1, 0.5f);
    Box b;
    // The pivot is the share of the size that lies left of and below the position, and y grows
    // upwards, so y0 is the bottom. A width of 4 at scale 2 with pivot 0.25 and x 10 covers 8 to
    // 16.
    b.Add(p.x - ax * w, p.y - ay * h);
    b.Add(p.x + (1 - ax) * w, p.y + (1 - ay) * h);
    return b;
}

// Sprites that are never drawn: visibility proxies and probes.
bool Invisible(const json& sprite) {
    const std::string name = sprite.value("sprite", "");
    if (name == "Textures/Props/vr" || name == "Textures/Map/probe") return true;
    const json c = sprite.value("color", json());
    // Alpha is the fourth array element or the last two digits of a nine-character string:
    // "#ffffff00" is invisible, "#ffffff" is not. The length test must come before substr, which
    // throws when the string is shorter than its start position.
    return (c.is_array() && c.size() == 4 && c[3].get<float>() == 0) ||
           (c.is_string() && c.get<std::string>().size() == 9 && c.get<std::string>().substr(7) == "00");
}

// The top edge of the map's ground band (the sprites named ".../ground").
std::optional<float> GroundLine(const std::vector<Placed>& all) {
    // Takes the highest top edge of all ground sprites, so tiles at different heights give one
    // line for the whole map. It stays unset when no ground sprite has a size, which lets the
    // caller tell a missing band from one at height 0.
    std::optional<float> top;
    for (const Placed& p : all)
        if (const json* s = ComponentOf(*p.node, "SpriteRenderer"))
            if (s->value("sprite", "").ends_with("/ground"))
                if (auto b = SpriteBox(p)) top = std::max(top.value_or(-1e9f), b->y1);
    return top;
}

// ---- pictures -----------------------------------------------------------------------------------

using Pt = std::pair<float, float>;
// A shape's outline as sampled runs, each closed or open.
struct Outline {
    // Runs parallel to `closed`: entry r there belongs to run r here. Start is what keeps the two
    // equally long, so a new run should be opened through it.
    std::vector<std::vector<Pt>> runs;
    std::vector<bool> closed;
    bool Empty() const { return runs.empty(); }
    void Start(bool close = false) { runs.emplace_back(), closed.push_back(close); }
    void Add(float x, float y) {
        // Points added before any Start open a run of their own, left open. The "line" element
        // relies on this, and path data with no leading M does not reach back() on an empty
        // vector.
        if (runs.empty()) Start();
        runs.back().emplace_back(x, y);
    }
};

struct Svg {
    // The view box in the picture's own units, where y grows downwards, so vy is the top edge,
    // unlike Box::y0 for sprites in the world. Shape outlines use the same units as written in the
    // file; a transform is only flagged, not applied.
    float vx = 0, vy = 0, vw = 0, vh = 0;
    struct Shape {
        std::string tag;
        Outline outline;  // sampled
        float stroke = 0;  // 0: none
        bool capped = false;  // round or square line ends reach past the end points
        bool transformed = false;
    };
    std::vector<Shape> shapes;
};

std::map<std::string, std::string> Attributes(const std::string& element) {
    std::map<std::string, std::string> a;
    static const std::regex attr(R"(([a-zA-Z][a-zA-Z0-9:-]*)\s*=\s*"([^"]*)\")");
    // A name is matched greedily from its first letter, so "stroke-width" is stored whole and does
    // not also show up as "width". Only double-quoted values are seen, and a repeated name keeps
    // its last value.
    for (auto it = std::sregex_iterator(element.begin(), element.end(), attr); it != std::sregex_iterator(); ++it)
        a[(*it)[1]] = (*it)[2];
    return a;
}

std::vector<float> Numbers(const std::string& s) {
    std::vector<float> v;
    // Path data may run numbers together, with a sign or a second point starting the next one:
    // "10-5.5.5" gives 10, -5.5 and 0.5. Letters and commas in between are skipped.
    static const std::regex number(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), number); it != std::sregex_iterator(); ++it)
        v.push_back(std::stof(it->str()));
    return v;
}

// Points along a path's outline: line ends, and curves and arcs sampled.
Outline PathOutline(const std::string& d) {
    Outline pts;
    static const std::regex command(R"(([MmLlHhVvQqTtCcSsAaZz])([^MmLlHhVvQqTtCcSsAaZz]*))");
    // State carried from command to command: the pen (cx, cy), the start of the current run (sx,
    // sy) for Z, and the last control point of a quadratic (qx, qy) and of a cubic (kx, ky), which
    // T and S mirror. Numbers left over after the last full group of a command are ignored.
    float cx = 0, cy = 0, sx = 0, sy = 0, qx = 0, qy = 0, kx = 0, ky = 0;
    char last = 0;
    auto add = [&](float x, float y) { pts.Add(x, y); };
    for (auto it = std::sregex_iterator(d.begin(), d.end(), command); it != std::sregex_iterator(); ++it) {
        const char c = (*it)[1].str()[0];
        const bool rel = std::islower(c);
        const char C = char(std::toupper(c));
        const std::vector<float> n = Numbers((*it)[2]);
        const float ox = rel ? cx : 0, oy = rel ? cy : 0;
        auto quad = [&](float x1, float y1, float x, float y) {
            // Starts at 1 because the pen's position is already the last point in the run. The pen
            // must not move until the loop is done, as every sample is computed from it.
            for (int i = 1; i <= 16; ++i) {
                float t = float(i) / 16, u = 1 - t;
                add(u * u * cx + 2 * u * t * x1 + t * t * x, u * u * cy + 2 * u * t * y1 + t * t * y);
            }
            qx = x1, qy = y1, cx = x, cy = y;
        };
        auto cubic = [&](float x1, float y1, float x2, float y2, float x, float y) {
            for (int i = 1; i <= 16; ++i) {
                float t = float(i) / 16, u = 1 - t;
                add(u * u * u * cx + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x,
                    u * u * u * cy + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y);
            }
            kx = x2, ky = y2, cx = x, cy = y;
        };
        if (C == 'Z') {
            // The pen goes back to the start, so a relative move after Z counts from there: "M10
            // 10 l5 0 z m20 0" starts its second run at 30,10. The start point is not added again;
            // readers of a closed run join its last point to its first.
            cx = sx, cy = sy;
            if (!pts.Empty()) pts.closed.back() = true;
        } else if (C == 'M' || C == 'L') {
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                // Read anew for each pair, because relative coordinates count from where the
                // previous pair ended: "l5 0 5 0" moves the pen by 10 in all.
                const float o2x = rel ? cx : 0, o2y = rel ? cy : 0;
                cx = o2x + n[i], cy = o2y + n[i + 1];
                // Only the first pair of a move opens a run. Further pairs are lines in SVG, so
                // "M0 0 10 0 10 10" is one run of three points.
                if (C == 'M' && i == 0) sx = cx, sy = cy, pts.Start();
                add(cx, cy);
            }
        } else if (C == 'H') {
            for (float v : n) cx = (rel ? cx : 0) + v, add(cx, cy);
        } else if (C == 'V') {
            for (float v : n) cy = (rel ? cy : 0) + v, add(cx, cy);
        } else if (C == 'Q') {
            for (std::size_t i = 0; i + 3 < n.size(); i += 4) {
                const float bx = rel ? cx : 0, by = rel ? cy : 0;
                quad(bx + n[i], by + n[i + 1], bx + n[i + 2], by + n[i + 3]);
            }
        } else if (C == 'T') {
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                const float bx = rel ? cx : 0, by = rel ? cy : 0;
                const bool smooth = last == 'Q' || last == 'T';
                // The control point is the previous one mirrored through the pen: pen at 20 and
                // old control at 15 give 25. After any other command there is nothing to mirror,
                // and the pen itself serves as control, which makes the piece straight.
                quad(smooth ? 2 * cx - qx : cx, smooth ? 2 * cy - qy : cy, bx + n[i], by + n[i + 1]);
                last = 'T';
            }
        } else if (C == 'C') {
            for (std::size_t i = 0; i + 5 < n.size(); i += 6) {
                const float bx = rel ? cx : 0, by = rel ? cy : 0;
                cubic(bx + n[i], by + n[i + 1], bx + n[i + 2], by + n[i + 3], bx + n[i + 4], by + n[i + 5]);
            }
        } else if (C == 'S') {
            for (std::size_t i = 0; i + 3 < n.size(); i += 4) {
                const float bx = rel ? cx : 0, by = rel ? cy : 0;
                const bool smooth = last == 'C' || last == 'S';
                cubic(smooth ? 2 * cx - kx : cx, smooth ? 2 * cy - ky : cy, bx + n[i], by + n[i + 1], bx + n[i + 2], by + n[i + 3]);
                // Set inside the loop so that a second group in the same command already mirrors
                // the first one's control point, even when the command before was not a curve.
                last = 'S';
            }
        } else if (C == 'A') {
            for (std::size_t i = 0; i + 6 < n.size(); i += 7) {
                // Endpoint to centre form, then sampled.
                float rx = std::abs(n[i]), ry = std::abs(n[i + 1]);
                const float phi = n[i + 2] * float(M_PI) / 180;
                const bool large = n[i + 3] != 0, sweep = n[i + 4] != 0;
                const float x = ox + n[i + 5], y = oy + n[i + 6];
                // An arc with a zero radius is a straight line in SVG, and the divisions by the
                // radii below need both to be nonzero.
                if (rx == 0 || ry == 0) {
                    cx = x, cy = y, add(x, y);
                    continue;
                }
                const float cp = std::cos(phi), sp = std::sin(phi);
                const float dx = (cx - x) / 2, dy = (cy - y) / 2;
                // Half the way from end to start, turned into the ellipse's own axes. In this
                // frame the start is (x1, y1) and the end is (-x1, -y1), with the centre still to
                // be found.
                const float x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
                const float lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
                // Radii too short to span the two ends are enlarged evenly until they just reach.
                // With both radii 10 and the ends 40 apart, x1 is 20 and lambda is 4, so both
                // become 20.
                if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
                float num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
                float den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
                // Two ellipses of this size pass through both ends, and the two flags pick one by
                // the sign. After the enlargement above, num should be zero but may round to just
                // below it, hence the clamp before the root.
                float k = std::sqrt(std::max(0.0f, num / den)) * (large == sweep ? -1.0f : 1.0f);
                const float ccx = k * rx * y1 / ry, ccy = -k * ry * x1 / rx;
                const float mx = cp * ccx - sp * ccy + (cx + x) / 2, my = sp * ccx + cp * ccy + (cy + y) / 2;
                auto angle = [](float ux, float uy, float vx, float vy) {
                    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
                };
                const float t0 = angle(1, 0, (x1 - ccx) / rx, (y1 - ccy) / ry);
                float dt = angle((x1 - ccx) / rx, (y1 - ccy) / ry, (-x1 - ccx) / rx, (-y1 - ccy) / ry);
                // atan2 gives the short way round, between -pi and pi, while the sweep flag fixes
                // the direction. An angle of +pi/2 without sweep becomes -3pi/2, the long way
                // back; skipping this would sample the wrong part of the ellipse.
                if (!sweep && dt > 0) dt -= 2 * float(M_PI);
                if (sweep && dt < 0) dt += 2 * float(M_PI);
                for (int s = 1; s <= 32; ++s) {
                    const float t = t0 + dt * float(s) / 32;
                    add(mx + rx * std::cos(t) * cp - ry * std::sin(t) * sp, my + rx * std::cos(t) * sp + ry * std::sin(t) * cp);
                }
                cx = x, cy = y;
            }
        }
        // T and S have already set `last` per group, so it is left alone for them. Any other
        // command overwrites it, which ends the chain of mirrored control points.
        if (C != 'T' && C != 'S') last = C;
    }
    return pts;
}

// Scans the text tag by tag instead of building a tree. A stack of group settings stands in for
// the nesting, and each drawn element becomes one Shape with its stroke width settled and its
// outline in file coordinates.
Svg ReadSvg(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // What defs, clip paths and gradients hold is not drawn as it stands.
    static const std::regex unseen(R"(<(defs|clipPath|linearGradient|radialGradient)\b[\s\S]*?</\1>)");
    const std::string s = std::regex_replace(text.str(), unseen, "");
    Svg svg;
    // Stroke widths and transforms inherited from enclosing groups.
    struct Group {
        std::optional<float> width;
        std::optional<bool> stroked;
        bool capped;
        bool transformed;
    };
    // The bottom entry holds the SVG defaults, width 1 and no stroke, and is never popped, so
    // back() is valid even with a stray closing tag.
    std::vector<Group> groups{{1.0f, false, false, false}};
    static const std::regex element(R"(<(/?)([a-zA-Z]+)([^>]*?)(/?)>)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[2];
        const bool closing = !(*it)[1].str().empty(), selfClosing = !(*it)[4].str().empty();
        auto a = Attributes((*it)[3]);
        if (tag == "svg" && !closing) {
            auto vb = Numbers(a["viewBox"]);
            if (vb.size() == 4) svg.vx = vb[0], svg.vy = vb[1], svg.vw = vb[2], svg.vh = vb[3];
            else svg.vw = Numbers(a["width"]).at(0), svg.vh = Numbers(a["height"]).at(0);
            continue;
        }
        // A copy, so what an element sets for itself does not reach its siblings. Its own
        // attributes then override the inherited ones, for instance stroke "none" inside a stroked
        // group; a transform, once set, stays set for everything below.
        Group here = groups.back();
        if (a.count("stroke-width")) here.width = std::stof(a["stroke-width"]);
        if (a.count("stroke")) here.stroked = a["stroke"] != "none";
        if (a.count("transform")) here.transformed = true;
        if (a.count("stroke-linecap")) here.capped = a["stroke-linecap"] != "butt";
        if (tag == "g") {
            if (closing) {
                if (groups.size() > 1) groups.pop_back();
            } else if (!selfClosing) {
                groups.push_back(here);
            }
            continue;
        }
        if (closing) continue;
        // The stroke width counts only when a stroke is set, so an unstroked shape gets 0 whatever
        // its stroke-width says. Stroke and width may come from different levels, such as a group
        // that holds both for a bare rect.
        Svg::Shape shape{tag, {}, here.stroked.value_or(false) ? here.width.value_or(1) : 0, here.capped, here.transformed};
        auto num = [&](const char* k) { return a.count(k) ? std::stof(a[k]) : 0.0f; };
        if (tag == "rect") {
            const float x = num("x"), y = num("y"), w = num("width"), h = num("height");
            shape.outline.Start(true);
            // Corners go round from the top left, so points 0 and 2 are opposite corners.
            // BandJoinFaults reads a rectangle's position and size from exactly those two.
            for (Pt p : {Pt{x, y}, Pt{x + w, y}, Pt{x + w, y + h}, Pt{x, y + h}}) shape.outline.Add(p.first, p.second);
        } else if (tag == "circle" || tag == "ellipse") {
            const float rx = tag == "circle" ? num("r") : num("rx"), ry = tag == "circle" ? num("r") : num("ry");
            shape.outline.Start(true);
            for (int i = 0; i < 64; ++i) {
                const float t = float(i) * 2 * float(M_PI) / 64;
                shape.outline.Add(num("cx") + rx * std::cos(t), num("cy") + ry * std::sin(t));
            }
        } else if (tag == "line") {
            shape.outline.Add(num("x1"), num("y1"));
            shape.outline.Add(num("x2"), num("y2"));
        } else if (tag == "polygon" || tag == "polyline") {
            auto n = Numbers(a["points"]);
            shape.outline.Start(tag == "polygon");
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) shape.outline.Add(n[i], n[i + 1]);
        } else if (tag == "path") {
            shape.outline = PathOutline(a["d"]);
        } else {
            continue;
        }
        svg.shapes.push_back(std::move(shape));
    }
    return svg;
}

// Outlines drawn inside the view box whose stroke reaches past its edge: that part of the stroke
// is cut away. A shape that itself reaches the edge (a band bleeding off the picture, a post
// standing on its bottom) is meant to.
std::vector<std::string> CutOutlines(const Svg& svg) {
    std::vector<std::string> cut;
    for (const auto& shape : svg.shapes) {
        // Without a stroke there is nothing to cut, and a transformed shape's coordinates can't be
        // compared with the view box as they stand.
        if (shape.stroke <= 0 || shape.transformed || shape.outline.Empty()) continue;
        // The shape, and the band its stroke paints: half the width to either side of the line,
        // and past open ends for round and square caps.
        const float h = shape.stroke / 2, slack = 0.5f, inside = 1;
        // `b` holds the bare line and `painted` the line with its stroke. The verdict needs both:
        // where the line was put, and how far its paint reaches.
        Box b, painted;
        for (std::size_t r = 0; r < shape.outline.runs.size(); ++r) {
            const auto& run = shape.outline.runs[r];
            const bool closed = shape.outline.closed[r];
            const std::size_t n = run.size();
            for (std::size_t i = 0; i < n; ++i) {
                auto [x, y] = run[i];
                b.Add(x, y);
                painted.Add(x, y);
                const bool end = !closed && (i == 0 || i + 1 == n);
                if (end && shape.capped) painted.Add(x - h, y - h), painted.Add(x + h, y + h);
                // At an open end the missing neighbour is the point itself. That gives a length of
                // 0, which is skipped below and also keeps the division by len valid.
                const Pt prev = i > 0 ? run[i - 1] : (closed ? run[n - 1] : run[i]);
                const Pt next = i + 1 < n ? run[i + 1] : (closed ? run[0] : run[i]);
                for (const Pt& o : {prev, next}) {
                    const float dx = o.first - x, dy = o.second - y, len = std::hypot(dx, dy);
                    if (len == 0) continue;
                    // Steps half the stroke width to each side at right angles to the segment. A
                    // horizontal line of width 6 thus grows by 3 up and down but not lengthwise,
                    // which is right for a flat end; rounded and square ends are added above.
                    painted.Add(x - dy / len * h, y + dx / len * h);
                    painted.Add(x + dy / len * h, y - dx / len * h);
                }
            }
        }
        // Cut means the line keeps at least 1 unit inside the edge while its paint goes more than
        // 0.5 past it. A rect at x 2 with stroke 6 paints from -1 and is cut; one at x -20 starts
        // beyond the edge and counts as meant.
        const bool left = b.x0 >= svg.vx + inside && painted.x0 < svg.vx - slack;
        const bool right = b.x1 <= svg.vx + svg.vw - inside && painted.x1 > svg.vx + svg.vw + slack;
        const bool top = b.y0 >= svg.vy + inside && painted.y0 < svg.vy - slack;
        const bool bottom = b.y1 <= svg.vy + svg.vh - inside && painted.y1 > svg.vy + svg.vh + slack;
        if (left || right || top || bottom)
            cut.push_back(shape.tag + " (" + std::string(left ? "left " : "") + (right ? "right " : "") +
                          (top ? "top " : "") + (bottom ? "bottom" : "") + ")");
    }
    return cut;
}

// Where a band picture's shapes cross its left and right edges must match, so tile n's right
// end runs on into tile n+1's left end; and rows of the same rectangle keep their spacing across
// the join.
std::vector<std::string> BandJoinFaults(const Svg& svg) {
    std::vector<std::string> faults;
    const float left = svg.vx, right = svg.vx + svg.vw;
    // Every height at which an outline crosses an edge, over all shapes.
    auto crossings = [&svg](float x) {
        std::vector<float> ys;
        for (const auto& shape : svg.shapes)
            for (std::size_t r = 0; r < shape.outline.runs.size(); ++r) {
            const auto& pts = shape.outline.runs[r];
            const std::size_t n = pts.size();
            // A closed run has one more segment, from its last point back to its first, reached
            // through the modulo below; an open run stops one point earlier.
            for (std::size_t i = 0; i + (shape.outline.closed[r] ? 0 : 1) < n && n > 1; ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % n];
                // Both ends on the same side of the edge means no crossing. A product of 0 is let
                // through, so a point exactly on the edge counts. Segments that run along the edge
                // are skipped, which also avoids dividing by zero in the next step.
                if ((ax - x) * (bx - x) > 0 || ax == bx) continue;
                ys.push_back(ay + (by - ay) * (x - ax) / (bx - ax));
            }
        }
        std::sort(ys.begin(), ys.end());
        std::vector<float> distinct;
        // Two segments that meet on the edge each report the same height, so heights within 1 unit
        // of the last one kept are merged. Without this the two edges could differ in count while
        // looking alike.
        for (float y : ys)
            if (distinct.empty() || y - distinct.back() > 1) distinct.push_back(y);
        return distinct;
    };
    auto list = [](const std::vector<float>& ys) {
        std::string s;
        for (float y : ys) s += std::to_string(int(std::lround(y))) + " ";
        return s;
    };
    const auto a = crossings(left), b = crossings(right);
    bool same = a.size() == b.size();
    // The heights are sorted, so equal positions in the two lists belong together. `same` is
    // tested first, which keeps the index inside b when the counts differ, and a difference of up
    // to 1 unit passes.
    for (std::size_t i = 0; same && i < a.size(); ++i) same = std::abs(a[i] - b[i]) <= 1;
    if (!same) faults.push_back("outlines cross the left edge at y " + list(a) + "and the right edge at y " + list(b));
    // Rows of equal rectangles.
    std::map<std::tuple<int, int, int>, std::vector<float>> rows;
    for (const auto& shape : svg.shapes) {
        if (shape.tag != "rect") continue;
        const auto [x0, y0] = shape.outline.runs[0][0];
        const auto [x1, y1] = shape.outline.runs[0][2];
        // Rounded top, width and height form the key, so small differences in the file's numbers
        // still land in one row; the left edges are what gets compared.
        rows[{int(std::lround(y0)), int(std::lround(x1 - x0)), int(std::lround(y1 - y0))}].push_back(x0);
    }
    for (auto& [key, xs] : rows) {
        // Two rectangles always have some distance between them, so at least three are needed
        // before it is taken as a repeating step.
        if (xs.size() < 3) continue;
        std::sort(xs.begin(), xs.end());
        const float step = xs[1] - xs[0];
        // The distance from the last rectangle here to the first one in the next tile, which lies
        // one picture width further on. Left edges at 5, 30, 55 and 80 in a width of 100 give 5 +
        // 100 - 80 = 25, the same as the step.
        const float across = xs.front() + svg.vw - xs.back();
        if (std::abs(across - step) > 1)
            faults.push_back("a row of rectangles " + std::to_string(step) + " apart is " + std::to_string(across) +
                             " apart across the join");
    }
    return faults;
}

fs::path PictureFile(const std::string& sprite) { return Content() / "resources" / (sprite + ".svg"); }

// ---- the checks ---------------------------------------------------------------------------------

struct Map {
    explicit Map(const std::string& name)
        : document(ReadJson(Content() / "scenes" / (name + ".json"))), objects(Flatten(document["objects"])) {}
    // Must stay declared before `objects`, since members are initialised in that order and
    // flattening reads the document. A copied Map would still point into the document it was
    // copied from.
    json document;  // what `objects` point into
    std::vector<Placed> objects;
};

// The lowest point a skeleton draws in its setup pose, in its own units (bone rotations left out).
float SkeletonBottom(const std::string& asset) {
    const json skeleton = ReadJson(Content() / "resources" / (asset + ".json"));
    std::map<std::string, Pt> bones;
    for (const json& bone : skeleton.value("bones", json::array())) {
        Pt at{At(bone, "position", 0, 0), At(bone, "position", 1, 0)};
        // Adds the parent's finished position, so the file must list a parent before its children.
        // A bone whose parent is not found yet is placed as a root.
        if (auto parent = bones.find(bone.value("parent", "")); parent != bones.end())
            at.first += parent->second.first, at.second += parent->second.second;
        bones[bone.value("name", "")] = at;
    }
    std::map<std::string, json> attachments;
    for (const json& a : skeleton.value("attachments", json::array())) attachments[a.value("name", "")] = a;
    float bottom = 1e9f;
    for (const json& slot : skeleton.value("slots", json::array())) {
        auto a = attachments.find(slot.value("attachment", ""));
        if (a == attachments.end()) continue;
        const float y = bones[slot.value("bone", "")].second + At(a->second, "offset", 1, 0);
        // The lower edge is the pivot's share of the height below the attachment's position: y 2,
        // height 4 and pivot 0.5 give 0. With nothing attached the result stays at 1e9.
        bottom = std::min(bottom, y - At(a->second, "pivot", 1, 0.5f) * At(a->second, "size", 1, 0));
    }
    return bottom;
}

// The lowest point drawn by an object and everything under it.
float DrawnBottom(const std::vector<Placed>& all, const Placed& top) {
    float bottom = 1e9f;
    for (const Placed& p : all) {
        // The slash after the path keeps a neighbour whose name merely starts the same, such as
        // "/House2" next to "/House", out of the subtree. Siblings of the same name share a path
        // and are measured together.
        if (p.path != top.path && p.path.rfind(top.path + "/", 0) != 0) continue;
        if (const json* s = ComponentOf(*p.node, "SpriteRenderer"); s && !Invisible(*s))
            if (auto b = SpriteBox(p)) bottom = std::min(bottom, b->y0);
        if (const json* sk = ComponentOf(*p.node, "SkeletonAnimation"))
            bottom = std::min(bottom, p.y + p.sy * SkeletonBottom(sk->value("skeletonDataAsset", "")));
    }
    return bottom;
}

TEST(ContentCheck, PropsMeantToStandStandOnTheGroundLine) {
    constexpr float kMargin = 0.3f;
    for (const auto& name : kMaps) {
        SCOPED_TRACE(name);
        Map map(name);
        auto ground = GroundLine(map.objects);
        // ASSERT leaves the whole test, not just this map, and guards the dereference below. The
        // prop check uses EXPECT, so one run lists each prop that is off.
        ASSERT_TRUE(ground.has_value()) << "no ground band";
        for (const Placed& p : map.objects) {
            if (p.tag == "Standing") {
                // The margin holds both ways, for floating and for sunken props. A tagged object
                // that draws nothing has its bottom at 1e9 and fails here instead of slipping
                // through.
                EXPECT_NEAR(DrawnBottom(map.objects, p), *ground, kMargin) << p.path << " stands off the ground line";
            }
        }
    }
}

TEST(ContentCheck, WaterSortsUnderTheRunwayFenceAndFriend) {
    // Everything the runway templates draw (strip, fence, lamps, cones, arch, flags, friend).
    int lowest = 1 << 30;
    // A std::function because the lambda calls itself for the children, which a plain auto lambda
    // can't do by name.
    std::function<void(const json&)> scan = [&](const json& o) {
        if (auto c = o.find("components"); c != o.end())
            for (const json& comp : *c)
                if (comp.contains("sortingOrder")) lowest = std::min(lowest, comp["sortingOrder"].get<int>());
        if (auto c = o.find("children"); c != o.end())
            for (const json& child : *c) scan(child);
    };
    for (const char* t : {"Prefabs/Runway/RunwaySegment", "Prefabs/Runway/EndRunway", "Prefabs/Runway/StartRunway"})
        scan(Template(t));
    int waters = 0;
    for (const auto& name : kMaps) {
        Map map(name);
        for (const Placed& p : map.objects) {
            if (!ComponentOf(*p.node, "Water")) continue;
            ++waters;
            const json* mesh = ComponentOf(*p.node, "MeshRenderer");
            ASSERT_NE(mesh, nullptr) << name << p.path;
            // Strictly lower: an equal order would not settle which of the two is drawn first. A
            // mesh without a written order counts as 0.
            EXPECT_LT(mesh->value("sortingOrder", 0), lowest) << name << p.path << " is drawn over the runway";
        }
    }
    // Fails if no map has water at all, so a renamed component can't turn the check into one that
    // passes by finding nothing.
    EXPECT_GT(waters, 0);
}

TEST(ContentCheck, TriggerBoxesMatchWhatThePropDraws) {
    // A trigger may reach a little beyond the art (the plane's nose), not far.
    constexpr float kSlack = 1.5f, kRatio = 1.6f;
    int checked = 0;
    for (const char* folder : {"Prefabs/Props", "Prefabs/World"}) {
        for (auto& e : fs::directory_iterator(Content() / "resources" / folder)) {
            const std::string path = std::string(folder) + "/" + e.path().stem().string();
            std::vector<Placed> all;
            // A bare instance at the origin with scale 1, so Expand gives the template's parts in
            // the template's own measures.
            const json instance{{"template", path}};
            Expand(instance, 0, 0, 1, 1, "", all);
            Box drawn;
            bool skeleton = false;
            for (const Placed& p : all) {
                skeleton |= ComponentOf(*p.node, "SkeletonAnimation") != nullptr;
                if (const json* s = ComponentOf(*p.node, "SpriteRenderer"); s && !Invisible(*s))
                    if (auto b = SpriteBox(p)) drawn.Add(*b);
            }
            // Art is the union of the visible sprites of the whole template, children included. A
            // template with nothing visible has no size to compare a trigger with.
            if (skeleton || drawn.Empty()) continue;  // a skeleton's bounds are in its own file
            for (const Placed& p : all) {
                const json* box = ComponentOf(*p.node, "BoxCollider2D");
                if (!box || !box->value("isTrigger", false)) continue;
                ++checked;
                const float w = At(*box, "size", 0, 1) * std::abs(p.sx), h = At(*box, "size", 1, 1) * std::abs(p.sy);
                // The fixed slack matters most for small art and the ratio for large: art 2 wide
                // allows a trigger of 2 * 1.6 + 1.5 = 4.7, art 10 wide allows 17.5. Only size is
                // compared, not where the box sits.
                EXPECT_LE(w, drawn.W() * kRatio + kSlack) << path << p.path << ": trigger " << w << " wide, art " << drawn.W();
                EXPECT_LE(h, drawn.H() * kRatio + kSlack) << path << p.path << ": trigger " << h << " tall, art " << drawn.H();
            }
        }
    }
    EXPECT_GT(checked, 5);
}

TEST(ContentCheck, BandsOfTilesJoinWithoutASeam) {
    int bands = 0;
    for (const auto& name : kMaps) {
        SCOPED_TRACE(name);
        Map map(name);
        // A band: siblings at one height drawing the same picture at a fixed spacing.
        std::map<std::pair<std::string, int>, std::vector<const Placed*>> groups;
        for (const Placed& p : map.objects)
            if (const json* s = ComponentOf(*p.node, "SpriteRenderer"))
                if (s->contains("size")) {
                    // Drops the last two names of the path, so "/Ground/Tile 1/ground" is grouped
                    // under "/Ground". Tiles that each sit in an object of their own still come
                    // together this way.
                    const std::string parent = p.path.substr(0, p.path.rfind('/', p.path.rfind('/') - 1));
                    // Heights are keyed in hundredths of a unit, so rounding noise from the scaled
                    // positions does not split a band. The stored pointers stay good because
                    // map.objects no longer changes.
                    groups[{parent + "|" + s->value("sprite", ""), int(std::lround(p.y * 100))}].push_back(&p);
                }
        std::set<std::string> pictures;
        for (auto& [key, tiles] : groups) {
            if (tiles.size() < 3) continue;
            std::sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) { return a->x < b->x; });
            const float spacing = tiles[1]->x - tiles[0]->x;
            bool regular = spacing > 0;
            // The spacing of the first pair has to hold for the whole row. Tiles on the same x
            // give a spacing of 0 and are not treated as a band.
            for (std::size_t i = 1; i < tiles.size(); ++i) regular &= std::abs(tiles[i]->x - tiles[i - 1]->x - spacing) < 1e-3f;
            if (!regular) continue;
            const json& sprite = *ComponentOf(*tiles[0]->node, "SpriteRenderer");
            const float width = At(sprite, "size", 0, 1) * std::abs(tiles[0]->sx);
            // With a spacing of 10, a width of 9.8 is taken as scenery and skipped, while 9.95 or
            // 10.5 goes on to the exact comparison and fails there as a gap or an overlap.
            if (width < spacing * 0.99f) continue;  // spaced-out scenery, not a band
            const std::string picture = sprite.value("sprite", "");
            if (picture.rfind("Textures/Map/", 0) != 0) continue;  // the runway is laid as slabs
            ++bands;
            EXPECT_NEAR(width, spacing, 1e-3f) << key.first << ": tiles " << width << " wide laid " << spacing
                                               << " apart overlap, so the pattern jumps at each join";
            // The set reports a picture once per map even if several bands use it. A picture
            // without an .svg file gets only the spacing check.
            if (pictures.insert(picture).second && fs::exists(PictureFile(picture)))
                for (const auto& fault : BandJoinFaults(ReadSvg(PictureFile(picture)))) ADD_FAILURE() << picture << ": " << fault;
        }
    }
    EXPECT_GE(bands, 18);  // ground, front and far layers of six maps
}

TEST(ContentCheck, NoPictureHasItsOutlineCutByItsViewBox) {
    int pictures = 0;
    // Takes in every .svg under Textures, whether or not a map uses it. The count at the end
    // guards against a moved folder that would leave nearly nothing to check.
    for (auto& e : fs::recursive_directory_iterator(Content() / "resources" / "Textures")) {
        if (e.path().extension() != ".svg") continue;
        ++pictures;
        for (const auto& cut : CutOutlines(ReadSvg(e.path())))
            ADD_FAILURE() << fs::relative(e.path(), Content()).string() << ": the outline of a " << cut << " is cut";
    }
    EXPECT_GT(pictures, 100);
}

// The check itself: a stroke centred on the edge is cut, one inside or bleeding far past is not;
// a band whose ridge ends at two heights, or whose bricks lose their step at the join, is found.
TEST(ContentCheck, TheCheckFindsWhatItLooksFor) {
    // Goes through a real file so that ReadSvg is tested along with the checks. The temporary
    // stream is closed at the end of its statement, so the text is on disk before it is read back.
    auto svg = [](const std::string& body) {
        fs::path file = fs::temp_directory_path() / "content_check_sample.svg";
        std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
                            << body << "</svg>";
        Svg s = ReadSvg(file);
        fs::remove(file);
        return s;
    };
    EXPECT_EQ(CutOutlines(svg(R"(<circle cx="50" cy="25" r="20" stroke="#000" stroke-width="4"/>)")).size(), 0u);
    // The arc's top lies at y 10 and its ends at x 10 and 90, while half the stroke is 15, so the
    // paint reaches -5 at the top and both sides. All of that is one entry, as a shape is reported
    // once.
    EXPECT_EQ(CutOutlines(svg(R"(<path d="M10 50 A40 40 0 0 1 90 50" stroke="#000" stroke-width="30" fill="none"/>)")).size(), 1u);
    EXPECT_EQ(CutOutlines(svg(R"(<g stroke="#000" stroke-width="6"><rect x="-20" y="10" width="140" height="60"/></g>)")).size(), 0u);
    EXPECT_EQ(CutOutlines(svg(R"(<g stroke="#000" stroke-width="6"><rect x="2" y="10" width="50" height="20"/></g>)")).size(), 1u);
    // The rect ends at y 50, right on the bottom edge, so it counts as standing there even though
    // its stroke goes 3 units past.
    EXPECT_EQ(CutOutlines(svg(R"(<g stroke="#000" stroke-width="6"><rect x="40" y="10" width="20" height="40"/></g>)")).size(), 0u);
    EXPECT_EQ(BandJoinFaults(svg(R"(<path d="M-10,30 L0,30 L50,10 L100,30 L110,30 L110,60 L-10,60 Z"/>)")).size(), 0u);
    // The ridge meets the left edge at y 30 and the right edge at y 20, while the bottom line
    // crosses both at 60, so the lists are 30, 60 and 20, 60.
    EXPECT_EQ(BandJoinFaults(svg(R"(<path d="M-10,30 L0,30 L50,10 L100,20 L110,30 L110,60 L-10,60 Z"/>)")).size(), 1u);
    EXPECT_EQ(BandJoinFaults(svg(R"(<path d="M0,30 L50,10 L100,30 Z"/><path d="M-10,40 L110,40 L110,50 L-10,50 Z"/>)")).size(), 0u);
    EXPECT_EQ(BandJoinFaults(svg(R"(<rect x="5" y="5" width="10" height="5"/><rect x="30" y="5" width="10" height="5"/><rect x="55" y="5" width="10" height="5"/><rect x="80" y="5" width="10" height="5"/>)")).size(), 0u);
    // The step is 30, but across the join it is 5 + 100 - 65 = 40. The rectangles touch neither
    // edge, so only the row check can find this.
    EXPECT_EQ(BandJoinFaults(svg(R"(<rect x="5" y="5" width="10" height="5"/><rect x="35" y="5" width="10" height="5"/><rect x="65" y="5" width="10" height="5"/>)")).size(), 1u);
}

}  // namespace
}  // namespace sky

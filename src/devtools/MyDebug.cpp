/*
 * Keeps the captured lines in two parallel static lists and draws them in a panel that can be
 * dragged. Start hooks Takes into the input system, which is how presses on the console reach
 * Update. On each overlay pass while the panel is shown, ParseRichText splits an entry into
 * coloured runs, Wrap breaks these into lines, and TextWidth tells where the next run on a line
 * begins. An index means the same entry in both lists, so they must change together.
 */
#include "devtools/MyDebug.h"

#include <algorithm>
#include <cstdlib>

#include "engine/platform/Input.h"
#include "engine/core/Overlay.h"
#include "engine/render/FontCache.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/World.h"

namespace sky {

void MyDebug::Add(const std::string& name, const std::string& message) {
    names.push_back(name);
    messages.push_back(message);
    // Only the newest entries are kept, so a chatty run cannot slow every frame down.
    while (names.size() > kMaxEntries) {
        names.erase(names.begin());
        ++dropped_;
    }
    // Takes as many old messages from the front as names were removed above, so that entry i still
    // pairs the right two: 501 of each become 500 of each.
    if (messages.size() > names.size()) messages.erase(messages.begin(), messages.end() - names.size());
}

void MyDebug::Clear() {
    names.clear();
    messages.clear();
    dropped_ = 0;
}

// The number includes the dropped entries, so an entry keeps its number while the list shifts:
// after 20 drops, i = 0 shows <21>. An index past the end throws, because of at().
std::string MyDebug::EntryText(std::size_t i) {
    return " <" + std::to_string(dropped_ + i + 1) + "> " + names.at(i) + " : " + messages.at(i);
}

// A length other than 6 or 8, or text that strtoul cannot read to its end, gives the fallback.
static Color ParseHex(const std::string& hex, Color fallback) {
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (!end || *end) return fallback;
    // Six digits get a full alpha byte, FF8000 becoming FF8000FF, so the same shifts serve both
    // lengths.
    if (hex.size() == 6) v = (v << 8) | 0xFF;
    return {float((v >> 24) & 0xFF) / 255.f, float((v >> 16) & 0xFF) / 255.f, float((v >> 8) & 0xFF) / 255.f,
            float(v & 0xFF) / 255.f};
}

// Colours nest on a stack with the fallback at the bottom: "a<color=#FF0000>b</color>c" gives a in
// the fallback, b in red and c in the fallback again.
std::vector<MyDebug::Run> MyDebug::ParseRichText(const std::string& text, Color fallback) {
    std::vector<Run> runs;
    std::vector<Color> colours{fallback};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, colours.back()});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 8, "<color=#") == 0) {
            std::size_t close = text.find('>', i);
            // An opening tag without its ">" is not treated as a tag; its characters are kept as
            // plain text.
            if (close != std::string::npos) {
                flush();
                colours.push_back(ParseHex(text.substr(i + 8, close - i - 8), colours.back()));
                i = close + 1;
                continue;
            }
        }
        if (text.compare(i, 8, "</color>") == 0) {
            flush();
            // A surplus closing tag is removed from the text but does not pop the fallback, since
            // flush needs a colour at the back.
            if (colours.size() > 1) colours.pop_back();
            i += 8;
            continue;
        }
        current += text[i++];
    }
    flush();
    return runs;
}

Vec2 MyDebug::ScreenSize() const {
    auto* platform = world().GetSystem<Platform>();
    return platform ? Vec2(float(platform->screenWidth), float(platform->screenHeight)) : Vec2(1280, 720);
}

void MyDebug::Start() {
    auto* platform = world().GetSystem<Platform>();
    int width = platform ? platform->screenWidth : 1280;
    // Whole steps of 720 pixels, and never below one: a narrow screen still gets usable buttons.
    scale = float(std::max(1, width / 720));
    visible_ = isShow;
    label_ = visible_ ? "Hide" : "Show";
    if (auto* input = world().GetSystem<Input>()) {
        // The callback holds a Ref instead of a raw this, so it can answer false once the
        // component is gone.
        Ref<MyDebug> me(this);
        input->overlayTakes = [me](Vec2 p) { return me && me->Takes(p); };
    }
}

void MyDebug::Toggle() {
    visible_ = !visible_;
    // Copied to the static flag so that a console started later opens in the same state.
    isShow = visible_;
    label_ = visible_ ? "Hide" : "Show";
}

Vec4 MyDebug::clearRect() const {
    // On a 1280x720 screen the scale is 1 and the button starts at (1140, 650); the toggle button
    // starts 70 pixels further right, at 1210.
    Vec2 s = ScreenSize();
    return {s.x - 140 * scale, s.y - 70 * scale, 50 * scale, 50 * scale};
}

Vec4 MyDebug::toggleRect() const {
    Vec2 s = ScreenSize();
    return {s.x - 70 * scale, s.y - 70 * scale, 50 * scale, 50 * scale};
}

// The right and bottom edges are outside, so rectangles that touch do not share a point.
static bool Inside(Vec4 r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w; }

Vec4 MyDebug::panelRect() const {
    Vec2 s = ScreenSize();
    return {25 * scale, 10 * scale, 0.8f * s.x, 0.5f * s.y};
}

bool MyDebug::Takes(Vec2 p) const {
    return Inside(clearRect(), p) || Inside(toggleRect(), p) || (visible_ && Inside(panelRect(), p));
}

void MyDebug::Update() {
    auto* input = world().GetSystem<Input>();
    if (!input) return;
    // The console's presses come to it alone (Input::overlayTakes): nothing under it sees them.
    const Touch* touch = input->overlayTouch();
    if (!touch) {
        dragging_ = false;
        return;
    }
    Vec2 p = touch->position;
    if (touch->phase == TouchPhase::Began) {
        if (Inside(clearRect(), p)) Clear();
        else if (Inside(toggleRect(), p)) Toggle();
        // Decided after the buttons have acted, so a press that has just hidden the panel cannot
        // start a drag.
        dragging_ = visible_ && Inside(panelRect(), p);
        lastDrag_ = p;
    } else if (dragging_ && touch->phase != TouchPhase::Ended) {
        // Moving up makes p.y smaller and the scroll larger: from 300 to 280 adds 20. Only the top
        // is limited here; OnOverlay limits the bottom, where the content height is known.
        scroll_.y = std::max(0.0f, scroll_.y - (p.y - lastDrag_.y));
        lastDrag_ = p;
    } else {
        dragging_ = false;
    }
}

void MyDebug::OnDestroy() {
    if (auto* input = world().GetSystem<Input>()) input->overlayTakes = nullptr;
}

// Wraps coloured runs into lines of at most `width` pixels, guessing glyph widths: Latin about
// half the font size, CJK a full em. Good enough for a developer's log. A run cut by a line
// end goes on in the next line in its own colour.
static std::vector<std::vector<MyDebug::Run>> Wrap(const std::vector<MyDebug::Run>& runs, float width,
                                                   float fontSize) {
    std::vector<std::vector<MyDebug::Run>> lines(1);
    float x = 0;
    for (const MyDebug::Run& run : runs) {
        const std::string& text = run.text;
        bool open = false;  // the current line's last run is this one
        for (std::size_t i = 0; i < text.size();) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // The first byte of a UTF-8 character gives its length, so a character is moved to the
            // next line whole; 0xE4 means 3 bytes. The min below keeps a cut-off last character
            // within the text.
            std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            len = std::min(len, text.size() - i);
            float w = len == 1 ? fontSize * 0.55f : fontSize;
            // At font size 10 a Latin letter counts 5.5, so 18 fit in a width of 100 and the 19th
            // wraps. The x > 0 test stops a character wider than the line from leaving an empty
            // line before it.
            if (text[i] == '\n' || (x + w > width && x > 0)) {
                lines.emplace_back();
                open = false;
                x = 0;
                if (text[i] == '\n') {
                    ++i;
                    continue;
                }
            }
            if (!open) lines.back().push_back({"", run.color});
            open = true;
            lines.back().back().text += text.substr(i, len);
            x += w;
            i += len;
        }
    }
    return lines;
}

float MyDebug::TextWidth(const std::string& text, float fontSize) const {
    if (auto* render = world().GetSystem<RenderSystem>())
        if (RenderDevice* device = render->device()) {
            // The width comes from the texture rendered for this text at a whole point size; if no
            // texture comes back, the estimate below is used.
            TextStyle style;
            style.pointSize = int(fontSize);
            if (TextureHandle t = device->Fonts().RenderText(text, style)) return t->PixelSize().x;
        }
    float w = 0;
    // Works byte by byte: ASCII counts 0.55 of the font size, the lead byte of a longer character
    // a full size, and its continuation bytes nothing.
    for (unsigned char c : text) w += c < 0x80 ? fontSize * 0.55f : (c & 0xC0) == 0xC0 ? fontSize : 0;
    return w;
}

void MyDebug::OnOverlay() {
    const float s = scale;
    const float font = float(int(20 * s));
    const Color button{0.15f, 0.15f, 0.2f, 0.8f};
    Vec4 c = clearRect(), t = toggleRect();
    Overlay::FillRect(c.x, c.y, c.z, c.w, button);
    Overlay::Text(c.x + 2 * s, c.y + 12 * s, "Clear", std::max(4.0f, font * 0.6f), Color::White());
    Overlay::FillRect(t.x, t.y, t.z, t.w, button);
    Overlay::Text(t.x + 4 * s, t.y + 12 * s, label_, std::max(4.0f, font * 0.6f), Color::White());
    // The buttons are drawn before this return, so a hidden panel can still be opened.
    if (!visible_) return;

    // The viewport; what scrolls out of it is not drawn (the overlay has no clipping).
    const Vec4 view = panelRect();
    const float vx = view.x, vy = view.y, vw = view.z, vh = view.w;
    Overlay::FillRect(vx, vy, vw, vh, {1, 1, 1, 0.85f});
    const float entryFont = std::max(4.0f, 10 * s);
    const float lineHeight = entryFont * 1.3f;
    // Height within the content, counted from the panel's top before scrolling is applied.
    float y = 50 * s;
    for (std::size_t i = 0; i < names.size() && i < messages.size(); ++i) {
        y += 10 * s;
        for (auto& line : Wrap(ParseRichText(EntryText(i), {0, 0, 0, 1}), vw, entryFont)) {
            float sy = vy + y - scroll_.y;
            // A line is drawn only when it fits whole between the panel's top and bottom edges.
            if (sy >= vy && sy + lineHeight <= vy + vh) {
                // Each run in its own colour, one after the other along the line.
                float x = vx;
                for (const Run& run : line) {
                    Overlay::Text(x, sy, run.text, entryFont, run.color);
                    x += TextWidth(run.text, entryFont);
                }
            }
            // Also counts lines that were not drawn, so that y ends as the height of the whole
            // content.
            y += lineHeight;
        }
        y += 10 * s;
    }
    // Stops the scroll at the end of the content: with y at 900 and a panel 360 high the limit is
    // 540, and content shorter than the panel gives 0.
    scroll_.y = std::min(scroll_.y, std::max(0.0f, y - vh));
}

SKY_REGISTER_COMPONENT(MyDebug);

}  // namespace sky

// The developer console's display half: two buttons in the bottom-right corner ("Clear" and
// "Show"/"Hide") and, when shown, a scrolling list of the captured lines, drawn with the
// engine's overlay. Rich-text colour tags ("<color=#RRGGBBAA>...</color>") become colours.
// The lists are static: they outlive scenes and are emptied only by Clear; they keep the newest
// kMaxEntries entries, numbered in capture order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class MyDebug final : public Component {
    SKY_COMPONENT(MyDebug)
public:
    static constexpr std::size_t kMaxEntries = 500;
    static inline std::vector<std::string> names, messages;
    static inline bool isShow = false;
    float scale = 1;  // whole multiples of a 720-pixel-wide screen, at least 1

    static void Add(const std::string& name, const std::string& message);
    static void Clear();

    // The text drawn for entry i (0-based), tags still in.
    static std::string EntryText(std::size_t i);
    // A colour-tagged text split into runs of plain text and their colours.
    struct Run {
        std::string text;
        Color color;
    };
    static std::vector<Run> ParseRichText(const std::string& text, Color fallback);

    const std::string& toggleLabel() const { return label_; }
    bool panelVisible() const { return visible_; }
    void Toggle();

    // Screen rectangles of the two buttons (x, y, w, h; pixels, top-left origin).
    Vec4 clearRect() const;
    Vec4 toggleRect() const;
    Vec4 panelRect() const;  // the log's scroll view, while shown
    bool Takes(Vec2 screenPoint) const;  // a press here is the console's

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnOverlay() override;

private:
    Vec2 ScreenSize() const;
    // Pixels the overlay will take to draw the text: measured with the font when there is a
    // render device, else guessed.
    float TextWidth(const std::string& text, float fontSize) const;
    static inline std::size_t dropped_ = 0;  // entries let go since the last Clear
    std::string label_ = "Show";
    bool visible_ = false;
    Vec2 scroll_{0, 0};
    Vec2 lastDrag_{0, 0};
    bool dragging_ = false;
};

}  // namespace sky

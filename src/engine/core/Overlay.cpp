/*
 * Queues rectangles and text as commands in one function-local static list that all callers share,
 * kept in call order until someone clears it.
 */
#include "engine/core/Overlay.h"

namespace sky {

std::vector<OverlayCommand>& Overlay::Commands() {
    static std::vector<OverlayCommand> commands;
    return commands;
}

void Overlay::FillRect(float x, float y, float w, float h, Color color) {
    Commands().push_back({OverlayCommand::Kind::Rect, x, y, w, h, color, {}, 0});
}

void Overlay::Text(float x, float y, const std::string& text, float fontSize, Color color) {
    Commands().push_back({OverlayCommand::Kind::Text, x, y, 0, 0, color, text, fontSize});
}

}  // namespace sky

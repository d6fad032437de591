/*
 * Passes each positive screen size on to the platform and announces it only when it differs from
 * the last one.
 */
#include "engine/platform/Display.h"

#include "engine/platform/Platform.h"

namespace sky {

void Display::NoteSize(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    if (auto* platform = World::Current() ? World::Current()->GetSystem<Platform>() : nullptr) {
        platform->screenWidth = size.x;
        platform->screenHeight = size.y;
    }
    if (size == size_) return;
    // A zero width means no size was recorded yet, so this one is a starting point and raises no
    // event.
    const bool first = size_.x == 0;
    size_ = size;
    if (first) return;
    resized.Invoke(size);
}

}  // namespace sky

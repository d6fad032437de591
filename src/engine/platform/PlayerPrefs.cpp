/*
 * Hands out the current world's store, or one process-wide in-memory store when there is none.
 */
#include "engine/platform/PlayerPrefs.h"

namespace sky {

KeyValueStore& PlayerPrefs::Get() {
    if (World* w = World::Current())
        if (auto* prefs = w->GetSystem<PlayerPrefs>()) return prefs->store;
    static KeyValueStore fallback;
    static bool opened = fallback.OpenInMemory();
    (void)opened;
    return fallback;
}

}  // namespace sky

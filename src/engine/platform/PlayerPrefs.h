// The persistent key-value store of the running game, reachable from any component.
#pragma once

#include "engine/platform/KeyValueStore.h"
#include "engine/core/World.h"

namespace sky {

class PlayerPrefs final : public WorldSystem {
public:
    KeyValueStore store;

    // What the store's writer found (a refused or a recovered write) is logged on the game thread.
    void EndFrame() override { store.ReportWrites(); }

    // The current world's store; an in-memory one when the world has none (tools, tests).
    static KeyValueStore& Get();
};

}  // namespace sky

// The map and plane chosen on the selection screens, carried across scene loads to the flight.
// Each game (world) has its own. Empty means none.
#pragma once

#include <string>

#include "engine/core/World.h"

namespace sky {

struct MyData final : WorldSystem {
    std::string mapName;
    std::string planeName;
    static MyData& Of(World& world) { return world.SystemOf<MyData>(); }
};

}  // namespace sky

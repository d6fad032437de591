// The map and plane chosen on the selection screens, carried across scene loads to the flight.
// Empty means none.
#pragma once

#include <string>

namespace sky {

struct MyData {
    static std::string mapName;
    static std::string planeName;
};

}  // namespace sky

// One warning for authored data a prop cannot run with. The prop names itself and what is wrong,
// once, when it starts, and then stays inert rather than failing every frame.
#pragma once

#include <string_view>

namespace sky {

class Component;

// Logs "<Type> on '<object>': <problem>" as a warning and returns false when `ok` is false.
bool CheckAuthored(const Component& prop, bool ok, std::string_view problem);

}  // namespace sky

// Reads or writes one authored field of a component by name, through its field list: what the
// animator and the debug view use to reach a property without knowing the component's type.
// A part suffix picks one number of a vector or colour: "color.a", "size.x".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace sky::FieldAccess {

// Numbers (bool as 0/1, enums as their value); nullopt when there is no such numeric field.
std::optional<float> GetNumber(Component& c, std::string_view field);
bool SetNumber(Component& c, std::string_view field, float value);
std::optional<std::string> GetText(Component& c, std::string_view field);
bool SetText(Component& c, std::string_view field, const std::string& value);

}  // namespace sky::FieldAccess

// The authoring side of Water: runs Water::Build on every water object of a scene document and
// writes the built arrays, mesh, colliders and detector children back into the document, so the
// scene file carries them and the run time only steps the surface. Used by tools/build_water.
#pragma once

#include <nlohmann/json.hpp>

namespace sky {

class World;

// Rebuilds every object with a Water component in `scene` (a scene document, or an object
// document); returns how many were built. Objects that cannot be built keep their old entry and
// are reported in the log.
int BuildWaterInDocument(World& world, nlohmann::json& scene);

}  // namespace sky

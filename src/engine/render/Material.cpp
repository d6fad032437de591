/*
 * Resolves shader names by exact, case-sensitive match against a fixed table.
 */
#include "engine/render/Material.h"

#include <array>

#include "engine/core/Log.h"

namespace sky {

const Shader* ShaderRegistry::Find(std::string_view name) {
    // Static, so a returned pointer stays valid after the call and repeated lookups of one name
    // give the same address.
    static const std::array<Shader, 5> kShaders = {Shader{"Sprites/Default"}, Shader{"Unlit/Color"},
                                                   Shader{"Unlit/Transparent"}, Shader{"Particles/Additive"},
                                                   Shader{"Custom/VertexColor"}};
    for (const Shader& s : kShaders)
        if (s.name == name) return &s;
    Log::Warning("Shader \"" + std::string(name) + "\" is not in this build");
    return nullptr;
}

}  // namespace sky

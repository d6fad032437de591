/*
 * Looks up each material's shader by name once, at start; the materials are shared, so other
 * renderers using them change too.
 */
#include "core/helpers/ApplyCustomShader.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace sky {

void ApplyCustomShader::Start() {
    auto* renderer = GetComponent<Renderer>();
    if (!renderer) return;
    for (auto& material : renderer->sharedMaterials)
        if (material) material->shader = ShaderRegistry::Find(material->shaderName);  // unknown: none, logged
}

SKY_REGISTER_COMPONENT(ApplyCustomShader);

}  // namespace sky

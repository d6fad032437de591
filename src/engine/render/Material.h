// Materials name the shader a renderer draws with. Our renderer has a fixed set of built-in
// shaders; the registry maps their names, so content (or a bundle made elsewhere) can ask by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sky {

struct Shader {
    std::string name;
};

class ShaderRegistry {
public:
    // Null, with a log line, for a name the build does not have.
    static const Shader* Find(std::string_view name);
};

struct Material {
    std::string name;
    std::string shaderName = "Sprites/Default";
    const Shader* shader = nullptr;  // resolved from shaderName; null draws with the default
};

}  // namespace sky
